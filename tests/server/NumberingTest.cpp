/*
 * Unit-tests the numbering helpers directly, without a server. The tests cover the default format
 * for each document key, how format pieces render a counter value on a date, and which pairs of
 * dates share a counter. They also cover letter counters, quote initials, signatory numbers, the
 * UAE calendar day and the pending-approval reply. Each parameterised suite pairs a small case
 * struct with a table of rows, and piece lists are written as JSON text parsed by piecesOf, so a
 * new case is one more row.
 */
#include "server/resources/Numbering.h"
#include "common/numbering/NumberFormats.h"
#include "server/net/Reply.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::server::resources;

// One row per numbering key: the key passed to defaultFormat and the number its default format
// must print.
struct FormatCase {
    const char *key;
    const char *first; // the first number of the kind in June 2026
};

class DefaultFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(DefaultFormats, GiveTheDocumentedFirstNumber)
{
    const auto &c = GetParam();
    const CivilDate june{2026, 6, 14};
    // Counter value 1 on 14 June 2026, so each row reads as that key's first number.
    EXPECT_EQ(formNumber(defaultFormat(c.key), 1, june), c.first);
}

// Keys differ in which date parts they print: some show the year, some year and month, and lpo,
// grn, vendor, credit_note and debit_note none at all.
INSTANTIATE_TEST_SUITE_P(
    Keys, DefaultFormats,
    testing::Values(FormatCase{"customer", "062601"}, FormatCase{"invoice", "INV-2026-0001"},
                    FormatCase{"quote", "QUO-2026-0001"}, FormatCase{"sales_order", "SO06260001"},
                    FormatCase{"delivery_note", "DN-2026-0001"}, FormatCase{"purchase_order", "PO06260001"},
                    FormatCase{"lpo", "LPO-0001"}, FormatCase{"grn", "GRN-0001"},
                    FormatCase{"bill", "BILL-202606-0001"}, FormatCase{"payment", "PAY-202606-0001"},
                    FormatCase{"advance", "ADV-202606-0001"}, FormatCase{"vendor", "VEN-0001"},
                    FormatCase{"vendor_payment", "VPAY-202606-0001"}, FormatCase{"vendor_credit", "VCR-202606-0001"},
                    FormatCase{"credit_note", "CN-0001"}, FormatCase{"debit_note", "DN-0001"},
                    FormatCase{"journal_entry", "JE-202606-0001"}, FormatCase{"project", "PRJ-2026-0001"},
                    FormatCase{"enquiry", "ENQ-2026-0001"}, FormatCase{"proforma", "PRO-2026-0001"},
                    FormatCase{"sales_return", "RET-2026-0001"}, FormatCase{"back_order", "BO-2026-0001"},
                    FormatCase{"expense", "EXP-202606-0001"}));

TEST(Numbering, LetterCountersUseBase26FromA)
{
    // Letters count in base 26 with A as zero, padded with A to the width: 0 is AAAA; 27 is
    // 1×26+1, so BB; 676 is 1×26², which needs three letters, so BAA outgrows the width of 2.
    EXPECT_EQ(tamarel::numbering::letterForm(0, 4), "AAAA");
    EXPECT_EQ(tamarel::numbering::letterForm(27, 2), "BB");
    EXPECT_EQ(tamarel::numbering::letterForm(26 * 26, 2), "BAA");
}

QJsonArray piecesOf(const char *json)
{
    // Malformed text or a top-level value that is not an array yields an empty QJsonArray.
    return QJsonDocument::fromJson(json).array();
}

// The same piece list is evaluated on two dates, with a flag for whether both must land on the
// same counter.
struct PeriodCase {
    const char *name;
    const char *pieces;
    CivilDate first;
    CivilDate second;
    bool sameCounter;
};

class CounterPeriods : public testing::TestWithParam<PeriodCase> {};

// Two dates share a counter only when the pieces before it print the same
// period; a month printed without its year still belongs to one year.
TEST_P(CounterPeriods, ShareACounterOnlyWithinOnePeriod)
{
    const auto &c = GetParam();
    const auto pieces = piecesOf(c.pieces);
    // The counter name is fixed at k, so only the pieces and the dates can make the two keys
    // differ.
    EXPECT_EQ(counterKey("k", pieces, c.first) == counterKey("k", pieces, c.second), c.sameCounter);
}

