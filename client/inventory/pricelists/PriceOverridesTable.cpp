/*
 * Exposes the draft's overrides as a four-column table model without holding any of them: each
 * read goes to PriceListDraft, price edits go back through setOverridePrice, and removals through
 * removeOverride. Any overridesChanged from the draft resets the whole model, which invalidates
 * every index and persistent index the view or delegate holds.
 */
#include "inventory/pricelists/PriceOverridesTable.h"

#include "core/money/MoneyText.h"
#include "inventory/pricelists/PriceListDraft.h"
#include "kit/table/CellRoles.h"

namespace tamarel::inventory {

namespace {

QString plainAmount(qint64 fils)
{
    // Amounts are integer hundredths: 1250 gives "12.50". The edit text uses this plain form,
    // while Base Price goes through core::formatAmount.
    return QString::number(double(fils) / 100, 'f', 2);
}

} // namespace

PriceOverridesTable::PriceOverridesTable(PriceListDraft &draft, QObject *parent)
    : QAbstractTableModel(parent)
    , m_draft(draft)
{
    connect(&m_draft, &PriceListDraft::overridesChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int PriceOverridesTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_draft.overrides().size());
}

int PriceOverridesTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceOverridesTable::data(const QModelIndex &index, int role) const
{
    // Rows past the draft's end return nothing, which guards against indexes made before the draft
    // shrank.
    if (!index.isValid() || index.row() >= m_draft.overrides().size())
        return {};
    const PriceOverride &entry = m_draft.overrides().at(index.row());
    // IdRole answers with the item id in every column.
    if (role == kit::IdRole)
        return entry.itemId;
    switch (index.column()) {
    case ItemColumn:
        if (role == Qt::DisplayRole)
            return entry.itemName.isEmpty() ? entry.itemId : entry.itemName;
        if (role == kit::SubtextRole)
            return entry.itemCode;
        if (role == kit::StrongRole)
            return true;
        break;
    case BaseColumn:
        if (role == Qt::DisplayRole)
            return core::formatAmount(double(entry.basePrice) / 100);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        break;
    case PriceColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return plainAmount(entry.price);
        break;
    case RemoveColumn:
        if (role == Qt::DisplayRole)
            return QStringLiteral("Remove");
        break;
    default:
        break;
    }
    return {};
}

bool PriceOverridesTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the price column's edit role is writable; the text goes to the draft as typed, and the
    // draft reads it.
    if (role != Qt::EditRole || index.column() != PriceColumn || index.row() >= m_draft.overrides().size())
        return false;
    m_draft.setOverridePrice(index.row(), value.toString());
    // Both roles are announced, so the cell redraws and its editor is offered the value, which
    // setEditorData ignores while the field has focus.
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags PriceOverridesTable::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the price column adds the editable flag.
    return index.column() == PriceColumn ? flags | Qt::ItemIsEditable : flags;
}

QVariant PriceOverridesTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ItemColumn:
        return QStringLiteral("Item");
    case BaseColumn:
        return QStringLiteral("Base Price");
    case PriceColumn:
        return QStringLiteral("Override Price");
    default:
        // The remove column has an empty header.
        return QString();
    }
}

bool PriceOverridesTable::removeRows(int row, int count, const QModelIndex &parent)
{
    // Exactly one row at a time: a request for several rows, or for an index outside the draft,
    // fails without touching the draft.
    if (parent.isValid() || count != 1 || row < 0 || row >= m_draft.overrides().size())
        return false;
    m_draft.removeOverride(row);
    return true;
}

} // namespace tamarel::inventory
