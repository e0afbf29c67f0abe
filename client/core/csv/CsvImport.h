#pragma once

#include <QByteArrayView>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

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

class MappedRowsWriter;

// The kept rows of a file, a value per mapped field each. The values' text is
// one UTF-8 block and a value is where its piece of the block ends, so a file
// of many rows costs a few large blocks rather than a string per value; a
// value becomes a QString only when it is read.
class MappedRows {
public:
    qsizetype size() const { return m_width > 0 ? m_ends.size() / m_width : 0; }
    bool isEmpty() const { return m_ends.isEmpty(); }
    QUtf8StringView view(qsizetype row, qsizetype slot) const;
    QString value(qsizetype row, qsizetype slot) const { return view(row, slot).toString(); }
    QStringList row(qsizetype row) const;

    // The pieces are laid end to end in row order, so equal rows are equal blocks.
    bool operator==(const MappedRows &other) const = default;

private:
    friend class MappedRowsWriter;
    qsizetype m_width = 0;
    QByteArray m_text;
    QList<qsizetype> m_ends;
};

struct CsvMapping {
    QList<int> fieldOfColumn; // per file column: index into the fields, or -1
    QList<int> mappedFields;  // indexes of the fields that some column maps to, in field order
    QStringList recognised;   // the file's headers that matched a field, in file order
    // Per kept row: a value per entry of mappedFields, trimmed, and without the
    // quote the export put before a value that starts like a formula.
    MappedRows mapped;
    QList<int> lines; // per kept row: the line of the file it begins on (the header's is 1)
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