// YearAcrossYears prints 2026 and 2126 both as 26 yet expects separate counters, so the key
// follows the real year rather than the printed digits; pieces after the sequence do not split a
// counter, and with no date piece one counter covers every date.
INSTANTIATE_TEST_SUITE_P(
    Formats, CounterPeriods,
    testing::Values(
        PeriodCase{
            "MonthOnlyAcrossYears", R"([{"type":"month"},{"type":"sequence"}])", {2026, 6, 1}, {2027, 6, 1}, false},
        PeriodCase{
            "MonthOnlyWithinAMonth", R"([{"type":"month"},{"type":"sequence"}])", {2026, 6, 1}, {2026, 6, 30}, true},
        PeriodCase{"MonthAndYearAcrossMonths",
                   R"([{"type":"year"},{"type":"month"},{"type":"sequence"}])",
                   {2026, 6, 14},
                   {2026, 7, 1},
                   false},
        PeriodCase{"YearAcrossMonths", R"([{"type":"year"},{"type":"sequence"}])", {2026, 6, 14}, {2026, 7, 1}, true},
        PeriodCase{"YearAcrossYears",
                   R"([{"type":"year","digits":2},{"type":"sequence"}])",
                   {2026, 6, 14},
                   {2126, 6, 14},
                   false},
        PeriodCase{
            "DayOnlyAcrossMonths", R"([{"type":"day"},{"type":"sequence"}])", {2026, 6, 14}, {2026, 7, 14}, false},
        PeriodCase{"DayOnlyWithinADay", R"([{"type":"day"},{"type":"sequence"}])", {2026, 6, 14}, {2026, 6, 14}, true},
        PeriodCase{"PiecesAfterTheCounterNameNoPeriod",
                   R"([{"type":"sequence"},{"type":"year"}])",
                   {2026, 6, 14},
                   {2031, 1, 1},
                   true},
        PeriodCase{"NoDatePieces",
                   R"([{"type":"literal","value":"LPO-"},{"type":"sequence"}])",
                   {2026, 6, 14},
                   {2031, 1, 1},
                   true}),
    [](const auto &c) { return std::string(c.param.name); });

// A piece list and a counter value, with the number they must print on 14 June 2026.
struct PieceCase {
    const char *name;
    const char *pieces;
    std::int64_t value;
    const char *number;
};

class PieceNumbers : public testing::TestWithParam<PieceCase> {};

TEST_P(PieceNumbers, FormTheNumberOfACounterValue)
{
    const auto &c = GetParam();
    // Worked rows: AlphaCarries has value 28 from start 1, which is offset 27, so BB.
    // DayAndMonthPadded prints day 14 with 3 digits as 014, then the slash, then month 6 with 1
    // digit as 6, then counter 7, giving 014/67, so digits set a minimum width.
    EXPECT_EQ(formNumber(piecesOf(c.pieces), c.value, CivilDate{2026, 6, 14}), c.number);
}

// Letter counters count from their start: the start itself is all A's.
INSTANTIATE_TEST_SUITE_P(
    Formats, PieceNumbers,
    testing::Values(
        PieceCase{"AlphaFirst", R"([{"type":"sequence","mode":"alpha","digits":3,"start":1}])", 1, "AAA"},
        PieceCase{"AlphaSecond", R"([{"type":"sequence","mode":"alpha","digits":3,"start":1}])", 2, "AAB"},
        PieceCase{"AlphaCarries", R"([{"type":"sequence","mode":"alpha","digits":2,"start":1}])", 28, "BB"},
        PieceCase{"AlphaGrowsPastItsWidth", R"([{"type":"sequence","mode":"alpha","digits":1,"start":1}])", 27, "BA"},
        PieceCase{"AlphaFromALaterStart", R"([{"type":"sequence","mode":"alpha","digits":2,"start":5}])", 5, "AA"},
        PieceCase{"DigitsGrowPastTheirWidth", R"([{"type":"sequence","digits":2}])", 100, "100"},
        PieceCase{"DayAndMonthPadded",
                  R"([{"type":"day","digits":3},{"type":"literal","value":"/"},{"type":"month","digits":1},
                      {"type":"sequence","digits":1}])",
                  7, "014/67"}),
    [](const auto &c) { return std::string(c.param.name); });

