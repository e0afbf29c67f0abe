/*
 * ChoiceField keeps a list of options and a value, and each setter redraws the field through
 * refreshText. refreshText finds the option whose value matches and hands it to the overridable
 * showChosen, or hands it null for the placeholder. settle is the shared end of every choice: it
 * closes the popup, refocuses the field, stores the value, announces the edit and emits changed.
 * CustomSelect rebuilds a plain list in the popup on each open and settles on a click or
 * activation.
 */
#include "core/controls/CustomSelect.h"

#include "core/controls/ChoiceDelegate.h"
#include "core/controls/PopupPanel.h"
#include "core/guard/EditEvents.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace tamarel::core {

namespace {

constexpr int kRowHeight = 34;
constexpr int kMaxListHeight = 240;

} // namespace

// Each text is both the value and the label.
QList<SelectOption> textOptions(const QStringList &texts)
{
    QList<SelectOption> options;
    for (const QString &text : texts)
        options.append({text, text});
    return options;
}

ChoiceField::ChoiceField(QWidget *parent)
    : FieldButton(parent)
    , m_popup(new PopupPanel(this))
{
    refreshText();
}

void ChoiceField::setOptions(const QList<SelectOption> &options)
{
    m_options = options;
    refreshText();
}

void ChoiceField::setValue(const QString &value)
{
    m_value = value;
    refreshText();
}

void ChoiceField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    refreshText();
}

bool ChoiceField::isOpen() const
{
    return m_popup->isVisible();
}

// The popup closes and focus returns to the field before the new value is stored and changed is
// emitted.
void ChoiceField::settle(QString value)
{
    m_popup->hide();
    setFocus(Qt::PopupFocusReason);
    m_value = std::move(value);
    refreshText();
    announceChange(this);
    Q_EMIT changed(m_value);
}

void ChoiceField::refreshText()
{
    // When options share a value, the first one is shown.
    for (const SelectOption &option : std::as_const(m_options)) {
        if (option.value == m_value) {
            showChosen(&option);
            return;
        }
    }
    // A value that matches no option shows the placeholder, but the value itself is kept.
    showChosen(nullptr);
}

void ChoiceField::showChosen(const SelectOption *chosen)
{
    if (chosen)
        setText(chosen->label, false);
    else
        setText(m_placeholder, true);
}

CustomSelect::CustomSelect(QWidget *parent)
    : ChoiceField(parent)
    , m_list(new QListWidget(popup()))
{
    m_list->setProperty("role", QStringLiteral("choices"));
    m_list->setItemDelegate(new ChoiceDelegate(kRowHeight, m_list));
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(popup());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);

    connect(this, &FieldButton::openRequested, this, &CustomSelect::open);
    connect(m_list, &QListWidget::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    connect(m_list, &QListWidget::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
}

void CustomSelect::open()
{
    if (!isEnabled() || isOpen())
        return;
    // The list is refilled on each open, so it always reflects the current options and value.
    m_list->clear();
    for (const SelectOption &option : options()) {
        auto *item = new QListWidgetItem(option.label, m_list);
        item->setData(ChoiceDelegate::ChosenRole, option.value == value());
        if (option.value == value())
            m_list->setCurrentItem(item);
    }
    // With no chosen option, the first row becomes current, so the keyboard starts at the top.
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
    // One row per option, at least one and at most 240 px. For example, 3 options give 102 px and
    // 10 options are capped at 240.
    const int listHeight = std::min<int>(kMaxListHeight, std::max<qsizetype>(1, options().size()) * kRowHeight);
    m_list->setFixedHeight(listHeight + 2);
    // The popup matches the field's width, but is never narrower than 180 px.
    popup()->setFixedWidth(std::max(width(), 180));
    popup()->adjustSize();
    popup()->move(mapToGlobal(QPoint(0, height() + 4)));
    popup()->show();
    m_list->setFocus(Qt::PopupFocusReason);
    if (m_list->currentItem())
        m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtCenter);
}

void CustomSelect::choose(int row)
{
    // Clicks that arrive while the popup is closed, or that point outside the options, are
    // ignored. The rows were built in options() order, so a row number indexes options() directly.
    if (!isOpen() || row < 0 || row >= options().size())
        return;
    settle(options()[row].value);
}

} // namespace tamarel::core
