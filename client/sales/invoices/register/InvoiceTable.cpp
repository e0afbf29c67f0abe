#include "sales/invoices/register/InvoiceTable.h"

#include "sales/invoices/register/InvoiceTableModel.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace tamarel::sales {
namespace {

// Below this width the table stacks customer and due date (see InvoiceTableModel::setCompact).
constexpr int kCompactBelow = 820;

// Draws the status badge and the "View" link with hidden labels that carry the
// style sheet's roles, so both palettes colour them from the same rules as
// badges and links elsewhere, without a widget per row.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(QWidget *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QLabel *label = probeFor(index);
        if (!label) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, m_view);
        // The style sheet's rule for the label draws its rounded background.
        const QSize size = label->sizeHint();
        QStyleOption box;
        box.initFrom(label);
        box.rect = QRect(QPoint(option.rect.left() + kInset, option.rect.center().y() - size.height() / 2 + 1), size);
        painter->save();
        m_view->style()->drawPrimitive(QStyle::PE_Widget, &box, painter, label);
        painter->setFont(label->font());
        painter->setPen(label->palette().color(QPalette::WindowText));
        painter->drawText(box.rect, Qt::AlignCenter, label->text());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (QLabel *label = probeFor(index))
            return label->sizeHint() + QSize(2 * kInset, 0);
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    static constexpr int kInset = 8;

    QLabel *probeFor(const QModelIndex &index) const
    {
        if (index.column() == InvoiceTableModel::View)
            return probe(QStringLiteral("tableLink"), {}, QStringLiteral("View"));
        if (index.column() == InvoiceTableModel::Status)
            return probe(QStringLiteral("statusBadge"), index.data(InvoiceTableModel::kStatusRole).toString(),
                         index.data().toString());
        return nullptr;
    }

    QLabel *probe(const QString &role, const QString &status, const QString &text) const
    {
        const QString key = role + u'/' + status;
        QLabel *&label = m_probes[key];
        if (!label) {
            label = new QLabel(text, m_view);
            label->setProperty("role", role);
            if (!status.isEmpty())
                label->setProperty("status", status);
            label->hide();
            label->ensurePolished();
        }
        return label;
    }

    QWidget *m_view;
    mutable QHash<QString, QLabel *> m_probes;
};

} // namespace

InvoiceTable::InvoiceTable(InvoiceRegisterModel &register_, QWidget *parent)
    : QTableView(parent)
    , m_register(register_)
    , m_model(new InvoiceTableModel(register_, this))
{
    setAccessibleName(QStringLiteral("Invoices"));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(48);

    QHeaderView *head = horizontalHeader();
    head->setHighlightSections(false);
    head->setSectionsClickable(true);
    head->setMinimumSectionSize(36);
    head->setSectionResizeMode(QHeaderView::ResizeToContents);
    head->setSectionResizeMode(InvoiceTableModel::Customer, QHeaderView::Stretch);
    head->setSectionResizeMode(InvoiceTableModel::Select, QHeaderView::Fixed);
    head->resizeSection(InvoiceTableModel::Select, 40);
    connect(head, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == InvoiceTableModel::Select)
            m_register.selectPage(!m_register.pageSelected());
        else if (const auto sort = InvoiceTableModel::sortOf(section))
            m_register.sortBy(*sort);
    });

    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == InvoiceTableModel::View)
            Q_EMIT openRequested(index.data(InvoiceTableModel::kIdRole).toString());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        Q_EMIT openRequested(index.data(InvoiceTableModel::kIdRole).toString());
    });
}

void InvoiceTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    const bool compact = width() < kCompactBelow;
    m_model->setCompact(compact);
    setColumnHidden(InvoiceTableModel::Customer, compact);
    setColumnHidden(InvoiceTableModel::DueDate, compact);
    horizontalHeader()->setSectionResizeMode(InvoiceTableModel::Number,
                                             compact ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

} // namespace tamarel::sales
