/*
 * Turns a backup snapshot into .xlsx bytes with libxlsxwriter. backupWorkbook creates the workbook
 * in a temporary folder and writes an organization sheet of field/value rows. It then hands each
 * saved table either to writeDocuments, which regroups document bodies into one sheet per kind, or
 * to writeTable, which copies columns and rows as they are. Every cell goes through Sheet::write,
 * which maps a JSON value to a number, a text or nothing. The file is closed, read back whole, and
 * the folder is removed when the function returns.
 */
#include "server/backups/BackupWorkbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <map>
#include <set>
#include <stdexcept>

namespace tamarel::server::backups {

namespace {

// The most characters a spreadsheet cell holds; longer texts are cut to this length.
constexpr qsizetype kCellLimit = 32767;

class Sheet {
public:
    // Sheet names are cut to 31 characters, the most a sheet name may have. If the library rejects
    // a name, for example one already used, the constructor throws.
    Sheet(lxw_workbook *book, const QString &name)
        : sheet_(workbook_add_worksheet(book, name.left(31).toUtf8().constData()))
    {
        if (!sheet_) {
            throw std::runtime_error("the workbook refused the sheet " + name.toStdString());
        }
    }

    void write(lxw_row_t row, lxw_col_t column, const QJsonValue &value)
    {
        // Numbers stay numeric cells. Strings, booleans, objects and arrays become text, with
        // objects and arrays written as compact JSON.
        if (value.isDouble()) {
            worksheet_write_number(sheet_, row, column, value.toDouble(), nullptr);
            return;
        }
        QString text;
        if (value.isString()) {
            text = value.toString();
        } else if (value.isBool()) {
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        } else if (value.isObject()) {
            text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        } else if (value.isArray()) {
            text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        }
        // Null values, missing values and empty texts leave the cell blank.
        if (!text.isEmpty()) {
            worksheet_write_string(sheet_, row, column, text.left(kCellLimit).toUtf8().constData(), nullptr);
        }
    }

private:
    lxw_worksheet *sheet_;
};

void writeOrganization(lxw_workbook *book, const QJsonObject &organization)
{
    Sheet sheet(book, QStringLiteral("organization"));
    sheet.write(0, 0, QStringLiteral("field"));
    sheet.write(0, 1, QStringLiteral("value"));
    lxw_row_t row = 1;
    // Row 0 holds the headings, so fields start at row 1, in the object's key order.
    for (auto it = organization.begin(); it != organization.end(); ++it, ++row) {
        sheet.write(row, 0, it.key());
        sheet.write(row, 1, it.value());
    }
}

// Documents grouped by kind, each body's fields as columns.
void writeDocuments(lxw_workbook *book, const QJsonObject &table)
{
    const auto columns = table.value("columns").toArray().toVariantList();
    const auto kindAt = columns.indexOf(QStringLiteral("kind"));
    const auto bodyAt = columns.indexOf(QStringLiteral("body"));
    // std::map keeps the kinds sorted, so the sheets come out in alphabetical order of kind.
    std::map<QString, std::vector<QJsonObject>> kinds;
    for (const auto &row : table.value("rows").toArray()) {
        const auto cells = row.toArray();
        kinds[cells.at(kindAt).toString()].push_back(
            QJsonDocument::fromJson(cells.at(bodyAt).toString().toUtf8()).object());
    }
    for (const auto &[kind, records] : kinds) {
        // The union of all the bodies' keys, sorted, gives one column per field seen in any record
        // of the kind. A record without a field leaves that cell blank.
        std::set<QString> fields;
        for (const auto &record : records) {
            for (auto it = record.begin(); it != record.end(); ++it) {
                fields.insert(it.key());
            }
        }
        Sheet sheet(book, kind);
        lxw_col_t column = 0;
        for (const auto &field : fields) {
            sheet.write(0, column++, field);
        }
        lxw_row_t row = 1;
        for (const auto &record : records) {
            column = 0;
            for (const auto &field : fields) {
                sheet.write(row, column++, record.value(field));
            }
            ++row;
        }
    }
}

void writeTable(lxw_workbook *book, const QJsonObject &table)
{
    const auto rows = table.value("rows").toArray();
    // A table without rows gets no sheet, which matches how Backups counts collections.
    if (rows.isEmpty()) {
        return;
    }
    const auto columns = table.value("columns").toArray();
    const auto bytes = table.value("bytes").toArray();
    Sheet sheet(book, table.value("name").toString());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        sheet.write(0, static_cast<lxw_col_t>(i), columns.at(i));
    }
    lxw_row_t row = 1;
    for (const auto &item : rows) {
        const auto cells = item.toArray();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // In a bytes column, the base64 text is decoded only to measure it: "AAAA" decodes to
            // 3 bytes and shows as "(3 bytes)".
            const auto cell = cells.at(i);
            // Bytes (images, attachments) are told by their size: a cell cannot hold them.
            const auto shown =
                bytes.at(i).toBool() && cell.isString()
                    ? QJsonValue(
                          QStringLiteral("(%1 bytes)").arg(QByteArray::fromBase64(cell.toString().toLatin1()).size()))
                    : cell;
            sheet.write(row, static_cast<lxw_col_t>(i), shown);
        }
        ++row;
    }
}

} // namespace

std::string backupWorkbook(const QJsonObject &snapshot)
{
    // QTemporaryDir removes the folder and the workbook inside it when it goes out of scope, which
    // happens after the bytes have been read.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        throw std::runtime_error("no temporary folder for the workbook");
    }
    const auto path = folder.filePath(QStringLiteral("backup.xlsx")).toStdString();
    auto tmpdir = folder.path().toStdString();
    // tmpdir sends the library's own temporary files into the same folder.
    lxw_workbook_options options{.constant_memory = LXW_FALSE, .tmpdir = tmpdir.data(), .use_zip64 = LXW_FALSE};
    auto *book = workbook_new_opt(path.c_str(), &options);
    if (!book) {
        throw std::runtime_error("the workbook could not be started");
    }
    try {
        writeOrganization(book, snapshot.value("organization").toObject());
        for (const auto &item : snapshot.value("tables").toArray()) {
            const auto table = item.toObject();
            if (table.value("name").toString() == "documents") {
                writeDocuments(book, table);
            } else {
                writeTable(book, table);
            }
        }
    } catch (...) {
        // workbook_close also frees the workbook, so it is called before rethrowing; its result is
        // ignored on this path.
        workbook_close(book);
        throw;
    }
    // The file is complete only once workbook_close has written it, so it is read back after this
    // point.
    if (workbook_close(book) != LXW_NO_ERROR) {
        throw std::runtime_error("the workbook could not be written");
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the workbook could not be read back");
    }
    return file.readAll().toStdString();
}

} // namespace tamarel::server::backups
