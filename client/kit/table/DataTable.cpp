/*
 * A table view whose cells a private delegate paints from the kit's extra roles, and whose column
 * widths and height the view computes itself. All cell data passes through cellData, so per-column
 * readers can answer roles the model lacks. The delegate reads every role into a Cell, then paints
 * or measures it, taking colours and fonts from hidden probe labels made on demand for each role
 * and tone. layoutColumns sizes the columns when the model changes and when the width changes.
 * sizeHint sums the row heights, so the page scrolls rather than the table.
 */
#include "kit/table/DataTable.h"

#include "kit/table/CellRoles.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace tamarel::kit {
namespace {

// Horizontal padding on each side of a cell's content.
constexpr int kInset = 10;
// Vertical gap between the first line and the muted second line.
constexpr int kLineGap = 2;
constexpr int kSlack = 20;
// Largest avatar diameter; shorter rows shrink it.
constexpr int kAvatar = 30;
constexpr int kAvatarGap = 10;

// The alignment role may hold a Qt::Alignment or a plain int. An absent value gives 0, which paint
// treats as left-aligned.
Qt::Alignment alignmentOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Qt::Alignment>())
        return value.value<Qt::Alignment>();
    return Qt::Alignment(value.toInt());
}

// Draws a cell's avatar, text, tone, badge, tag and second line. Colours come
// from hidden labels that carry the style sheet's roles, so both palettes
// colour cells by the same rules as labels elsewhere.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataTable *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    // Everything one cell draws, read once for each paint or sizeHint call.
    struct Cell {
        QString text;
        QString subtext;
        QString badgeTone;
        QString tone;
        QString tag;
        QString avatar;
        Qt::Alignment align;
        bool strong = false;
        bool link = false;
    };

    Cell cellOf(const QModelIndex &index) const
    {
        Cell cell;
        cell.text = m_view->cellData(index, Qt::DisplayRole).toString();
        cell.subtext = m_view->cellData(index, SubtextRole).toString();
        // A line break in the text: the rest is the second line.
        if (const qsizetype cut = cell.text.indexOf(u'\n'); cut >= 0) {
            if (cell.subtext.isEmpty())
                cell.subtext = cell.text.mid(cut + 1);
            cell.text.truncate(cut);
        }
        cell.badgeTone = m_view->cellData(index, BadgeRole).toString();
        cell.tone = m_view->cellData(index, ToneRole).toString();
        cell.tag = m_view->cellData(index, TagRole).toString();
        cell.avatar = m_view->cellData(index, AvatarRole).toString();
        cell.align = alignmentOf(m_view->cellData(index, Qt::TextAlignmentRole));
        cell.strong = m_view->cellData(index, StrongRole).toBool();
        cell.link = m_view->cellData(index, LinkRole).toBool();
        return cell;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style draws the background, hover and selection with the text and icon cleared, so
        // only the delegate draws the content.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = {};
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, m_view);

        const Cell cell = cellOf(index);
        const Qt::Alignment horizontal = cell.align & Qt::AlignHorizontal_Mask;
        // A cell with no horizontal alignment is drawn left-aligned.
        const Qt::Alignment along = horizontal ? horizontal : Qt::AlignLeft;
        QFont font = option.font;
        font.setBold(cell.strong);
        const QFontMetrics metrics(font);
        QRect area = option.rect.adjusted(kInset, 0, -kInset, 0);
        painter->save();
        if (!cell.avatar.isEmpty()) {
            // The avatar fits the row with 4 pixels above and below: a 34-pixel row gives a
            // 26-pixel circle.
            const int size = std::min(kAvatar, option.rect.height() - 8);
            const QRect circle(area.left(), area.center().y() - size / 2, size, size);
            QLabel *avatar = probe(QStringLiteral("avatar"), {});
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(avatar->palette().color(QPalette::Window));
            painter->drawEllipse(circle);
            QFont letters = avatar->font();
            // The initials are two fifths of the circle but at least 9 pixels: a 30-pixel circle
            // gives 12.
            letters.setPixelSize(std::max(9, size * 2 / 5));
            painter->setFont(letters);
            painter->setPen(avatar->palette().color(QPalette::WindowText));
            painter->drawText(circle, Qt::AlignCenter, cell.avatar);
            // The text starts after the circle and the gap.
            area.setLeft(circle.right() + kAvatarGap);
        }
        const int lines = cell.subtext.isEmpty() ? 1 : 2;
        // The one or two lines are centred as a block: a 16-pixel font with a second line gives 34
        // pixels, so the first line starts 17 above the centre.
        const int block = metrics.height() * lines + (lines - 1) * kLineGap;
        QRect line(area.left(), area.center().y() - block / 2, area.width(), metrics.height());

        // A badge replaces the plain text, so tone, link, bold colour and tag are not drawn for
        // that cell.
        if (!cell.badgeTone.isEmpty()) {
            drawBadge(painter, probe(QStringLiteral("roleBadge"), cell.badgeTone), cell.text, line, along);
        } else {
            painter->setFont(font);
            QColor pen = option.palette.color(QPalette::Text);
            // A link colour takes precedence over a tone.
            if (cell.link)
                pen = probe(QStringLiteral("tableLink"), {})->palette().color(QPalette::WindowText);
            else if (!cell.tone.isEmpty())
                pen = probe(QStringLiteral("toneText"), cell.tone)->palette().color(QPalette::WindowText);
            painter->setPen(pen);
            // The tag's room is reserved before the text is elided. badgeWidth plus 8 equals the
            // advance plus 20, the same width drawBadge gives the badge.
            const int tagRoom = cell.tag.isEmpty() ? 0 : badgeWidth(cell.tag) + 8;
            const QString shown = metrics.elidedText(cell.text, Qt::ElideRight, line.width() - tagRoom);
            painter->drawText(line, Qt::AlignVCenter | along, shown);
            if (!cell.tag.isEmpty()) {
                // The tag starts 8 pixels after the text as actually drawn, measured from the
                // line's left edge.
                const QRect after(line.left() + metrics.horizontalAdvance(shown) + 8, line.top(), tagRoom,
                                  line.height());
                drawBadge(painter, probe(QStringLiteral("tag"), {}), cell.tag, after, Qt::AlignLeft);
            }
        }
        if (!cell.subtext.isEmpty()) {
            QLabel *muted = probe(QStringLiteral("muted"), {});
            painter->setFont(option.font);
            painter->setPen(muted->palette().color(QPalette::WindowText));
            // The second line sits one line height plus the gap lower and uses the normal,
            // non-bold font.
            const QRect below = line.translated(0, metrics.height() + kLineGap);
            painter->drawText(below, Qt::AlignVCenter | along,
                              QFontMetrics(option.font).elidedText(cell.subtext, Qt::ElideRight, below.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Cell cell = cellOf(index);
        QFont font = option.font;
        font.setBold(cell.strong);
        const QFontMetrics metrics(font);
        // The width is the wider of the main line (plus 20 for badge padding and any tag room) and
        // the second line. Avatar space, 24 for a check box and the slack are then added on top.
        int width = metrics.horizontalAdvance(cell.text) + 2 * kInset;
        if (!cell.badgeTone.isEmpty())
            width += 20;
        if (!cell.tag.isEmpty())
            width += badgeWidth(cell.tag) + 8;
        width = std::max(width, QFontMetrics(option.font).horizontalAdvance(cell.subtext) + 2 * kInset);
        if (!cell.avatar.isEmpty())
            width += kAvatar + kAvatarGap;
        if (m_view->cellData(index, Qt::CheckStateRole).isValid())
            width += 24;
        // Room for the style's own cell padding and for symbols wider than the font says.
        width += kSlack;
        // A single line is 40 pixels tall; two lines at a 16-pixel font are 16 * 2 + 2 + 20 = 54.
        // An avatar needs at least 46.
        int height = cell.subtext.isEmpty() ? 40 : metrics.height() * 2 + kLineGap + 20;
        if (!cell.avatar.isEmpty())
            height = std::max(height, kAvatar + 16);
        return {width, height};
    }

private:
    int badgeWidth(const QString &text) const
    {
        return probe(QStringLiteral("tag"), {})->fontMetrics().horizontalAdvance(text) + 12;
    }

    void drawBadge(QPainter *painter, QLabel *label, const QString &text, const QRect &line, Qt::Alignment along) const
    {
        // The badge is never wider than the line, and its text is elided 8 pixels short of the
        // badge's width.
        const int width = std::min(line.width(), label->fontMetrics().horizontalAdvance(text) + 20);
        const int height = label->fontMetrics().height() + 6;
        QStyleOption box;
        box.initFrom(label);
        int left = line.left();
        if (along & Qt::AlignRight)
            left = line.right() - width;
        else if (along & Qt::AlignHCenter)
            left = line.center().x() - width / 2;
        // The box is centred on the line, then shifted one pixel down.
        box.rect = QRect(left, line.center().y() - height / 2 + 1, width, height);
        // Drawing PE_Widget with the probe label lets the style sheet paint that role's background
        // and border as it would for the label.
        m_view->style()->drawPrimitive(QStyle::PE_Widget, &box, painter, label);
        painter->setFont(label->font());
        painter->setPen(label->palette().color(QPalette::WindowText));
        painter->drawText(box.rect, Qt::AlignCenter,
                          label->fontMetrics().elidedText(text, Qt::ElideRight, box.rect.width() - 8));
    }

    // Keeps one hidden label for each role and tone pair, keyed like "toneText/red" or "muted/".
    // The labels are parented to the view, and polishing them up front makes their palette and
    // font already reflect the style sheet when read.
    QLabel *probe(const QString &role, const QString &tone) const
    {
        // The first lookup of a key inserts a null entry; assigning through the reference fills
        // it.
        QLabel *&label = m_probes[role + u'/' + tone];
        if (!label) {
            label = new QLabel(m_view);
            label->setProperty("role", role);
            if (!tone.isEmpty())
                label->setProperty("tone", tone);
            label->hide();
            label->ensurePolished();
        }
        return label;
    }

    DataTable *m_view;
    mutable QHash<QString, QLabel *> m_probes;
};

} // namespace

