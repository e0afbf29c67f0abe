#include "kit/table/DataTable.h"

#include "kit/table/CellRoles.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace tamarel::kit {
namespace {

constexpr int kInset = 10;
constexpr int kLineGap = 2;
constexpr int kSlack = 20;

// Draws a cell's text, tone, badge, tag and second line. Colours come from
// hidden labels that carry the style sheet's roles, so both palettes colour
// cells by the same rules as labels elsewhere.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(QWidget *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = {};
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, m_view);

        const QString text = index.data().toString();
        const QString subtext = index.data(SubtextRole).toString();
        const QString badgeTone = index.data(BadgeRole).toString();
        const QString tone = index.data(ToneRole).toString();
        const QString tag = index.data(TagRole).toString();
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const bool right = align & Qt::AlignRight;

        QFont font = option.font;
        font.setBold(index.data(StrongRole).toBool());
        const QFontMetrics metrics(font);
        const QRect area = option.rect.adjusted(kInset, 0, -kInset, 0);
        const int lines = subtext.isEmpty() ? 1 : 2;
        const int block = metrics.height() * lines + (lines - 1) * kLineGap;
        QRect line(area.left(), area.center().y() - block / 2, area.width(), metrics.height());

        painter->save();
        if (!badgeTone.isEmpty()) {
            drawBadge(painter, probe(QStringLiteral("roleBadge"), badgeTone), text, line, right);
        } else {
            painter->setFont(font);
            painter->setPen(tone.isEmpty()
                                ? option.palette.color(QPalette::Text)
                                : probe(QStringLiteral("toneText"), tone)->palette().color(QPalette::WindowText));
            const int tagRoom = tag.isEmpty() ? 0 : badgeWidth(tag) + 8;
            const QString shown = metrics.elidedText(text, Qt::ElideRight, line.width() - tagRoom);
            painter->drawText(line, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), shown);
            if (!tag.isEmpty()) {
                const QRect after(line.left() + metrics.horizontalAdvance(shown) + 8, line.top(), tagRoom,
                                  line.height());
                drawBadge(painter, probe(QStringLiteral("tag"), {}), tag, after, false);
            }
        }
        if (!subtext.isEmpty()) {
            QLabel *muted = probe(QStringLiteral("muted"), {});
            painter->setFont(option.font);
            painter->setPen(muted->palette().color(QPalette::WindowText));
            const QRect below = line.translated(0, metrics.height() + kLineGap);
            painter->drawText(below, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft),
                              QFontMetrics(option.font).elidedText(subtext, Qt::ElideRight, below.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QFont font = option.font;
        font.setBold(index.data(StrongRole).toBool());
        const QFontMetrics metrics(font);
        const QString subtext = index.data(SubtextRole).toString();
        const QString tag = index.data(TagRole).toString();
        int width = metrics.horizontalAdvance(index.data().toString()) + 2 * kInset;
        if (!index.data(BadgeRole).toString().isEmpty())
            width += 20;
        if (!tag.isEmpty())
            width += badgeWidth(tag) + 8;
        width = std::max(width, QFontMetrics(option.font).horizontalAdvance(subtext) + 2 * kInset);
        // Room for the style's own cell padding and for symbols wider than the font says.
        width += kSlack;
        const int height = subtext.isEmpty() ? 40 : metrics.height() * 2 + kLineGap + 20;
        return {width, height};
    }

private:
    int badgeWidth(const QString &text) const
    {
        return probe(QStringLiteral("tag"), {})->fontMetrics().horizontalAdvance(text) + 12;
    }

    void drawBadge(QPainter *painter, QLabel *label, const QString &text, const QRect &line, bool right) const
    {
        const int width = label->fontMetrics().horizontalAdvance(text) + 20;
        const int height = label->fontMetrics().height() + 6;
        QStyleOption box;
        box.initFrom(label);
        const int left = right ? line.right() - width : line.left();
        box.rect = QRect(left, line.center().y() - height / 2 + 1, width, height);
        m_view->style()->drawPrimitive(QStyle::PE_Widget, &box, painter, label);
        painter->setFont(label->font());
        painter->setPen(label->palette().color(QPalette::WindowText));
        painter->drawText(box.rect, Qt::AlignCenter, text);
    }

    QLabel *probe(const QString &role, const QString &tone) const
    {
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

    QWidget *m_view;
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
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView *head = horizontalHeader();
    head->setHighlightSections(false);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setSectionsClickable(true);
    head->setMinimumSectionSize(48);
    head->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(head, &QHeaderView::sectionClicked, this, &DataTable::headerClicked);
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT rowClicked(index.row(), index.column()); });
}

void DataTable::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &DataTable::fitRows);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DataTable::fitRows);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DataTable::fitRows);
    fitRows();
}

void DataTable::stretchColumn(int column)
{
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}

void DataTable::showSort(int column, bool ascending)
{
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// The table is as tall as its rows (the page scrolls, not the table) unless
// a maximum height is set: then it scrolls its own rows.
void DataTable::fitRows()
{
    updateGeometry();
}

QSize DataTable::sizeHint() const
{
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
    return {120, sizeHint().height()};
}

} // namespace tamarel::kit