// A quote as JSON text, with the initials expected from its signatory or salesperson.
struct SignatoryCase {
    const char *name;
    const char *quote;
    const char *initials;
};

class SignatoryInitials : public testing::TestWithParam<SignatoryCase> {};

TEST_P(SignatoryInitials, AreTheFirstLettersOfTheSignatorysWords)
{
    const auto &c = GetParam();
    // Expected behaviour across the rows: repeated spaces and slashes are skipped, a signatory
    // name wins over salesperson, letters come out uppercase, at most four are kept, and with
    // neither field the result is empty.
    EXPECT_EQ(signatoryInitials(QJsonDocument::fromJson(c.quote).object()), c.initials);
}

INSTANTIATE_TEST_SUITE_P(
    Quotes, SignatoryInitials,
    testing::Values(SignatoryCase{"Signatory", R"({"signatory":{"name":"ahmed  khan"}})", "AK"},
                    SignatoryCase{"SalespersonWithoutSignatory", R"({"salesperson":"Sara Al Mansoori"})", "SAM"},
                    SignatoryCase{"SignatoryBeforeSalesperson",
                                  R"({"signatory":{"name":"Omar Ali"},"salesperson":"Sara Noor"})", "OA"},
                    SignatoryCase{"NoSlashesFromTheName", R"({"signatory":{"name":"/ Omar / Ali"}})", "OA"},
                    SignatoryCase{"AtMostFourLetters", R"({"signatory":{"name":"a b c d e f"}})", "ABCD"},
                    SignatoryCase{"Nobody", R"({})", ""}),
    [](const auto &c) { return std::string(c.param.name); });

TEST(Numbering, SignatoryNumbersNeverWrapIntoARepeat)
{
    const CivilDate june{2026, 6, 14};
    // The counter gets at least two digits after the month, so 100 widens to 06100 instead of
    // reusing a two-digit slot, and 101 differs from 1.
    EXPECT_EQ(signatoryNumber("AK", 1, june), "AK/0626/0601");
    EXPECT_EQ(signatoryNumber("AK", 99, june), "AK/0626/0699");
    EXPECT_EQ(signatoryNumber("AK", 100, june), "AK/0626/06100");
    EXPECT_NE(signatoryNumber("AK", 101, june), signatoryNumber("AK", 1, june));
}

TEST(Numbering, PiecesFollowTheirDigits)
{
    const auto pieces = QJsonDocument::fromJson(R"([{"type":"year","digits":2},{"type":"month","digits":3},
        {"type":"literal","value":"/"},{"type":"sequence","mode":"alpha","digits":3,"start":1}])")
                            .array();
    // Year with 2 digits prints 26, month with 3 prints 006, then the slash, then the first alpha
    // value from start 1, AAA.
    EXPECT_EQ(formNumber(pieces, 1, CivilDate{2026, 6, 14}), "26006/AAA");
}

TEST(Numbering, TheUaeDayStartsFourHoursBeforeUtc)
{
    // 2026-06-30 21:00 UTC is already 1 July in Dubai.
    const auto date = uaeDate(1'782'853'200'000);
    // Both month and day are checked because the four-hour shift also crosses the end of June.
    EXPECT_EQ(date.month, 7);
    EXPECT_EQ(date.day, 1);
}

TEST(Replies, PendingApprovalIsA202WhoseDataSaysSo)
{
    // The input status draft is replaced: the reply is a 202 whose data says pending_approval,
    // with a fixed message.
    const auto reply = tamarel::server::net::pendingApproval(QJsonObject{{"_id", "x"}, {"status", "draft"}});
    EXPECT_EQ(reply.status, 202);
    const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    EXPECT_EQ(body.value("data").toObject().value("status").toString(), "pending_approval");
    EXPECT_EQ(body.value("message").toString(), "Submitted for approval");
}

} // namespace
