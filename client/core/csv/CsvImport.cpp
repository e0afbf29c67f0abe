#include "core/csv/CsvImport.h"

#include "core/csv/CsvWriter.h"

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

// A file's values are a few blocks of its size, freed when the next file is
// chosen. Handed back to the system, every later import would fault all that
// memory in afresh; kept, a repeated import reuses it. Blocks up to the
// largest the allocator allows come from its heap, so that they are kept too.
void keepFreedBlocksForTheNextImport()
{
#ifdef __GLIBC__
    static const int kept = mallopt(M_TRIM_THRESHOLD, 256 << 20) + mallopt(M_MMAP_THRESHOLD, 32 << 20);
    Q_UNUSED(kept)
#endif
}

bool isAsciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

void appendAscii(QByteArray &out, const QChar *text, qsizetype size)
{
    const qsizetype at = out.size();
    out.resize(at + size);
    char *to = out.data() + at;
    for (qsizetype i = 0; i < size; ++i)
        to[i] = char(text[i].unicode());
}

void appendAscii(QByteArray &out, const char *text, qsizetype size)
{
    out.append(text, size);
}

// Rows of a CSV text, one at a time. A row's cells stay pieces of the text
// until asked for, so that a column nobody maps is never copied.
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
    qsizetype textSize() const { return m_size; }

    QString cell(qsizetype i) const
    {
        const Piece &piece = m_cells[i];
        return piece.plain ? decoded(m_text + piece.begin, piece.size) : unquoted(piece);
    }

    // Appends cell `i`, trimmed and unguarded, to `out` as UTF-8. A cell of
    // ASCII goes straight from the text; any other is decoded on its own first.
    void appendValue(qsizetype i, QByteArray &out) const
    {
        const Piece &piece = m_cells[i];
        if (!piece.ascii) {
            out.append(unguardedCell(cell(i).trimmed()).toUtf8());
            return;
        }
        const Char *text = m_text + piece.begin;
        qsizetype size = piece.size;
        if (!piece.plain) {
            unquote(piece, [] {});
            text = m_buffer.constData();
            size = m_buffer.size();
        }
        while (size > 0 && isAsciiSpace(unitOf(text[0]))) {
            ++text;
            --size;
        }
        while (size > 0 && isAsciiSpace(unitOf(text[size - 1])))
            --size;
        if (size > 0 && unitOf(text[0]) == u'\'')
            out.append(unguardedCell(decoded(text, size)).toLatin1());
        else
            appendAscii(out, text, size);
    }

