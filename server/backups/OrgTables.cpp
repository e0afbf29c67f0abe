/*
 * Copies an organization's rows out of and back into a fixed list of tables without knowing their
 * columns in advance. columnsOf asks the database catalogue for a table's columns and marks the
 * binary ones. snapshotRows selects every column as text, turning binary columns from hex into
 * base64, and stores each table's column names, binary flags and rows. restoreRows deletes the
 * organization's rows from every listed table and inserts the saved rows again, matching saved
 * columns to live ones by name. This way a snapshot still loads after columns are added or
 * removed.
 */
#include "server/backups/OrgTables.h"

#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/store/Bytes.h"

#include <QJsonArray>

#include <algorithm>
#include <stdexcept>

namespace tamarel::server::backups {

namespace {

// A live column and whether it holds binary data, which changes how it is selected and bound.
struct Column {
    std::string name;
    bool bytes = false;
};

// Column names come from the database's own catalogue of a whitelisted table,
// never from a request or a snapshot.
std::vector<Column> columnsOf(store::Session &session, const std::string &table)
{
    std::vector<Column> columns;
    if (session.dialect() == store::Dialect::Postgres) {
        for (const auto &row : session.query("SELECT column_name, data_type FROM information_schema.columns "
                                             "WHERE table_schema = current_schema() AND table_name = ? "
                                             "ORDER BY ordinal_position",
                                             {table})) {
            columns.push_back({row.text(0), row.text(1) == "bytea"});
        }
    } else {
        for (const auto &row :
             session.query("SELECT name, upper(type) FROM pragma_table_info(?) ORDER BY cid", {table})) {
            columns.push_back({row.text(0), row.text(1) == "BLOB"});
        }
    }
    // A table without columns does not exist in this database. Throwing here stops a snapshot or
    // restore that would otherwise skip it silently.
    if (columns.empty()) {
        throw std::runtime_error("table " + table + " has no columns");
    }
    return columns;
}

std::string selected(const Column &column, store::Dialect dialect)
{
    // Binary columns are read through hexColumn so that every cell arrives as text.
    if (!column.bytes) {
        return column.name;
    }
    return store::hexColumn(dialect, column.name);
}

std::string placeholder(const Column &column, store::Dialect dialect)
{
    if (!column.bytes) {
        return "?";
    }
    return std::string(store::bytesParameter(dialect));
}

bool isListed(const std::vector<std::string> &tables, const std::string &table)
{
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

} // namespace

// The order matters: snapshotRows saves the tables in this order, which becomes the insert order,
// and restoreRows empties them in reverse.
const std::vector<std::string> &backedUpTables()
{
    static const std::vector<std::string> tables = {
        "organization_images", "ledger_accounts",   "documents",   "invoice_amounts", "journal_entries",
        "journal_lines",       "ledger_day_totals", "stock_moves", "stock_items",     "stock_balances",
        "stock_adjustments",   "exchange_rates",    "counters",    "files",           "approval_requests",
        "approval_decisions",
    };
    return tables;
}

// Per-organization tables that are not in backedUpTables, so neither snapshotRows nor restoreRows
// touches them.
const std::vector<std::string> &tablesLeftOut()
{
    static const std::vector<std::string> tables = {"memberships", "invitations", "notifications", "mail_outbox",
                                                    "org_backups"};
    return tables;
}

QJsonObject snapshotRows(store::Session &session, const std::string &orgId)
{
    const auto dialect = session.dialect();
    QJsonArray tables;
    for (const auto &table : backedUpTables()) {
        const auto columns = columnsOf(session, table);
        std::string list;
        QJsonArray names;
        QJsonArray bytes;
        for (const auto &column : columns) {
            // Column names come from columnsOf and table names from the fixed list, which is why
            // both can be joined into the SQL text.
            list += (list.empty() ? "" : ", ") + selected(column, dialect);
            names.append(qs(column.name));
            bytes.append(column.bytes);
        }
        QJsonArray rows;
        for (const auto &row : session.query("SELECT " + list + " FROM " + table + " WHERE org_id = ?", {orgId})) {
            QJsonArray values;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                // SQL NULL becomes JSON null; every other value is saved as the text the session
                // returns.
                const auto cell = row.optionalText(i);
                if (!cell) {
                    values.append(QJsonValue::Null);
                } else if (columns[i].bytes) {
                    values.append(qs(base64Encode(store::hexDecode(*cell))));
                } else {
                    values.append(qs(*cell));
                }
            }
            rows.append(values);
        }
        // Tables are saved even when they are empty, with their column names and binary flags.
        tables.append(QJsonObject{{"name", qs(table)}, {"columns", names}, {"bytes", bytes}, {"rows", rows}});
    }
    return QJsonObject{{"tables", tables}};
}

void restoreRows(store::Session &session, const std::string &orgId, const QJsonObject &snapshot)
{
    const auto &tables = backedUpTables();
    // Every listed table is emptied for the organization, in reverse list order, before any
    // insert. A table missing from the snapshot therefore ends up empty.
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        session.execute("DELETE FROM " + *table + " WHERE org_id = ?", {orgId});
    }
    const auto dialect = session.dialect();
    for (const auto &item : snapshot.value("tables").toArray()) {
        const auto saved = item.toObject();
        const auto table = ss(saved.value("name").toString());
        // Table names are joined into the SQL, so a name outside the fixed list stops the restore.
        if (!isListed(tables, table)) {
            throw std::runtime_error("the backup holds an unknown table " + table);
        }
        const auto savedColumns = saved.value("columns").toArray();
        // Where each live column's value sits in the saved rows; -1 for none.
        std::vector<std::pair<Column, qsizetype>> mapped;
        for (const auto &column : columnsOf(session, table)) {
            qsizetype at = -1;
            // If a name appears twice among the saved columns, the last position wins.
            for (qsizetype i = 0; i < savedColumns.size(); ++i) {
                if (savedColumns.at(i).toString() == qs(column.name)) {
                    at = i;
                }
            }
            // Live columns absent from the snapshot are left out of the insert and take their
            // defaults, and saved columns that no longer exist are ignored. org_id is always kept.
            if (at >= 0 || column.name == "org_id") {
                mapped.emplace_back(column, at);
            }
        }
        std::string names;
        std::string marks;
        for (const auto &[column, at] : mapped) {
            names += (names.empty() ? "" : ", ") + column.name;
            marks += (marks.empty() ? "" : ", ") + placeholder(column, dialect);
        }
        const auto sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        for (const auto &rowItem : saved.value("rows").toArray()) {
            const auto row = rowItem.toArray();
            std::vector<store::Value> values;
            values.reserve(mapped.size());
            for (const auto &[column, at] : mapped) {
                if (column.name == "org_id") {
                    // org_id is bound to the restoring organization's id, never read from the
                    // saved row.
                    values.emplace_back(orgId);
                    continue;
                }
                const auto cell = row.at(at);
                if (cell.isNull()) {
                    values.emplace_back(nullptr);
                } else if (!column.bytes) {
                    // Non-binary values are bound as the text they were saved as.
                    values.emplace_back(ss(cell.toString()));
                } else {
                    // Binary cells were saved as base64, so they are decoded here and bound
                    // through the dialect's byte placeholder. Bad base64 stops the restore.
                    const auto raw = base64Decode(ss(cell.toString()));
                    if (!raw) {
                        throw std::runtime_error("the backup holds unreadable bytes in " + table);
                    }
                    values.push_back(store::bytesValue(dialect, *raw));
                }
            }
            session.execute(sql, values);
        }
    }
}

} // namespace tamarel::server::backups