DataTable::DataTable(const QString &name, QWidget *parent)
    : QTableView(parent)
{
    setAccessibleName(name);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    setMouseTracking(true);
    // The vertical scroll bar is off and the height policy is Fixed because the height comes from
    // sizeHint, which covers every row.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalHeader()->hide();
    // Rows take the heights the delegate's sizeHint asks for.
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView *head = horizontalHeader();
    head->setHighlightSections(false);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setSectionsClickable(true);
    head->setMinimumSectionSize(36);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(QHeaderView::Interactive);
    connect(head, &QHeaderView::sectionClicked, this, &DataTable::headerClicked);
    // With selection off, clicks are reported only as row and column through rowClicked.
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT rowClicked(index.row(), index.column()); });
}

void DataTable::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    // Any reset, relayout, insertion, removal or header change refits the columns and the height.
    connect(model, &QAbstractItemModel::modelReset, this, &DataTable::fitRows);
    connect(model, &QAbstractItemModel::layoutChanged, this, &DataTable::fitRows);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DataTable::fitRows);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DataTable::fitRows);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &DataTable::fitRows);
    fitRows();
}

void DataTable::stretchColumn(int column, int least)
{
    // Calling it again for the same column replaces the earlier least width.
    m_stretch.insert(column, least);
    layoutColumns();
}

