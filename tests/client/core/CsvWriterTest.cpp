/*
 * Checks the CSV writer end to end. Each cell is quoted, with inner quotes doubled. A cell
 * starting with =, +, -, @, a tab or a carriage return gets a leading apostrophe, while amounts
 * print with two decimals and no guard. Whole files are UTF-8 behind a byte order mark, with CRLF
 * after each row. unguardedCell strips the apostrophe only where it guards one of those
 * characters.
 */
#include "core/csv/CsvWriter.h"

#include <gtest/gtest.h>

using namespace tamarel::core::csv;

namespace {

struct FieldCase {
    CsvCell cell;
    const char *written;
};

class CsvFieldText : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldText, QuotesEveryCellAndDisarmsFormulas)
{
    EXPECT_EQ(csvField(GetParam().cell), QString::fromUtf8(GetParam().written));
}

// Shows that only the first character decides guarding ("a=b" stays plain), that amounts round
// half up (0.125 gives 0.13), and that a negative amount keeps its minus without a guard.
INSTANTIATE_TEST_SUITE_P(Cells, CsvFieldText,
                         testing::Values(FieldCase{"Acme Trading", "\"Acme Trading\""}, FieldCase{"", "\"\""},
                                         FieldCase{"12\" pipe, steel", "\"12\"\" pipe, steel\""},
                                         FieldCase{"line one\nline two", "\"line one\nline two\""},
                                         FieldCase{"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
                                         FieldCase{"+971501234567", "\"'+971501234567\""}, FieldCase{"-5", "\"'-5\""},
                                         FieldCase{"@SUM(A1)", "\"'@SUM(A1)\""}, FieldCase{"\tcmd", "\"'\tcmd\""},
                                         FieldCase{"\rcmd", "\"'\rcmd\""}, FieldCase{"a=b", "\"a=b\""},
                                         FieldCase{"INV-0001", "\"INV-0001\""},
                                         FieldCase{CsvCell::amount(-1234.5), "\"-1234.50\""},
                                         FieldCase{CsvCell::amount(0.125), "\"0.13\""},
                                         FieldCase{CsvCell::amount(42), "\"42.00\""}));

TEST(CsvWriter, WritesRowsAsUtf8WithCrLfAfterAByteOrderMark)
{
    // The trailing empty row still ends with its own CRLF.
    const QByteArray file = writeCsv({{"Customer", "Total"}, {"شركة الخليج", CsvCell::amount(10)}, {}});
    EXPECT_EQ(file,
              "\xEF\xBB\xBF" + QStringLiteral("\"Customer\",\"Total\"\r\n\"شركة الخليج\",\"10.00\"\r\n\r\n").toUtf8());
}

TEST(CsvWriter, ReadingBackUndoesTheFormulaGuardOnly)
{
    EXPECT_EQ(unguardedCell(QStringLiteral("'+971501234567")), QStringLiteral("+971501234567"));
    EXPECT_EQ(unguardedCell(QStringLiteral("'=SUM(A1)")), QStringLiteral("=SUM(A1)"));
    // An apostrophe before an ordinary letter is kept, and so is a lone apostrophe.
    EXPECT_EQ(unguardedCell(QStringLiteral("'Tis the season")), QStringLiteral("'Tis the season"));
    EXPECT_EQ(unguardedCell(QStringLiteral("'")), QStringLiteral("'"));
}

} // namespace
