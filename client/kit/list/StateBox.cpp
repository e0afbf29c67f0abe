/*
 * One frame is reused for the loading, empty and failed states. The three public calls all funnel
 * into show(), which sets the title, the line and the button, and hides whichever of them is given
 * empty. A click on the button is forwarded as actionClicked.
 */
#include "kit/list/StateBox.h"

#include "kit/widgets/Controls.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::kit {

StateBox::StateBox(QWidget *parent)
    : QFrame(parent)
    , m_title(makeLabel({}, QStringLiteral("cardTitle"), this))
    , m_text(makeLabel({}, QStringLiteral("muted"), this))
    , m_action(makeButton({}, QStringLiteral("primary"), this))
{
    setProperty("role", QStringLiteral("stateBox"));
    setMinimumHeight(140);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    // Stretches above and below the labels and button centre the block vertically within the
    // 140-pixel minimum height.
    column->addStretch();
    for (QLabel *label : {m_title, m_text}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addWidget(m_action, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(m_action, &QPushButton::clicked, this, &StateBox::actionClicked);
}

void StateBox::showLoading(const QString &text)
{
    show({}, text, {}, false);
}

void StateBox::showEmpty(const QString &title, const QString &text, const QString &action)
{
    show(title, text, action, false);
}

void StateBox::showFailed(const QString &text)
{
    show({}, text, {}, true);
}

void StateBox::show(const QString &title, const QString &text, const QString &action, bool failed)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_text->setText(text);
    // Only the failed state gives the line the error role; loading and empty both use muted.
    m_text->setProperty("role", failed ? QStringLiteral("error") : QStringLiteral("muted"));
    // Changing the role property does not restyle the label by itself. Unpolishing and then
    // polishing makes the style sheet apply the error or muted rule again.
    m_text->style()->unpolish(m_text);
    m_text->style()->polish(m_text);
    setButtonText(m_action, action);
    m_action->setVisible(!action.isEmpty());
}

} // namespace tamarel::kit
