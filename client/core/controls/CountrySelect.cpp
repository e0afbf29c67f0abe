#include "core/controls/CountrySelect.h"

#include "core/controls/ChoiceDelegate.h"
#include "core/controls/PopupPanel.h"
#include "core/guard/EditEvents.h"
#include "core/phone/PhoneNumbers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::core {

namespace {

constexpr int kPanelWidth = 320;
constexpr int kSearchFocusDelayMs = 50;

} // namespace

CountrySelect::CountrySelect(QWidget *parent)
    : FieldButton(parent)
    , m_popup(new PopupPanel(this))
    , m_search(new QLineEdit(m_popup))
    , m_list(new QListWidget(m_popup))
    , m_empty(new QLabel(QStringLiteral("No results"), m_popup))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setGlyphText(true);
    m_search->setPlaceholderText(QStringLiteral("Search country…"));
    m_search->setAccessibleName(QStringLiteral("Search country…"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    m_list->setProperty("role", QStringLiteral("choices"));
    m_list->setAccessibleName(QStringLiteral("Countries"));
    m_list->setItemDelegate(new ChoiceDelegate(kRowHeight, m_list));
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_empty->setProperty("role", QStringLiteral("muted"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();

    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty, 1);
    m_popup->setFixedWidth(kPanelWidth);

    connect(this, &FieldButton::openRequested, this, &CountrySelect::open);
    connect(m_search, &QLineEdit::textChanged, this, &CountrySelect::filter);
    connect(m_list, &QListWidget::itemClicked, this, &CountrySelect::choose);
    // Choosing or clicking outside closes the list and clears the search.
    connect(m_popup, &PopupPanel::closed, m_search, &QLineEdit::clear);
    refreshText();
}

QSize CountrySelect::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {68, metrics.height() + 16};
}

void CountrySelect::setOptions(const QList<SelectOption> &options)
{
    m_options.clear();
    for (const SelectOption &option : options) {
        if (!option.value.isEmpty())
            m_options.append(option);
    }
    refreshText();
}

void CountrySelect::setValue(const QString &countryCode)
{
    m_value = countryCode;
    refreshText();
}

bool CountrySelect::isOpen() const
{
    return m_popup->isVisible();
}

int CountrySelect::panelHeight() const
{
    return std::min<int>(static_cast<int>(m_options.size()) * kRowHeight + 60, kMaxHeight);
}

void CountrySelect::open()
{
    if (!isEnabled() || isOpen())
        return;
    m_list->clear();
    for (const SelectOption &option : std::as_const(m_options)) {
        auto *item = new QListWidgetItem(option.label, m_list);
        const int code = callingCode(option.value);
        item->setData(ChoiceDelegate::ValueRole, option.value);
        item->setData(ChoiceDelegate::LeadingRole, flagEmoji(option.value));
        item->setData(ChoiceDelegate::NoteRole, code > 0 ? QStringLiteral("+%1").arg(code) : QString());
        item->setData(ChoiceDelegate::ChosenRole, option.value == m_value);
        item->setData(Qt::AccessibleTextRole, option.label);
        if (option.value == m_value)
            m_list->setCurrentItem(item);
    }
    filter(m_search->text());
    m_popup->setFixedHeight(panelHeight());
    place();
    m_popup->show();
    window()->installEventFilter(this);
    if (m_list->currentItem())
        m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtCenter);
    QTimer::singleShot(kSearchFocusDelayMs, m_search, [this] {
        if (isOpen())
            m_search->setFocus(Qt::PopupFocusReason);
    });
}

void CountrySelect::place()
{
    const QWidget *top = window();
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    const int windowBottom = top->mapToGlobal(QPoint(0, top->height())).y();
    const int spaceBelow = windowBottom - field.bottom();
    m_below = spaceBelow > panelHeight();
    const int y = m_below ? field.bottom() + 4 : field.top() - 4 - panelHeight();
    const int windowRight = top->mapToGlobal(QPoint(top->width(), 0)).x();
    const int x = std::min(field.left(), windowRight - kPanelWidth - 8);
    m_popup->move(x, y);
}

bool CountrySelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (isOpen())
            place();
        return false;
    }
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            moveCurrent(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
    }
    return FieldButton::eventFilter(watched, event);
}

void CountrySelect::filter(const QString &search)
{
    int shown = 0;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const bool match = item->text().contains(search, Qt::CaseInsensitive);
        item->setHidden(!match);
        shown += match ? 1 : 0;
    }
    m_list->setVisible(shown > 0);
    m_empty->setVisible(shown == 0);
    if (m_list->currentItem() && m_list->currentItem()->isHidden())
        m_list->setCurrentItem(nullptr);
}

void CountrySelect::moveCurrent(int step)
{
    const int count = m_list->count();
    int row = m_list->currentRow();
    for (int i = 0; i < count; ++i) {
        row = row < 0 ? (step > 0 ? 0 : count - 1) : row + step;
        if (row < 0 || row >= count)
            return;
        if (!m_list->item(row)->isHidden()) {
            m_list->setCurrentRow(row);
            m_list->scrollToItem(m_list->item(row));
            return;
        }
    }
}

void CountrySelect::chooseCurrent()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || item->isHidden()) {
        item = nullptr;
        for (int row = 0; row < m_list->count() && !item; ++row) {
            if (!m_list->item(row)->isHidden())
                item = m_list->item(row);
        }
    }
    if (item)
        choose(item);
}

void CountrySelect::choose(QListWidgetItem *item)
{
    if (!item || !isOpen())
        return;
    m_value = item->data(ChoiceDelegate::ValueRole).toString();
    m_popup->hide();
    setFocus(Qt::PopupFocusReason);
    refreshText();
    announceChange(this);
    Q_EMIT changed(m_value);
}

void CountrySelect::refreshText()
{
    for (const SelectOption &option : std::as_const(m_options)) {
        if (option.value == m_value) {
            setText(flagEmoji(option.value), false);
            setAccessibleName(option.label);
            return;
        }
    }
    setText(QStringLiteral("🌐"), false);
    setAccessibleName(QStringLiteral("Country"));
}

} // namespace tamarel::core
