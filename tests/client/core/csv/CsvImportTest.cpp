/*
 * Tests pin down the CSV import path. readCsvRows splits text into rows of cells, normaliseHeader
 * folds header text for matching, and mapCsv matches headers to the fields of kItemFields and
 * turns each data row into field values, counting total, mapped and skipped rows. mapCsvUtf8 must
 * give from raw bytes exactly what mapCsv gives from the decoded text. importTemplate builds the
 * downloadable header file from the field labels. Every mapping test shares kItemFields, where
 * only "name" is required.
 */
#include "core/csv/CsvImport.h"
#include "support/QtPrinters.h"

#include <QJsonObject>
#include <cctype>
#include <gtest/gtest.h>

using namespace tamarel::core::csv;

namespace {

// Each entry gives the key used in the mapped rows, the label written into the template, the
// aliases accepted as headers, and whether a value is required; the required name drives the
// skipping tests below.
const QList<ImportField> kItemFields = {
    {QStringLiteral("name"), QStringLiteral("Name"), {QStringLiteral("item name")}, true},
    {QStringLiteral("sku"), QStringLiteral("Stock Code"), {QStringLiteral("code")}, false},
    {QStringLiteral("selling_price"), QStringLiteral("Selling Price"), {QStringLiteral("price")}, false},
};

struct ReadCase {
    const char *name;
    const char *text;
    QList<QStringList> rows;
};

class ReadCsvRows : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCsvRows, SplitsCellsAndRows)
{
    EXPECT_EQ(readCsvRows(QString::fromUtf8(GetParam().text)), GetParam().rows) << GetParam().name;
}

