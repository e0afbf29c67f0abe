#include "server/resources/Numbering.h"
#include "server/net/Reply.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::server::resources;

struct FormatCase {
    const char *key;
    const char *first; // the first number of the kind in June 2026
};

class DefaultFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(DefaultFormats, GiveTheDocumentedFirstNumber)
{
    const auto &c = GetParam();
    const CivilDate june{2026, 6, 14};
    EXPECT_EQ(formNumber(defaultFormat(c.key), 1, june), c.first);
}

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
                    FormatCase{"journal_entry", "JE-202606-0001"}, FormatCase{"project", "PRJ-2026-0001"}));

TEST(Numbering, LetterCountersUseBase26FromA)
{
    EXPECT_EQ(letterForm(0, 4), "AAAA");
    EXPECT_EQ(letterForm(27, 2), "BB");
    EXPECT_EQ(letterForm(26 * 26, 2), "BAA");
}

TEST(Numbering, PiecesBeforeTheCounterNameItsPeriod)
{
    const CivilDate june{2026, 6, 14};
    const CivilDate july{2026, 7, 1};
    const auto monthly = defaultFormat("bill");
    EXPECT_NE(counterKey("bill", monthly, june), counterKey("bill", monthly, july));
    const auto yearly = defaultFormat("invoice");
    EXPECT_EQ(counterKey("invoice", yearly, june), counterKey("invoice", yearly, july));
    const auto never = defaultFormat("lpo");
    EXPECT_EQ(counterKey("lpo", never, june), counterKey("lpo", never, CivilDate{2031, 1, 1}));
}

TEST(Numbering, PiecesFollowTheirDigits)
{
    const auto pieces = QJsonDocument::fromJson(R"([{"type":"year","digits":2},{"type":"month","digits":3},
        {"type":"literal","value":"/"},{"type":"sequence","mode":"alpha","digits":3,"start":1}])")
                            .array();
    EXPECT_EQ(formNumber(pieces, 1, CivilDate{2026, 6, 14}), "26006/AAA");
}

TEST(Numbering, TheUaeDayStartsFourHoursBeforeUtc)
{
    // 2026-06-30 21:00 UTC is already 1 July in Dubai.
    const auto date = uaeDate(1'782'853'200'000);
    EXPECT_EQ(date.month, 7);
    EXPECT_EQ(date.day, 1);
}

TEST(Replies, PendingApprovalIsA202WhoseDataSaysSo)
{
    const auto reply = tamarel::server::net::pendingApproval(QJsonObject{{"_id", "x"}, {"status", "draft"}});
    EXPECT_EQ(reply.status, 202);
    const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    EXPECT_EQ(body.value("data").toObject().value("status").toString(), "pending_approval");
    EXPECT_EQ(body.value("message").toString(), "Submitted for approval");
}

} // namespace
