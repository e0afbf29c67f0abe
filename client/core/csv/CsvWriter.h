#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tamarel::core::csv {

// One cell of an exported file. Text cells are guarded against spreadsheet
// formulas; amount cells are numbers the program wrote itself and stay as
// they are (a leading "-" there is a sign, not a formula).
struct CsvCell {
    QString value;
    bool isAmount = false;

    CsvCell(const QString &text)
        : value(text)
    {
    } // implicit: most cells are text
    CsvCell(const char *text)
        : value(QString::fromUtf8(text))
    {
    }
    static CsvCell amount(double value); // two decimals, no grouping: "-1234.50"
};

using CsvRow = QList<CsvCell>;

// The one writer of every export: every cell in double quotes with inner
// quotes doubled, rows ended by CRLF, UTF-8 after a byte-order mark (so that
// spreadsheets read Arabic names as UTF-8, not in the system's code page).
QByteArray writeCsv(const QList<CsvRow> &rows);

// A CSV file's bytes from its text: the byte-order mark, then UTF-8.
QByteArray csvFileBytes(const QString &text);

// A cell read back from a file: the quote the writer put before a cell that
// starts like a formula goes again ("'+9715…" → "+9715…").
QString unguardedCell(const QString &cell);

// One cell as written, quotes included.
QString csvField(const CsvCell &cell);

} // namespace tamarel::core::csv
