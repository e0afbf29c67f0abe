/*
 * Writes the program's CSV exports: every cell quoted with inner quotes doubled, rows ended by
 * CRLF, and UTF-8 after a byte-order mark. Text cells that start like a formula get a leading
 * apostrophe; amount cells are exempt so their minus sign survives. unguardedCell strips that
 * apostrophe again when a file is read back.
 */
#include "core/csv/CsvWriter.h"

#include "common/money/Roundings.h"

namespace tamarel::core::csv {

namespace {

// A spreadsheet runs a cell starting with one of these as a formula.
bool startsLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

} // namespace

CsvCell CsvCell::amount(double value)
{
    CsvCell cell(money::twoDecimalText(value));
    cell.isAmount = true;
    return cell;
}

QString csvField(const CsvCell &cell)
{
    QString text = cell.value;
    // "=SUM(A1)" becomes "'=SUM(A1)" before quoting, while an amount of "-12.50" stays as it is.
    if (!cell.isAmount && startsLikeFormula(text))
        text.prepend(QLatin1Char('\''));
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray csvFileBytes(const QString &text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString unguardedCell(const QString &cell)
{
    // Only an apostrophe followed by a formula start is removed: "'+9715" becomes "+9715", while
    // "'abc" and a lone "'" stay unchanged.
    if (cell.size() > 1 && cell.front() == QLatin1Char('\'') && startsLikeFormula(cell.mid(1)))
        return cell.mid(1);
    return cell;
}

QByteArray writeCsv(const QList<CsvRow> &rows)
{
    QString out;
    for (const CsvRow &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += csvField(row[i]);
        }
        out += QStringLiteral("\r\n");
    }
    return csvFileBytes(out);
}

} // namespace tamarel::core::csv
