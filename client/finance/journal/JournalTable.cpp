/*
 * Flattens the journal entries of a JournalEntriesModel into the rows of a flat table model.
 * reread copies each entry into m_rows as its own row (line -1), and only the entry whose _id
 * equals the model's expanded() is followed by one row per item of its "lines" array. data() then
 * draws entry rows (number, date, description, type badge, totals) and line rows (account code,
 * name, amounts) from those stored copies. Since rows are copies, reread must run again after the
 * entries or the expanded entry change.
 */
#include "finance/journal/JournalTable.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "finance/journal/JournalEntriesModel.h"
#include "kit/table/CellRoles.h"

#include <QJsonArray>

namespace tamarel::finance {

// Forwards to core::formatAmount; the "—" for a zero amount is chosen by data() on line rows, not
// here.
QString journalAmount(double amount)
{
    return core::formatAmount(amount);
}

JournalTable::JournalTable(const JournalEntriesModel &entries, QObject *parent)
    : QAbstractTableModel(parent)
    , m_entries(entries)
{
}

void JournalTable::reread()
{
    // A full reset, because expanding or collapsing an entry shifts every row below it and views
    // must drop all old indexes.
    beginResetModel();
    m_rows.clear();
    for (const QJsonObject &entry : m_entries.entries()) {
        m_rows.append({entry, -1});
        if (entry.value(u"_id").toString() != m_entries.expanded())
            continue;
        const auto lines = entry.value(u"lines").toArray().size();
        for (int line = 0; line < lines; ++line)
            m_rows.append({entry, line});
    }
    endResetModel();
}

QString JournalTable::entryId(int row) const
{
    // An out-of-range row gets QList::value's default Row, whose empty entry yields an empty id
    // instead of a crash.
    return m_rows.value(row).entry.value(u"_id").toString();
}

bool JournalTable::isEntry(int row) const
{
    // Bounds are checked here; line rows hold a line index of 0 or more, entry rows -1.
    return row >= 0 && row < m_rows.size() && m_rows[row].line < 0;
}

int JournalTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JournalTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalTable::data(const QModelIndex &index, int role) const
{
    const Row &row = m_rows.at(index.row());
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return int((column >= Debit ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == kit::IdRole)
        return row.entry.value(u"_id").toString();
    // A line row reads its line again by index from the entry copy stored in the row.
    if (row.line >= 0) {
        const QJsonObject line = row.entry.value(u"lines").toArray().at(row.line).toObject();
        // Every column of a line row except the two amounts is muted, so the amounts stand out
        // under their entry.
        if (role == kit::ToneRole && column != Debit && column != Credit)
            return QStringLiteral("muted");
        if (role != Qt::DisplayRole)
            return {};
        // Zero amounts on line rows show "—", so a debit line shows only its debit; entry totals
        // show zero as a formatted amount.
        auto amount = [](double value) { return value == 0 ? QStringLiteral("—") : journalAmount(value); };
        switch (column) {
        case Entry: {
            const QString code = line.value(u"accountCode").toString();
            return code.isEmpty() ? QStringLiteral("—") : code;
        }
        case Description: {
            const QString name = line.value(u"accountName").toString();
            return name.isEmpty() ? QStringLiteral("(unknown account)") : name;
        }
        case Debit:
            return amount(line.value(u"debit").toDouble());
        case Credit:
            return amount(line.value(u"credit").toDouble());
        default:
            return {};
        }
    }
    const QJsonObject &entry = row.entry;
    // Whether the entry is open is read from the model at draw time, for the ▾/▸ marker.
    const bool open = entry.value(u"_id").toString() == m_entries.expanded();
    switch (column) {
    case Marker:
        if (role == Qt::DisplayRole)
            return open ? QStringLiteral("▾") : QStringLiteral("▸");
        break;
    case Entry:
        if (role == Qt::DisplayRole)
            return entry.value(u"entryNumber").toString();
        if (role == kit::SubtextRole)
            return core::formatDate(entry.value(u"date").toString());
        if (role == kit::StrongRole)
            return true;
        break;
    case Description:
        if (role == Qt::DisplayRole) {
            const QString description = entry.value(u"description").toString();
            const QString reference = entry.value(u"reference").toString();
            // The reference is appended after a dot: description "Rent" with reference "R-7" shows
            // "Rent · R-7", no description shows "— · R-7".
            return (description.isEmpty() ? QStringLiteral("—") : description) +
                   (reference.isEmpty() ? QString() : QStringLiteral(" · ") + reference);
        }
        break;
    case Type:
        if (role == Qt::DisplayRole)
            return entry.value(u"refType").toString();
        if (role == kit::BadgeRole)
            return JournalEntriesModel::refTypeTone(entry.value(u"refType").toString());
        break;
    case Debit:
        if (role == Qt::DisplayRole)
            return journalAmount(entry.value(u"totalDebit").toDouble());
        break;
    case Credit:
        if (role == Qt::DisplayRole)
            return journalAmount(entry.value(u"totalCredit").toDouble());
        break;
    default:
        break;
    }
    return {};
}

QVariant JournalTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section >= Debit ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // The order must match the Column enum; the Marker column has no title, and a section past the
    // list gets an empty string from value().
    static const QStringList heads{QString(),
                                   QStringLiteral("Entry / Date"),
                                   QStringLiteral("Description"),
                                   QStringLiteral("Type"),
                                   QStringLiteral("Debit"),
                                   QStringLiteral("Credit")};
    return heads.value(section);
}

} // namespace tamarel::finance
