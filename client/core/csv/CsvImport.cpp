#include "core/csv/CsvImport.h"

#include <QJsonObject>
#include <QVarLengthArray>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tamarel::core::csv {
namespace {

// The reader takes UTF-16 text or UTF-8 bytes: every character it looks for is
// ASCII, and in UTF-8 an ASCII byte is always a character of its own.
char16_t unitOf(QChar c)
{
    return c.unicode();
}

char16_t unitOf(char c)
{
    return static_cast<unsigned char>(c);
}

QString decoded(const QChar *begin, qsizetype size)
{
    return QString(begin, size);
}

QString decoded(const char *begin, qsizetype size)
{
    return QString::fromUtf8(begin, size);
}

// A file's cells are many small blocks, freed together when the next file is
// chosen. Handed back to the system, every later import would fault all that
// memory in afresh; kept, a repeated import reuses it.
void keepFreedCellsForTheNextImport()
{
#ifdef __GLIBC__
    static const int kept = mallopt(M_TRIM_THRESHOLD, 256 << 20);
    Q_UNUSED(kept)
#endif
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Rows of a CSV text, one at a time. A row's cells stay pieces of the text
// until asked for, so that a column nobody maps is never copied, and a cell is
// made once, at its own size, straight from the text.
template <typename Char> class RecordReader {
public:
    RecordReader(const Char *text, qsizetype size)
        : m_text(text)
        , m_size(size)
    {
    }

    // The next row with a cell that is not blank; false at the end of the text.
    bool next()
    {
        while (readRow()) {
            for (qsizetype i = 0; i < m_cells.size(); ++i) {
                if (!blankCell(i))
                    return true;
            }
        }
        return false;
    }

    // The line of the file the row begins on (the first line is 1).
    int line() const { return m_rowLine; }
    qsizetype size() const { return m_cells.size(); }

    QString cell(qsizetype i) const
    {
        const Piece &piece = m_cells[i];
        return piece.plain ? decoded(m_text + piece.begin, piece.size) : unquoted(piece);
    }

private:
    // `plain`: no quote and no CR inside, so the piece is the cell as it stands.
    struct Piece {
        qsizetype begin = 0;
        qsizetype size = 0;
        bool plain = true;
    };

    // Splits the next row into pieces. Quotes only decide where cells and rows
    // end here; unquoted() applies them. A line break ends the row outside
    // quotes; inside, the row goes on to the next line.
    bool readRow()
    {
        if (m_at >= m_size)
            return false;
        m_cells.clear();
        m_rowLine = m_line;
        Piece piece{m_at, 0, true};
        bool inQuotes = false;
        while (m_at < m_size) {
            const char16_t c = unitOf(m_text[m_at]);
            if (c == u'"') {
                piece.plain = false;
                inQuotes = !inQuotes;
            } else if (c == u'\r' || c == u'\n') {
                const qsizetype end = m_at;
                // CR LF and a lone CR both count as one LF.
                if (c == u'\r' && m_at + 1 < m_size && unitOf(m_text[m_at + 1]) == u'\n')
                    ++m_at;
                ++m_line;
                if (!inQuotes) {
                    ++m_at;
                    endCell(piece, end);
                    return true;
                }
                piece.plain = piece.plain && c == u'\n';
            } else if (c == u',' && !inQuotes) {
                endCell(piece, m_at);
                piece = {m_at + 1, 0, true};
            }
            ++m_at;
        }
        endCell(piece, m_at);
        return true;
    }

    void endCell(Piece piece, qsizetype end)
    {
        piece.size = end - piece.begin;
        m_cells.append(piece);
    }

    // Quotes open and close quoting, a doubled quote inside quotes is one
    // quote, and a CR LF or lone CR inside quotes is one LF. Text between the
    // quotes that open and close quoting is put together in a buffer kept
    // across cells and decoded on its own, as it would be in the whole text: a
    // quote dropped between two stray bytes never joins them into a character.
    QString unquoted(const Piece &piece) const
    {
        QString out;
        m_buffer.clear();
        const auto flush = [&] {
            if (m_buffer.isEmpty())
                return;
            if (out.isEmpty())
                out = decoded(m_buffer.constData(), m_buffer.size());
            else
                out += decoded(m_buffer.constData(), m_buffer.size());
            m_buffer.clear();
        };
        const Char *text = m_text + piece.begin;
        bool inQuotes = false;
        for (qsizetype i = 0; i < piece.size; ++i) {
            const char16_t c = unitOf(text[i]);
            if (c == u'"' && inQuotes && i + 1 < piece.size && unitOf(text[i + 1]) == u'"') {
                m_buffer.append(Char('"'));
                ++i;
            } else if (c == u'"') {
                flush();
                inQuotes = !inQuotes;
            } else if (c == u'\r') {
                m_buffer.append(Char('\n'));
                if (i + 1 < piece.size && unitOf(text[i + 1]) == u'\n')
                    ++i;
            } else {
                m_buffer.append(text[i]);
            }
        }
        flush();
        return out;
    }

    bool blankCell(qsizetype i) const
    {
        const Piece &piece = m_cells[i];
        if (!piece.plain)
            return isBlank(unquoted(piece));
        for (qsizetype at = piece.begin; at < piece.begin + piece.size; ++at) {
            const char16_t c = unitOf(m_text[at]);
            if (c >= 0x80)
                return isBlank(cell(i));
            if (c != u' ' && (c < u'\t' || c > u'\r'))
                return false;
        }
        return true;
    }

    const Char *m_text;
    qsizetype m_size;
    qsizetype m_at = 0;
    int m_line = 1;
    int m_rowLine = 1;
    QList<Piece> m_cells;
    mutable QVarLengthArray<Char, 256> m_buffer;
};

template <typename Char> CsvMapping mapRecords(RecordReader<Char> reader, const QList<ImportField> &fields)
{
    CsvMapping result;
    if (!reader.next()) {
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
    QList<int> slotOfField(fields.size(), -1);
    for (qsizetype col = 0; col < reader.size(); ++col) {
        const QString header = reader.cell(col).trimmed();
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

    while (reader.next()) {
        ++result.total;
        QStringList values(result.mappedFields.size());
        for (qsizetype col = 0; col < result.fieldOfColumn.size(); ++col) {
            const int f = result.fieldOfColumn[col];
            if (f >= 0 && col < reader.size())
                values[slotOfField[f]] = reader.cell(col).trimmed();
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
            result.lines << reader.line();
        }
    }
    return result;
}

} // namespace

QList<QStringList> readCsvRows(QStringView text)
{
    QList<QStringList> rows;
    RecordReader<QChar> reader(text.data(), text.size());
    while (reader.next()) {
        QStringList row;
        row.reserve(reader.size());
        for (qsizetype i = 0; i < reader.size(); ++i)
            row.append(reader.cell(i));
        rows.append(std::move(row));
    }
    return rows;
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
    return mapRecords(RecordReader<QChar>(text.data(), text.size()), fields);
}

CsvMapping mapCsvUtf8(QByteArrayView text, const QList<ImportField> &fields)
{
    keepFreedCellsForTheNextImport();
    return mapRecords(RecordReader<char>(text.data(), text.size()), fields);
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