// Quoting can open anywhere in a field. In ab"c,d"e the comma between the quotes stays in the
// cell, giving "abc,de". A whitespace-only row such as " ,  " is dropped like a blank one, and an
// unterminated quote takes the rest of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadCsvRows,
    testing::Values(ReadCase{"comma inside quotes", "a,\"Unit 5, Block B\"\n", {{"a", "Unit 5, Block B"}}},
                    ReadCase{"doubled quotes", "\"He said \"\"hi\"\"\"\n", {{"He said \"hi\""}}},
                    ReadCase{"CR LF like LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
                    ReadCase{"lone CR like LF", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
                    ReadCase{"line break kept inside quotes", "\"x\r\ny\",z\n", {{"x\ny", "z"}}},
                    ReadCase{"quote starting mid-field", "ab\"c,d\"e,f\n", {{"abc,de", "f"}}},
                    ReadCase{"last row without line break", "a,b\nc", {{"a", "b"}, {"c"}}},
                    ReadCase{"trailing empty field closes the row", "a,\n", {{"a", ""}}},
                    ReadCase{"blank rows dropped", "a\n\n ,  \n\nb\n", {{"a"}, {"b"}}},
                    ReadCase{"unterminated quote keeps the rest", "\"abc,\ndef", {{"abc,\ndef"}}},
                    ReadCase{"empty text", "", {}}),
    [](const auto &param) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_', e.g. "CR LF like LF" becomes "CR_LF_like_LF".
        std::string n = param.param.name;
        for (char &c : n)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST(NormaliseHeader, KeepsOnlyLowerCaseLettersAndDigits)
{
    // All four spellings fold to "itemname", which is how "ITEM-NAME" later matches the alias
    // "item name".
    for (const char *h : {"Item Name", "ITEM-NAME", "item_name", " item name "})
        EXPECT_EQ(normaliseHeader(QString::fromUtf8(h)), QStringLiteral("itemname")) << h;
}

TEST(MapCsv, MapsHeadersByKeyOrAliasButNotByLabel)
{
    // ITEM-NAME reaches name through its alias, and code and price reach theirs the same way;
    // notes matches nothing and is left out of both recognised and the row.
    const CsvMapping m = mapCsv(u"ITEM-NAME,Stock Code,code,price,notes\nPen,9,P1,10,x\n", kItemFields);
    ASSERT_TRUE(m.error.isEmpty()) << qPrintable(m.error);
    // "Stock Code" is only the label: neither the key nor an alias.
    EXPECT_EQ(m.recognised, (QStringList{"ITEM-NAME", "code", "price"}));
    const QJsonObject row = m.toJson(kItemFields).first().toObject();
    EXPECT_EQ(row.value(u"name").toString(), QStringLiteral("Pen"));
    EXPECT_EQ(row.value(u"sku").toString(), QStringLiteral("P1"));
    EXPECT_EQ(row.value(u"selling_price").toString(), QStringLiteral("10"));
    EXPECT_FALSE(row.contains(u"notes"));
}

TEST(MapCsv, LaterColumnWinsAndCellsAreTrimmed)
{
    // price and selling_price both map to selling_price, so the later column's 7 replaces the
    // earlier 5; the spaces around each cell are removed.
    const CsvMapping m = mapCsv(u"price,name,selling_price\n 5 , Pen ,7\n", kItemFields);
    const QJsonObject row = m.toJson(kItemFields).first().toObject();
    EXPECT_EQ(row.value(u"selling_price").toString(), QStringLiteral("7"));
    EXPECT_EQ(row.value(u"name").toString(), QStringLiteral("Pen"));
}

TEST(MapCsv, SkipsRowsMissingARequiredValueOrWithNothingTaken)
{
    // Of the four data rows, ",P2," and ",,kept?" have no name, the one required value, so both
    // are skipped; the short row "Ink" still maps because its missing cells read as empty.
    const CsvMapping m = mapCsv(u"name,sku,ignored\nPen,P1,\n,P2,\n,,kept?\nInk\n", kItemFields);
    EXPECT_EQ(m.total, 4);
    EXPECT_EQ(m.mapped.size(), 2); // "Pen" and "Ink" (missing cells count as empty)
    EXPECT_EQ(m.skipped, 2);
}

TEST(MapCsv, RequiredFieldWithoutAColumnSkipsEveryRow)
{
    // With no column for name the file is still accepted, but every row lacks the required value.
    const CsvMapping m = mapCsv(u"sku\nP1\n", kItemFields);
    EXPECT_TRUE(m.error.isEmpty());
    EXPECT_EQ(m.mapped.size(), 0);
    EXPECT_EQ(m.skipped, 1);
}

TEST(MapCsv, ReportsEmptyFilesAndUnknownHeaders)
{
    // Once blank and whitespace-only rows are dropped nothing is left, not even a header.
    EXPECT_EQ(mapCsv(u"\r\n \r\n", kItemFields).error, QStringLiteral("Empty or unreadable CSV"));
    EXPECT_EQ(mapCsv(u"colour,size\nred,L\n", kItemFields).error,
              QStringLiteral("No recognised columns. Download the template for the expected headers."));
    const CsvMapping headerOnly = mapCsv(u"name,sku\n", kItemFields);
    EXPECT_TRUE(headerOnly.error.isEmpty());
    EXPECT_EQ(headerOnly.total, 0);
    EXPECT_TRUE(headerOnly.mapped.isEmpty());
}

// A chosen file is read from its bytes; it must map exactly as its decoded text does.
TEST(MapCsv, AFilesBytesMapAsItsText)
{
    const QList<QByteArray> files{
        "name,sku,price\r\nPen,P1,10\r\n",
        "name,sku\n\"Unit 5, Block B\",\"He said \"\"hi\"\"\"\nab\"c,d\"e,f\n",
        "name,sku\r\"x\r\ny\",z\r\"a\rb\"\n\"unterminated,\ndef",
        "name,sku\n\n ,  \n\xC2\xA0,\xE3\x80\x80\nInk,\xF0\x9F\x98\x80\n\xE2\x80\x8B,x\n",
        "name ,\xD8\xA7\xD9\x84\xD8\xA7\xD8\xB3\xD9\x85\n\xD8\xAF\xD8\xA8\xD9\x8A,1\n",
        "name,sku\nbad \xC3,\xFF\xFE\n\"broken \xE2\x82\",P\xC3\n",
        "name,sku\nstray \xC2\"\x80 bytes\",x\n",
        "name,sku\n\xC2\xA0'+971 \xD8\xA7,'=1\n\"'-x\"\"\",\" '@y \"\n",
        "\xEF\xBB\xBF\xC2\xA0\n",
        "",
    };
    for (const QByteArray &file : files) {
        SCOPED_TRACE(file.toStdString());
        // Every part of the result is compared, the rows one at a time first so that a failure
        // names the row.
        const CsvMapping bytes = mapCsvUtf8(file, kItemFields);
        const CsvMapping text = mapCsv(QString::fromUtf8(file), kItemFields);
        EXPECT_EQ(bytes.error, text.error);
        EXPECT_EQ(bytes.fieldOfColumn, text.fieldOfColumn);
        EXPECT_EQ(bytes.recognised, text.recognised);
        ASSERT_EQ(bytes.mapped.size(), text.mapped.size());
        for (qsizetype r = 0; r < text.mapped.size(); ++r)
            EXPECT_EQ(bytes.mapped.row(r), text.mapped.row(r));
        EXPECT_EQ(bytes.mapped, text.mapped);
        EXPECT_EQ(bytes.lines, text.lines);
        EXPECT_EQ(bytes.skipped, text.skipped);
        EXPECT_EQ(bytes.total, text.total);
    }
}

// A value is read whole, whatever the file around it: quoted or not, ASCII or
// not, trimmed, and without the quote the export puts before a formula.
TEST(MapCsv, ValuesReadAsTheyWereWritten)
{
    const CsvMapping m = mapCsvUtf8("name,sku,price\n"
                                    "  Pen ,\"'+971 50\",'=SUM(A1)\n"
                                    "\"Ink, \"\"blue\"\"\r\nbottle\", '@home ,'Tis\n"
                                    "\xD8\xAF\xD8\xA8\xD9\x8A\xC2\xA0,\xC2\xA0'-5,\n"
                                    "Notebook,,\n",
                                    kItemFields);
    ASSERT_EQ(m.mapped.size(), 4);
    // The leading quote goes before = and + as in "'=SUM(A1)" and "'+971 50"; " '@home " loses its
    // quote once trimmed, while "'Tis" keeps it.
    EXPECT_EQ(m.mapped.row(0), (QStringList{"Pen", "+971 50", "=SUM(A1)"}));
    EXPECT_EQ(m.mapped.row(1), (QStringList{"Ink, \"blue\"\nbottle", "@home", "'Tis"}));
    EXPECT_EQ(m.mapped.row(2), (QStringList{QString::fromUtf8("\xD8\xAF\xD8\xA8\xD9\x8A"), "-5", ""}));
    EXPECT_EQ(m.mapped.row(3), (QStringList{"Notebook", "", ""}));
    EXPECT_EQ(m.mapped.view(2, 0), QUtf8StringView("\xD8\xAF\xD8\xA8\xD9\x8A"));
    EXPECT_EQ(m.lines, (QList<int>{2, 3, 5, 6}));
}

TEST(ImportTemplate, NamesTheFileByPayloadKey)
{
    // The file name is the payload key plus "_template.csv", and the content is the labels in
    // field order on one line; an empty key falls back to "import_template.csv".
    const CsvTemplate t = importTemplate(kItemFields, QStringLiteral("items"));
    EXPECT_EQ(t.fileName, QStringLiteral("items_template.csv"));
    EXPECT_EQ(t.content, QStringLiteral("Name,Stock Code,Selling Price\n"));
    EXPECT_EQ(importTemplate(kItemFields, {}).fileName, QStringLiteral("import_template.csv"));
}

} // namespace