void DataTable::fixColumn(int column, int width)
{
    // A Fixed column counts toward the used width in layoutColumns but is never resized there.
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(column, width);
    layoutColumns();
}

void DataTable::readCell(int column, int role, CellReader reader)
{
    // A later reader for the same column and role replaces the earlier one.
    m_readers[column].insert(role, std::move(reader));
}

QVariant DataTable::cellData(const QModelIndex &index, int role) const
{
    // A reader overrides the model only for its own column and role; every other lookup goes to
    // the model.
    if (const auto column = m_readers.constFind(index.column()); column != m_readers.constEnd()) {
        if (const auto reader = column->constFind(role); reader != column->constEnd())
            return (*reader)(index);
    }
    return index.data(role);
}

void DataTable::showSort(int column, bool ascending)
{
    // A negative column hides the indicator entirely.
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DataTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Only width changes re-lay the columns; height changes coming from fitRows do not.
    if (event->oldSize().width() != event->size().width())
        layoutColumns();
}

void DataTable::layoutColumns()
{
    QHeaderView *head = horizontalHeader();
    // Without a model there is nothing to size. m_laying blocks a nested call while sections are
    // being resized.
    if (!model() || m_laying)
        return;
    m_laying = true;
    QHash<int, int> widths;
    int used = 0;
    int stretching = 0;
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        if (head->sectionResizeMode(column) == QHeaderView::Fixed) {
            used += head->sectionSize(column);
            continue;
        }
        // The content width is the wider of the cells' size hints and the header's own hint.
        const int content = std::max(sizeHintForColumn(column), head->sectionSizeHint(column));
        const auto least = m_stretch.constFind(column);
        // A stretching column starts at the smaller of its content and its least width: 300 and
        // 160 give 160, and it can regain width from the spare room.
        const int width = least == m_stretch.constEnd() ? content : std::min(content, *least);
        stretching += least == m_stretch.constEnd() ? 0 : 1;
        widths.insert(column, width);
        used += width;
    }
    // Spare room goes to the stretching columns; too little room scrolls.
    const int spare = std::max(0, viewport()->width() - used);
    int given = 0;
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        int width = it.value();
        if (stretching > 0 && m_stretch.contains(it.key())) {
            // With 101 spare pixels and two stretching columns, the first one visited gets 51 and
            // the other 50. The QHash order decides which one is first.
            const int share = spare / stretching + (given == 0 ? spare % stretching : 0);
            width += share;
            given += share;
        }
        head->resizeSection(it.key(), width);
    }
    m_laying = false;
}

// The table is as tall as its rows (the page scrolls, not the table) unless
// a maximum height is set: then it scrolls its own rows.
void DataTable::fitRows()
{
    // The columns are laid out first so the header length that sizeHint compares is current;
    // updateGeometry then makes the parent layout read the new height.
    layoutColumns();
    updateGeometry();
}

QSize DataTable::sizeHint() const
{
    // Header 32, three rows of 40 and a 1-pixel frame give 32 + 120 + 2 + 2 = 156, capped at the
    // maximum height.
    int height = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    if (model()) {
        for (int row = 0; row < model()->rowCount(); ++row)
            height += rowHeight(row) > 0 ? rowHeight(row) : sizeHintForRow(row);
    }
    // Columns wider than the table scroll sideways under the rows.
    if (horizontalHeader()->length() > viewport()->width())
        height += horizontalScrollBar()->sizeHint().height();
    return {QTableView::sizeHint().width(), std::min(maximumHeight(), height + 2 * frameWidth() + 2)};
}

QSize DataTable::minimumSizeHint() const
{
    // The minimum keeps the full height so rows are never cut, while letting layouts squeeze the
    // width down to 120.
    return {120, sizeHint().height()};
}

} // namespace tamarel::kit
