/*
 * Wraps a QLineEdit and a "Show"/"Hide" button in one frame; the button flips the edit's echo mode
 * and its own caption through `setShown`.
 */
#include "identity/widgets/PasswordInput.h"

#include "kit/widgets/Controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tamarel::identity {

using kit::makeButton;
using kit::setButtonText;

PasswordInput::PasswordInput(const QString &label, const QString &placeholder, QWidget *parent)
    : QFrame(parent)
    , m_edit(new QLineEdit(this))
    , m_toggle(makeButton(QStringLiteral("Show"), QStringLiteral("inlineToggle"), this))
{
    setProperty("role", QStringLiteral("passwordField"));
    setMinimumHeight(38);
    m_edit->setAccessibleName(label);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setEchoMode(QLineEdit::Password);
    // Tab focus only, so clicking the toggle leaves the caret in the edit.
    m_toggle->setFocusPolicy(Qt::TabFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_toggle);
    // Focusing the frame puts the caret in the edit.
    setFocusProxy(m_edit);
    // Shows the text when it is masked and masks it when it is shown.
    connect(m_toggle, &QPushButton::clicked, this, [this] { setShown(m_edit->echoMode() == QLineEdit::Password); });
}

void PasswordInput::setText(const QString &text)
{
    // Skips equal text, which would otherwise move the cursor and emit another change back to the
    // model.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void PasswordInput::setShown(bool shown)
{
    m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    setButtonText(m_toggle, shown ? QStringLiteral("Hide") : QStringLiteral("Show"));
}

} // namespace tamarel::identity
