/*
 * A searchable drop-down whose panel holds a search box, the option list and a "No results" label.
 * open() rebuilds the list from the options on every opening, marks the chosen row, sizes and
 * places the panel, then gives the search box the focus after a short delay. Typing hides rows
 * whose label lacks the text. A filter on the search box turns Up, Down and Enter into moves and
 * choices, so the list never needs focus. A filter on the window keeps the panel placed while the
 * window moves or resizes, and closing the panel clears the search.
 */
#include "core/controls/SearchSelect.h"

#include "core/controls/ChoiceDelegate.h"
#include "core/controls/PopupPanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::core {

namespace {

constexpr int kMinPanelWidth = 340;
constexpr int kPanelGap = 4;
// The popup takes the focus as it shows; the search box takes it back after.
constexpr int kSearchFocusDelayMs = 50;

} // namespace

SearchSelect::SearchSelect(const QString &searchPlaceholder, QWidget *parent)
    : SearchSelect(searchPlaceholder, kRowHeight, parent)
{
}

SearchSelect::SearchSelect(const QString &searchPlaceholder, int rowHeight, QWidget *parent)
    : ChoiceField(parent)
    , m_search(new QLineEdit(popup()))
    , m_list(new QListWidget(popup()))
    , m_empty(new QLabel(QStringLiteral("No results"), popup()))
{
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setAccessibleName(searchPlaceholder);
    m_search->setClearButtonEnabled(true);
    // Lets eventFilter see arrow and Enter keys before the line edit uses them.
    m_search->installEventFilter(this);
    m_list->setProperty("role", QStringLiteral("choices"));
    m_list->setItemDelegate(new ChoiceDelegate(rowHeight, m_list));
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    // The keyboard stays in the search box; the list is driven through moveCurrent and
    // chooseCurrent.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_empty->setProperty("role", QStringLiteral("muted"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();

    auto *layout = new QVBoxLayout(popup());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    // Both stretch into the same space; filter shows exactly one of them.
    layout->addWidget(m_empty, 1);

    connect(this, &FieldButton::openRequested, this, &SearchSelect::open);
    connect(m_search, &QLineEdit::textChanged, this, &SearchSelect::filter);
    connect(m_list, &QListWidget::itemClicked, this, &SearchSelect::choose);
    // Choosing or clicking outside closes the list and clears the search.
    connect(popup(), &PopupPanel::closed, m_search, &QLineEdit::clear);
}

QSize SearchSelect::panelSize() const
{
    // At least the field's width and at least 340 wide; the height is a fixed 320 whatever the
    // option count.
    return {std::max(width(), kMinPanelWidth), kMaxHeight};
}

void SearchSelect::open()
{
    if (!isEnabled() || isOpen())
        return;
    m_list->clear();
    for (const SelectOption &option : options()) {
        auto *item = new QListWidgetItem(option.label, m_list);
        item->setData(ChoiceDelegate::ValueRole, option.value);
        // The chosen row is also made current, so arrows and Enter start from it.
        item->setData(ChoiceDelegate::ChosenRole, option.value == value());
        describeRow(item, option);
        if (option.value == value())
            m_list->setCurrentItem(item);
    }
    // Reapplies the search text to the fresh rows.
    filter(m_search->text());
    popup()->setFixedSize(panelSize());
    place();
    popup()->show();
    // The panel is a window of its own: it follows the field when the window moves or resizes.
    window()->installEventFilter(this);
    if (m_list->currentItem())
        m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtCenter);
    // m_search is the context, and the check skips focusing if the panel closed within the delay.
    QTimer::singleShot(kSearchFocusDelayMs, m_search, [this] {
        if (isOpen())
            m_search->setFocus(Qt::PopupFocusReason);
    });
}

void SearchSelect::place()
{
    // Below the field when the window has room for the whole list, else above it;
    // never past the window's right edge.
    const QWidget *top = window();
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    const int height = popup()->height();
    const int windowBottom = top->mapToGlobal(QPoint(0, top->height())).y();
    // Example: field bottom 500, gap 4, panel 320 and window bottom 900 give 824 <= 900, so the
    // panel goes below at y 504. With a window bottom of 800 it goes above, at the field's top
    // minus 324.
    m_below = field.bottom() + kPanelGap + height <= windowBottom;
    const int y = m_below ? field.bottom() + kPanelGap : field.top() - kPanelGap - height;
    const int windowRight = top->mapToGlobal(QPoint(top->width(), 0)).x();
    // Example: field left 900, window right 1000 and panel width 340 give min(900, 660) = 660. The
    // result is never left of the window's left edge.
    const int x = std::max(top->mapToGlobal(QPoint(0, 0)).x(), std::min(field.left(), windowRight - popup()->width()));
    popup()->move(x, y);
}

bool SearchSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (isOpen())
            place();
        // Returns false so the window still handles its own move or resize.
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
    return ChoiceField::eventFilter(watched, event);
}

void SearchSelect::filter(const QString &search)
{
    const QString wanted = search.trimmed();
    int shown = 0;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // An empty search matches every row. Only the label is searched, never the value.
        const bool match = item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!match);
        shown += match ? 1 : 0;
    }
    m_list->setVisible(shown > 0);
    m_empty->setVisible(shown == 0);
    // A hidden current row is dropped, so Enter falls back to the first visible row.
    if (m_list->currentItem() && m_list->currentItem()->isHidden())
        m_list->setCurrentItem(nullptr);
}

void SearchSelect::moveCurrent(int step)
{
    const int count = m_list->count();
    int row = m_list->currentRow();
    for (int i = 0; i < count; ++i) {
        // With no current row, Down starts at row 0 and Up at the last row. Moving past either end
        // stops without wrapping. With rows 0 to 4, current row 3 and row 4 hidden, Down tries 4,
        // then 5, and returns with 3 still current.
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

void SearchSelect::chooseCurrent()
{
    QListWidgetItem *item = m_list->currentItem();
    // With no usable current row, the first visible row is chosen instead.
    for (int row = 0; row < m_list->count() && (!item || item->isHidden()); ++row)
        item = m_list->item(row);
    if (item && !item->isHidden())
        choose(item);
}

void SearchSelect::choose(QListWidgetItem *item)
{
    // Ignores an item click that arrives after the panel has closed.
    if (!item || !isOpen())
        return;
    settle(item->data(ChoiceDelegate::ValueRole).toString());
}

} // namespace tamarel::core
