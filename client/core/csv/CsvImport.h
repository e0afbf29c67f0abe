#pragma once

#include <QByteArrayView>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tamarel::core::csv {

// One importable field of a list screen.
struct ImportField {
    QString key;         // the JSON name sent to the service
    QString label;       // the template header
    QStringList aliases; // other accepted header forms
    bool required = false;
};

// Rows of cells from CSV text (quotes, doubled quotes, CR LF and lone CR handled);
// rows whose cells are all blank are dropped.
QList<QStringList> readCsvRows(QStringView text);

// Lower-case with everything but a–z and 0–9 removed: "ITEM-NAME" → "itemname".
QString normaliseHeader(QStringView header);

struct CsvMapping {
    QList<int> fieldOfColumn;  // per file column: index into the fields, or -1
    QList<int> mappedFields;   // indexes of the fields that some column maps to, in field order
    QStringList recognised;    // the file's headers that matched a field, in file order
    QList<QStringList> mapped; // per kept row: a value per entry of mappedFields
    QList<int> lines;          // per kept row: the line of the file it begins on (the header's is 1)
    int skipped = 0;
    int total = 0;
    QString error; // empty on success

    // The kept rows as the objects the service takes: field key → text, and
    // `_line`, the row's line in the file, by which the service names its errors.
    QJsonArray toJson(const QList<ImportField> &fields) const;
};

// Parses `text` and maps its columns to `fields` by header name.
CsvMapping mapCsv(QStringView text, const QList<ImportField> &fields);
// The same straight from a file's UTF-8 bytes, without a UTF-16 copy of the whole file.
CsvMapping mapCsvUtf8(QByteArrayView text, const QList<ImportField> &fields);

// The template file: its name and its one line of labels.
struct CsvTemplate {
    QString fileName;
    QString content;
};
CsvTemplate importTemplate(const QList<ImportField> &fields, const QString &payloadKey);

} // namespace tamarel::core::csv
