#include "core/csv/CsvImport.h"

#include <QJsonObject>

namespace tamarel::core::csv {
namespace {

bool isBlankRow(const QStringList &row)
{
    for (const QString &cell : row) {
        for (const QChar c : cell) {
            if (!c.isSpace())
                return false;
        }
    }
    return true;
}

// The rows of a file, each with the line of the file it begins on (the first line is 1).
struct CsvRecords {
    QList<QStringList> rows;
    QList<int> lines;
};

CsvRecords readRecords(QStringView text)
{
    CsvRecords records;
    QStringList row;
    QString field;
    bool inQuotes = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    int rowLine = 1;

    auto endField = [&] {
        row.append(field);
        field.clear();
    };
    auto endRow = [&] {
        endField();
        if (!isBlankRow(row)) {
            records.rows.append(row);
            records.lines.append(rowLine);
        }
        row.clear();
    };
    // A line break ends the row outside quotes; inside, the row goes on to the next line.
    auto lineBreak = [&] {
        if (inQuotes) {
            field.append(u'\n');
            ++line;
        } else {
            endRow();
            rowLine = ++line;
        }
    };

    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r') {
            // CR LF and a lone CR both count as one LF.
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
            lineBreak();
            ++i;
            continue;
        }
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field.append(u'"');
                    i += 2;
                } else {
                    inQuotes = false;
                    ++i;
                }
                continue;
            }
            if (c == u'\n') {
                lineBreak();
                ++i;
                continue;
            }
            // Copy the run up to the next quote or line break in one step.
            qsizetype end = i + 1;
            while (end < n && text[end] != u'"' && text[end] != u'\r' && text[end] != u'\n')
                ++end;
            field.append(text.mid(i, end - i));
            i = end;
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            ++i;
        } else if (c == u',') {
            endField();
            ++i;
        } else if (c == u'\n') {
            lineBreak();
            ++i;
        } else {
            qsizetype end = i + 1;
            while (end < n) {
                const QChar d = text[end];
                if (d == u'"' || d == u',' || d == u'\n' || d == u'\r')
                    break;
                ++end;
            }
            field.append(text.mid(i, end - i));
            i = end;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return records;
}

} // namespace

QList<QStringList> readCsvRows(QStringView text)
{
    return readRecords(text).rows;
}

QString normaliseHeader(QStringView header)
{
    QString out;
    out.reserve(header.size());
    for (const QChar c : header.toString().toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c);
    }
    return out;
}

CsvMapping mapCsv(QStringView text, const QList<ImportField> &fields)
{
    CsvMapping result;
    const CsvRecords records = readRecords(text);
    const QList<QStringList> &rows = records.rows;
    if (rows.isEmpty()) {
        result.error = QStringLiteral("Empty or unreadable CSV");
        return result;
    }

    // Normalised names of each field: its key, then its aliases.
    QList<QStringList> names;
    for (const ImportField &f : fields) {
        QStringList n{normaliseHeader(f.key)};
        for (const QString &alias : f.aliases)
            n << normaliseHeader(alias);
        names << n;
    }
    const QStringList &headers = rows.first();
    QList<int> slotOfField(fields.size(), -1);
    for (const QString &rawHeader : headers) {
        const QString header = rawHeader.trimmed();
        const QString norm = normaliseHeader(header);
        int match = -1;
        for (int f = 0; f < fields.size() && match < 0; ++f) {
            if (!norm.isEmpty() && names[f].contains(norm))
                match = f;
        }
        result.fieldOfColumn << match;
        if (match >= 0) {
            result.recognised << header;
            slotOfField[match] = 0;
        }
    }
    if (result.recognised.isEmpty()) {
        result.error = QStringLiteral("No recognised columns. Download the template for the expected headers.");
        return result;
    }
    for (int f = 0; f < fields.size(); ++f) {
        if (slotOfField[f] >= 0) {
            slotOfField[f] = int(result.mappedFields.size());
            result.mappedFields << f;
        }
    }
    bool anyRequired = false;
    for (const ImportField &f : fields)
        anyRequired = anyRequired || f.required;

    result.total = int(rows.size() - 1);
    result.mapped.reserve(result.total);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &cells = rows[r];
        QStringList values(result.mappedFields.size());
        for (qsizetype col = 0; col < result.fieldOfColumn.size(); ++col) {
            const int f = result.fieldOfColumn[col];
            if (f >= 0)
                values[slotOfField[f]] = col < cells.size() ? cells[col].trimmed() : QString();
        }
        bool allEmpty = true;
        for (const QString &v : values)
            allEmpty = allEmpty && v.isEmpty();
        bool missingRequired = false;
        if (anyRequired) {
            for (int f = 0; f < fields.size() && !missingRequired; ++f)
                missingRequired = fields[f].required && (slotOfField[f] < 0 || values[slotOfField[f]].isEmpty());
        }
        if (allEmpty || missingRequired) {
            ++result.skipped;
        } else {
            result.mapped << values;
            result.lines << records.lines[r];
        }
    }
    return result;
}

QJsonArray CsvMapping::toJson(const QList<ImportField> &fields) const
{
    QJsonArray out;
    for (qsizetype r = 0; r < mapped.size(); ++r) {
        QJsonObject row;
        for (qsizetype s = 0; s < mappedFields.size(); ++s)
            row.insert(fields[mappedFields[s]].key, mapped[r][s]);
        if (r < lines.size())
            row.insert(QStringLiteral("_line"), lines[r]);
        out.append(row);
    }
    return out;
}

CsvTemplate importTemplate(const QList<ImportField> &fields, const QString &payloadKey)
{
    QStringList labels;
    for (const ImportField &f : fields)
        labels << f.label;
    return {payloadKey.isEmpty() ? QStringLiteral("import_template.csv") : payloadKey + QStringLiteral("_template.csv"),
            labels.join(u',') + u'\n'};
}

} // namespace tamarel::core::csv
