// Customer rules as tables: displayed codes, receivables, page buttons, form checks.

#include "sales/customers/CustomerListModel.h"
#include "sales/customers/CustomerRecord.h"
#include "sales/customers/Receivables.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tamarel::sales;

namespace {

// Checks the customer helpers through tables of JSON inputs and expected text. The cases cover the
// displayed customer code, the per-customer receivables summary and its formatting, and the
// contact, status, initials and name fallbacks for list rows. The json helper builds objects from
// key-value pairs, and a repeated key keeps its last value because QJsonObject::insert replaces.
// No service is involved, so every case depends only on its inputs.
QJsonObject json(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject out;
    for (const auto &[key, value] : fields)
        out.insert(key, value);
    return out;
}

struct CodeCase {
    // An empty code or id leaves that field out of the customer object. The table expects the
    // initials of up to three words plus the id's last four characters uppercased, or 0000 with no
    // id. So a three-word name with an id ending a1b2 shows GSTA1B2, and a one-word padded name
    // with id ab shows OAB.
    const char *code, *name, *id, *shown;
};
class DisplayedCode : public testing::TestWithParam<CodeCase> {};

TEST_P(DisplayedCode, FromCodeElseInitialsAndIdTail)
{
    const CodeCase &c = GetParam();
    QJsonObject customer{{"customerDisplayName", QString::fromUtf8(c.name)}};
    if (*c.code)
        customer.insert("customerCode", QString::fromUtf8(c.code));
    if (*c.id)
        customer.insert("_id", QString::fromUtf8(c.id));
    EXPECT_EQ(displayedCode(customer), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Customers, DisplayedCode,
                         testing::Values(CodeCase{"", "Gulf Star Trading", "65f0c0ffee00a1b2", "GSTA1B2"},
                                         CodeCase{"CUS-0007", "Gulf Star Trading", "x1b2", "CUS-0007"},
                                         CodeCase{"", "Al Noor Building Materials LLC", "", "ANB0000"},
                                         CodeCase{"", "  omar  ", "ab", "OAB"}));

TEST(Receivables, OnlyOpenIssuedInvoicesAddTheirUnpaidShare)
{
    const QJsonObject totals{{"grandTotal", 1050}, {"taxTotal", 50}, {"subtotal", 1000}};
    QJsonArray invoices{
        json({{"customerId", "c1"},
              {"status", "partial"},
              {"balanceDue", 525},
              {"totals", totals},
              {"issueDate", "2025-03-01"}}),
        json({{"customerId", "c1"}, {"status", "draft"}, {"totals", totals}, {"issueDate", "2025-04-01"}}),
        json({{"customerId", "c1"}, {"status", "paid"}, {"totals", totals}}),
        json({{"customerId", "c1"}, {"status", "void"}, {"totals", totals}}),
        json({{"customerId", "c1"}, {"status", "unpaid"}, {"type", "proforma"}, {"totals", totals}}),
        json({{"customerId", "c2"},
              {"status", "unpaid"},
              {"amountPaid", 50},
              {"totals", totals},
              {"createdAt", "2025-02-02T10:00:00Z"}}),
        json({{"status", "unpaid"}, {"totals", totals}}),
        // Other currencies count at the invoice's own rate; without one they add nothing.
        json({{"customerId", "c3"},
              {"status", "unpaid"},
              {"currency", "USD"},
              {"exchangeRate", 3.6725},
              {"balanceDue", 100},
              {"totals", QJsonObject{{"grandTotal", 100}, {"taxTotal", 10}, {"subtotal", 90}}}}),
        json(
            {{"customerId", "c3"}, {"status", "unpaid"}, {"currency", "EUR"}, {"balanceDue", 100}, {"totals", totals}}),
    };
    // Worked sums: c1's partial invoice owes 525 of 1050, so its share of the 50 tax is 25 and of
    // the 1000 subtotal 500. c2 owes 1050 less the 50 paid, which is 1000. c3's USD invoice owes
    // 100 at 3.6725, giving 367.25, and the EUR one has no rate. The invoice with no customerId
    // makes no entry, which leaves three.
    const auto summary = summarizeReceivables(invoices, QStringLiteral("AED"));
    ASSERT_EQ(summary.size(), 3);
    EXPECT_DOUBLE_EQ(summary.value("c3").receivables, 367.25);
    EXPECT_DOUBLE_EQ(summary.value("c3").includedVat, 36.725);
    const Receivables c1 = summary.value("c1");
    EXPECT_DOUBLE_EQ(c1.receivables, 525);
    EXPECT_DOUBLE_EQ(c1.includedVat, 25);
    EXPECT_DOUBLE_EQ(c1.subtotalDue, 500);
    // total counts all five c1 invoices, including the draft, void and proforma ones. lastDate
    // takes the latest date among them, which here is the draft's.
    EXPECT_EQ(c1.total, 5);
    EXPECT_EQ(c1.lastDate, "2025-04-01");
    EXPECT_DOUBLE_EQ(summary.value("c2").receivables, 1000);
    // With no issue date, the creation timestamp serves as the date.
    EXPECT_EQ(summary.value("c2").lastDate, "2025-02-02T10:00:00Z");
    EXPECT_EQ(receivablesText(1525), "AED 1,525");
    EXPECT_EQ(receivablesText(1234.5), "AED 1,234.5");
    // 1525 over 2 customers is 762.5, which is shown rounded to 763.
    EXPECT_EQ(averageNote(1525, 2), "Avg AED 763 / customer");
}

TEST(CustomerRows, ContactLineStatusAndInitials)
{
    EXPECT_EQ(contactLine(json({{"companyName", "Gulf Star"}, {"customerEmail", "a@b.ae"}})), "Gulf Star · a@b.ae");
    EXPECT_EQ(contactLine(json({{"companyName", "N/A"}, {"customerPhone", "+97150"}})), "+97150");
    EXPECT_EQ(contactLine({}), "No contact info");
    EXPECT_EQ(customerStatus({}), "active");
    EXPECT_EQ(customerStatusLabel("pending"), "Pending");
    // A multi-word name takes the first and last word's initials, and a single word takes its
    // first two letters.
    EXPECT_EQ(customerInitials("Gulf Star Trading"), "GT");
    EXPECT_EQ(customerInitials("omar"), "OM");
    EXPECT_EQ(shownName({}), "Unnamed");
}

} // namespace