private:
    // `plain`: no quote and no CR inside, so the piece is the cell as it stands;
    // `ascii`: every character of the piece is ASCII.
    struct Piece {
        qsizetype begin = 0;
        qsizetype size = 0;
        bool plain = true;
        bool ascii = true;
    };

    // Splits the next row into pieces. Quotes only decide where cells and rows
    // end here; unquote() applies them. A line break ends the row outside
    // quotes; inside, the row goes on to the next line.
    bool readRow()
    {
        if (m_at >= m_size)
            return false;
        m_cells.clear();
        m_rowLine = m_line;
        Piece piece{m_at, 0, true, true};
        bool inQuotes = false;
        while (m_at < m_size) {
            const char16_t c = unitOf(m_text[m_at]);
            if (c >= 0x80) {
                piece.ascii = false;
            } else if (c == u'"') {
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
                piece = {m_at + 1, 0, true, true};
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

    // Puts the piece's text into the buffer kept across cells: quotes open and
    // close quoting, a doubled quote inside quotes is one quote, and a CR LF or
    // lone CR inside quotes is one LF. `quotingChanges` is called where
    // quoting opens or closes, before the quote.
    template <typename QuotingChanges> void unquote(const Piece &piece, QuotingChanges quotingChanges) const
    {
        m_buffer.clear();
        const Char *text = m_text + piece.begin;
        bool inQuotes = false;
        for (qsizetype i = 0; i < piece.size; ++i) {
            const char16_t c = unitOf(text[i]);
            if (c == u'"' && inQuotes && i + 1 < piece.size && unitOf(text[i + 1]) == u'"') {
                m_buffer.append(Char('"'));
                ++i;
            } else if (c == u'"') {
                quotingChanges();
                inQuotes = !inQuotes;
            } else if (c == u'\r') {
                m_buffer.append(Char('\n'));
                if (i + 1 < piece.size && unitOf(text[i + 1]) == u'\n')
                    ++i;
            } else {
                m_buffer.append(text[i]);
            }
        }
    }

    // The text between the quotes that open and close quoting is decoded on
    // its own, as it would be in the whole text: a quote dropped between two
    // stray bytes never joins them into a character.
    QString unquoted(const Piece &piece) const
    {
        QString out;
        const auto flush = [&] {
            if (m_buffer.isEmpty())
                return;
            if (out.isEmpty())
                out = decoded(m_buffer.constData(), m_buffer.size());
            else
                out += decoded(m_buffer.constData(), m_buffer.size());
            m_buffer.clear();
        };
        unquote(piece, flush);
        flush();
        return out;
    }

    bool blankCell(qsizetype i) const
    {
        const Piece &piece = m_cells[i];
        if (piece.ascii) {
            // Unquoting only drops quotes and turns CRs into LFs, so a piece
            // with anything else than those and spaces is not blank.
            for (qsizetype at = piece.begin; at < piece.begin + piece.size; ++at) {
                const char16_t c = unitOf(m_text[at]);
                if (c != u'"' && !isAsciiSpace(c))
                    return false;
            }
            if (piece.plain)
                return true;
        }
        return isBlank(cell(i));
    }

    const Char *m_text;
    qsizetype m_size;
    qsizetype m_at = 0;
    int m_line = 1;
    int m_rowLine = 1;
    QList<Piece> m_cells;
    mutable QVarLengthArray<Char, 256> m_buffer;
};

} // namespace

// Lays the kept rows' values end to end into one block.
class MappedRowsWriter {
public:
    MappedRowsWriter(MappedRows &rows, qsizetype width, qsizetype sizeHint)
        : m_rows(rows)
    {
        m_rows.m_width = width;
        m_rows.m_text.reserve(sizeHint);
    }

    QByteArray &text() { return m_rows.m_text; }

    // Ends the value written since the last one ended; true when it is empty.
    bool endValue()
    {
        const qsizetype start = m_rows.m_ends.isEmpty() ? 0 : m_rows.m_ends.last();
        m_rows.m_ends.append(m_rows.m_text.size());
        return m_rows.m_text.size() == start;
    }

    void keepRow() { m_rowStart = m_rows.m_ends.size(); }

    void dropRow()
    {
        m_rows.m_ends.resize(m_rowStart);
        m_rows.m_text.truncate(m_rowStart > 0 ? m_rows.m_ends.last() : 0);
    }

    // The block was sized for the whole file; most of it may be unused.
    void finish()
    {
        m_rows.m_text.squeeze();
        m_rows.m_ends.squeeze();
    }

private:
    MappedRows &m_rows;
    qsizetype m_rowStart = 0;
};

namespace {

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
    bool requiredWithoutColumn = false;
    for (int f = 0; f < fields.size(); ++f) {
        if (slotOfField[f] >= 0) {
            slotOfField[f] = int(result.mappedFields.size());
            result.mappedFields << f;
        } else {
            requiredWithoutColumn = requiredWithoutColumn || fields[f].required;
        }
    }
    // Per value, the columns that map to its field, last first: the later
    // column wins, unless the row ends before it.
    QList<QList<qsizetype>> columnsOfSlot(result.mappedFields.size());
    for (qsizetype col = result.fieldOfColumn.size() - 1; col >= 0; --col) {
        if (result.fieldOfColumn[col] >= 0)
            columnsOfSlot[slotOfField[result.fieldOfColumn[col]]] << col;
    }

    MappedRowsWriter rows(result.mapped, result.mappedFields.size(), reader.textSize());
    while (reader.next()) {
        ++result.total;
        bool allEmpty = true;
        bool missingRequired = requiredWithoutColumn;
        for (qsizetype slot = 0; slot < columnsOfSlot.size(); ++slot) {
            for (const qsizetype col : columnsOfSlot[slot]) {
                if (col < reader.size()) {
                    reader.appendValue(col, rows.text());
                    break;
                }
            }
            if (!rows.endValue())
                allEmpty = false;
            else if (fields[result.mappedFields[slot]].required)
                missingRequired = true;
        }
        if (allEmpty || missingRequired) {
            rows.dropRow();
            ++result.skipped;
        } else {
            rows.keepRow();
            result.lines << reader.line();
        }
    }
    rows.finish();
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
    keepFreedBlocksForTheNextImport();
    return mapRecords(RecordReader<char>(text.data(), text.size()), fields);
}

QUtf8StringView MappedRows::view(qsizetype row, qsizetype slot) const
{
    const qsizetype at = row * m_width + slot;
    const qsizetype begin = at > 0 ? m_ends[at - 1] : 0;
    return QUtf8StringView(m_text.constData() + begin, m_ends[at] - begin);
}

QStringList MappedRows::row(qsizetype row) const
{
    QStringList values;
    values.reserve(m_width);
    for (qsizetype slot = 0; slot < m_width; ++slot)
        values << value(row, slot);
    return values;
}

QJsonArray CsvMapping::toJson(const QList<ImportField> &fields) const
{
    QJsonArray out;
    for (qsizetype r = 0; r < mapped.size(); ++r) {
        QJsonObject row;
        for (qsizetype s = 0; s < mappedFields.size(); ++s)
            row.insert(fields[mappedFields[s]].key, mapped.value(r, s));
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
