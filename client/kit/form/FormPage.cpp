/*
 * Lays out a form in a scrolling page at most 980 wide: a title row, a body box holding the
 * sections and a side column, then Cancel and the save button. Each field registers its hidden
 * error label under a key, so setFieldError can reach it later. Save only emits saveRequested.
 * Leaving goes through the FormGuard built here on the shared unsaved-changes guard, unless a
 * cancel check takes its place.
 */
#include "kit/form/FormPage.h"

#include "core/guard/FormGuard.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tamarel::kit {

namespace {

// From this width the side column stands beside the sections.
constexpr int kSideBySide = 860;

} // namespace

FormPage::FormPage(const QString &title, const QString &saveText, QWidget *parent)
    : QWidget(parent)
    , m_saveText(saveText)
{
    QVBoxLayout *column = makeScrollingPage(this, 980);
    QWidget *page = column->parentWidget();
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *back = makeButton(QStringLiteral("←"), QStringLiteral("ghost"), page);
    back->setAccessibleName(QStringLiteral("Back"));
    top->addWidget(back);
    m_title = makeLabel(title, QStringLiteral("pageTitle"), page);
    top->addWidget(m_title, 1);
    column->addLayout(top);

    m_body = new QHBoxLayout;
    m_body->setSpacing(16);
    m_sections = new QVBoxLayout;
    m_sections->setSpacing(16);
    m_body->addLayout(m_sections, 3);
    m_side = new QVBoxLayout;
    m_side->setSpacing(12);
    m_body->addLayout(m_side, 1);
    column->addLayout(m_body);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    auto *cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("ghost"), page);
    m_save = makeButton(saveText, QStringLiteral("primary"), page);
    m_save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    column->addStretch();

    m_guard = new core::FormGuard(core::unsavedChanges(), this);
    // Back and Cancel share this handler. When a cancel check is set, the guard is skipped and the
    // check must end the visit itself. Otherwise the guard gets a callback that emits
    // leaveRequested once leaving is allowed.
    auto leave = [this] {
        if (m_cancelCheck)
            m_cancelCheck();
        else
            m_guard->leave([this] { Q_EMIT leaveRequested(); });
    };
    connect(back, &QPushButton::clicked, this, leave);
    connect(cancel, &QPushButton::clicked, this, leave);
    connect(m_save, &QPushButton::clicked, this, &FormPage::saveRequested);
}

FormPage::~FormPage() = default;

void FormPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 859 pixels wide the side column drops under the sections; at 860 it stands to their
    // right.
    m_body->setDirection(width() < kSideBySide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

Card *FormPage::addSection(const QString &title, const QString &text)
{
    // Sections share the title's parent, the inner widget of the scrolling page.
    auto *card = new Card(title, text, m_title->parentWidget());
    m_sections->addWidget(card);
    return card;
}

void FormPage::addField(Card *section, const QString &key, const QString &label, QWidget *control, const QString &hint)
{
    kit::addField(section->body(), label, control, hint);
    auto *error = makeLabel({}, QStringLiteral("error"), section);
    error->setWordWrap(true);
    error->hide();
    section->body()->addWidget(error);
    // A reused key replaces the earlier entry in the hash, so only the newest error line can then
    // be reached.
    m_errors.insert(key, error);
}

void FormPage::addFields(Card *section, const QList<Field> &fields)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Each field gets its own cell with a stretch of 1, so the cells share the row's width
    // equally. The cell's trailing stretch keeps shorter cells aligned at the top.
    for (const Field &field : fields) {
        auto *cell = new QVBoxLayout;
        kit::addField(cell, field.label, field.control, field.hint);
        auto *error = makeLabel({}, QStringLiteral("error"), section);
        error->setWordWrap(true);
        error->hide();
        cell->addWidget(error);
        cell->addStretch();
        m_errors.insert(field.key, error);
        row->addLayout(cell, 1);
    }
    section->body()->addLayout(row);
}

void FormPage::setCancelCheck(std::function<void()> check)
{
    m_cancelCheck = std::move(check);
}

void FormPage::setFieldError(const QString &key, const QString &message)
{
    // An unknown key does nothing, and an empty message hides the line.
    if (QLabel *error = m_errors.value(key)) {
        error->setText(message);
        error->setVisible(!message.isEmpty());
    }
}

void FormPage::setSaving(bool saving, const QString &savingText)
{
    // Turning saving off restores m_saveText, which setSaveText keeps current.
    setButtonText(m_save, saving ? savingText : m_saveText);
    m_save->setEnabled(!saving);
}

void FormPage::setSaveText(const QString &text)
{
    m_saveText = text;
    setButtonText(m_save, text);
}

} // namespace tamarel::kit
