// Customer workspace rules as tables: age of a customer, aging buckets, credit
// limit colours, credit-note sums and the order of the timeline.

#include "sales/customers/CustomerWorkspaceRules.h"
#include "sales/customers/CustomerAging.h"
#include "sales/customers/CustomerTimeline.h"
#include "sales/customers/CustomerWorkspaceModel.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tamarel::sales;

namespace {

// Tables of cases for the customer workspace helpers. They cover how long ago a customer was
// created, which aging bucket an open invoice falls in, the colour and figures of the credit limit
// bar, how credit notes add up by status, the order and wording of timeline entries, and which
// documents can be previewed. Each case passes fixed dates and amounts, never the real clock, and
// compares the returned figures or text. Foreign-currency amounts count at the invoice's own
// exchange rate, so 100 USD at 3.6725 counts as 367.25 wherever it appears.
struct AgeCase {
    double days;
    const char *text;
};
class CustomerAge : public testing::TestWithParam<AgeCase> {};

TEST_P(CustomerAge, WeeksUnderAMonthThirtyDayMonthsUnderAYearThenYears)
{
    const QDateTime now(QDate(2025, 6, 30), QTime(12, 0), Qt::UTC);
    // Fractional days reach the helper as milliseconds, so 6.99 days stays just under a week. A
    // negative count puts the creation in the future, which the table expects to read as this
    // week.
    const QDateTime created = now.addMSecs(qint64(-GetParam().days * 24 * 60 * 60 * 1000));
    EXPECT_EQ(customerAgeText(created, now), GetParam().text) << GetParam().days << " days";
}

// Weeks are whole sevens of days, so 29 gives 4w. Months are whole thirties, so 364 gives 12.
// Years show one decimal, so 803 days gives 2.2.
INSTANTIATE_TEST_SUITE_P(Customers, CustomerAge,
                         testing::Values(AgeCase{0, "This week"}, AgeCase{6, "This week"}, AgeCase{6.99, "This week"},
                                         AgeCase{7, "1w ago"}, AgeCase{29, "4w ago"}, AgeCase{30, "1 mo ago"},
                                         AgeCase{364, "12 mo ago"}, AgeCase{365, "1.0 yrs ago"},
                                         AgeCase{730 + 73, "2.2 yrs ago"}, AgeCase{-3, "This week"}));

struct AgingCase {
    int daysPastDue; // below -1000: no due date
    int bucket;
    const char *row;
};
class AgingBuckets : public testing::TestWithParam<AgingCase> {};

TEST_P(AgingBuckets, OpenInvoiceLandsInItsBucketByWholeDaysPastDue)
{
    const QDate today(2025, 6, 30);
    QJsonObject invoice{{"invoiceNumber", "INV-1"}, {"status", "unpaid"}, {"balanceDue", 420}};
    // The due date is set daysPastDue days before today, so a positive count is overdue, while the
    // sentinel leaves the invoice with no due date.
    if (GetParam().daysPastDue > -1000)
        invoice.insert("dueDate", today.addDays(-GetParam().daysPastDue).toString(Qt::ISODate));
    const CustomerAging aging = ageInvoices(QJsonArray{invoice}, {}, today, QStringLiteral("AED"));
    ASSERT_EQ(aging.buckets.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(aging.buckets[i].count, i == GetParam().bucket ? 1 : 0) << aging.buckets[i].label.toStdString();
        EXPECT_DOUBLE_EQ(aging.buckets[i].amount, i == GetParam().bucket ? 420 : 0);
    }
    ASSERT_EQ(aging.open.size(), 1);
    EXPECT_EQ(overdueText(aging.open.first().daysOverdue), GetParam().row);
}

// Bucket edges: zero days, a not-yet-due invoice or an undated one is current; the others fall
// into 1 to 30, 31 to 60, 61 to 90, and 91 and over.
INSTANTIATE_TEST_SUITE_P(Customers, AgingBuckets,
                         testing::Values(AgingCase{-5, 0, "Current"}, AgingCase{0, 0, "Current"},
                                         AgingCase{1, 1, "1d overdue"}, AgingCase{30, 1, "30d overdue"},
                                         AgingCase{31, 2, "31d overdue"}, AgingCase{60, 2, "60d overdue"},
                                         AgingCase{61, 3, "61d overdue"}, AgingCase{90, 3, "90d overdue"},
                                         AgingCase{91, 4, "91d overdue"}, AgingCase{-2000, 0, "Current"}));

TEST(CustomerAging, OnlyOpenInvoicesAgeAndPaymentsSplitIntoPaidAndReversed)
{
    const QJsonObject totals{{"grandTotal", 1050}};
    const QJsonArray invoices{
        QJsonObject{{"status", "partial"}, {"balanceDue", 525}, {"totals", totals}, {"dueDate", "2025-06-01"}},
        QJsonObject{{"status", "unpaid"}, {"total", 300}, {"totals", QJsonObject{{"grandTotal", 300}}}},
        QJsonObject{{"status", "draft"}, {"balanceDue", 1050}, {"totals", totals}},
        QJsonObject{{"status", "void"}, {"balanceDue", 1050}, {"totals", totals}},
        QJsonObject{{"status", "paid"}, {"balanceDue", 0}, {"totals", totals}},
        QJsonObject{{"status", "unpaid"},
                    {"currency", "USD"},
                    {"exchangeRate", 3.6725},
                    {"balanceDue", 100},
                    {"totals", QJsonObject{{"grandTotal", 100}}},
                    {"dueDate", "2025-07-15"}},
    };
    const QJsonArray payments{QJsonObject{{"amount", 525}}, QJsonObject{{"amount", 1050}},
                              QJsonObject{{"amount", 200}, {"isRefunded", true}}};
    const CustomerAging aging = ageInvoices(invoices, payments, QDate(2025, 6, 30), QStringLiteral("AED"));
    // The unpaid invoice with no balanceDue ages at its grand total of 300. The USD invoice is due
    // after today, so it is current.
    EXPECT_DOUBLE_EQ(aging.buckets[0].amount, 300 + 367.25) << "without a balance the total ages; USD at its rate";
    // The partial invoice is 29 days past due, so its 525 balance lands in the 1 to 30 bucket.
    EXPECT_DOUBLE_EQ(aging.buckets[1].amount, 525);
    EXPECT_DOUBLE_EQ(aging.invoiced, 1050 + 300 + 1050 + 367.25) << "drafts and void invoices are not invoiced";
    EXPECT_DOUBLE_EQ(aging.outstanding, 525 + 367.25);
    // Paid adds the two unrefunded payments, 525 plus 1050, and the refunded 200 goes to reversed
    // instead.
    EXPECT_DOUBLE_EQ(aging.paid, 1575);
    EXPECT_DOUBLE_EQ(aging.reversed, 200);
    ASSERT_EQ(aging.open.size(), 3);
    EXPECT_EQ(aging.open.first().daysOverdue, 29) << "most overdue first";
}

struct LimitCase {
    double utilization;
    bool exceeded;
    const char *tone;
    int percent;
};
class CreditLimitColours : public testing::TestWithParam<LimitCase> {};

TEST_P(CreditLimitColours, GreenUnderSeventyAmberUnderNinetyRedAboveCappedAtHundred)
{
    // creditUsed is the utilization times 100, which matches the percentage on the 10000 limit.
    // The 5557.6 of unpaid invoices checks the rounding in the breakdown.
    const CreditLimitView view = creditLimitView({{"creditLimit", 10000},
                                                  {"creditUsed", GetParam().utilization * 100},
                                                  {"utilization", GetParam().utilization},
                                                  {"exceeded", GetParam().exceeded},
                                                  {"unpaidInvoices", 5557.6},
                                                  {"openOrders", 0}});
    ASSERT_TRUE(view.shown);
    EXPECT_EQ(view.tone, GetParam().tone);
    EXPECT_EQ(view.percent, GetParam().percent);
    EXPECT_EQ(view.overLimit, GetParam().exceeded);
    EXPECT_EQ(view.limit, "AED 10,000.00");
    EXPECT_EQ(view.breakdown, "Invoices: AED 5,558 · Orders: AED 0");
}

// The percent is floored and capped, so 69.99 shows 69 and stays green, and 137.5 shows 100. The
// tone turns amber at 70 and red at 90.
INSTANTIATE_TEST_SUITE_P(Customers, CreditLimitColours,
                         testing::Values(LimitCase{0, false, "green", 0}, LimitCase{69, false, "green", 69},
                                         LimitCase{69.99, false, "green", 69}, LimitCase{70, false, "amber", 70},
                                         LimitCase{89, false, "amber", 89}, LimitCase{90, false, "red", 90},
                                         LimitCase{100, false, "red", 100}, LimitCase{137.5, true, "red", 100}));

TEST(CreditLimitColours, NoLimitShowsNoCreditLimit)
{
    // A zero limit hides the bar just as an object with no fields does.
    EXPECT_FALSE(creditLimitView({{"creditLimit", 0}, {"utilization", 0}}).shown);
    EXPECT_FALSE(creditLimitView({}).shown) << "a failed credit-status call";
}

struct NoteCase {
    const char *status;
    double available, applied, pending;
};
class CreditNoteSumsByStatus : public testing::TestWithParam<NoteCase> {};

TEST_P(CreditNoteSumsByStatus, EachStatusCountsTowardsItsSum)
{
    // Two notes of 250 each, so any sum the status counts towards is 500. The notes count includes
    // both even when they are void.
    const QJsonObject note{{"status", GetParam().status}, {"totals", QJsonObject{{"grandTotal", 250}}}};
    const CreditNoteSums sums = sumCreditNotes(QJsonArray{note, note});
    EXPECT_DOUBLE_EQ(sums.available, GetParam().available);
    EXPECT_DOUBLE_EQ(sums.applied, GetParam().applied);
    EXPECT_DOUBLE_EQ(sums.pending, GetParam().pending);
    EXPECT_EQ(sums.notes, 2);
}

INSTANTIATE_TEST_SUITE_P(Customers, CreditNoteSumsByStatus,
                         testing::Values(NoteCase{"approved", 500, 0, 0}, NoteCase{"applied", 0, 500, 0},
                                         NoteCase{"closed", 0, 500, 0}, NoteCase{"draft", 0, 0, 500},
                                         NoteCase{"pending_approval", 0, 0, 500}, NoteCase{"void", 0, 0, 0}));

TEST(CreditNoteSumsByStatus, ReadyTextCountsApprovedNotes)
{
    const QJsonObject approved{{"status", "approved"}, {"totals", QJsonObject{{"grandTotal", 1}}}};
    // Only approved notes are counted, with singular and plural wording and separate text for
    // none.
    EXPECT_EQ(creditNotesReadyText(sumCreditNotes({})), "no unapplied credits");
    EXPECT_EQ(creditNotesReadyText(sumCreditNotes(QJsonArray{approved})), "1 CN ready");
    EXPECT_EQ(creditNotesReadyText(sumCreditNotes(QJsonArray{approved, approved})), "2 CNs ready");
}

TEST(CustomerTimeline, InvoicesPaymentsAndCreditNotesNewestFirst)
{
    const QJsonArray invoices{
        QJsonObject{{"invoiceNumber", "INV-1"},
                    {"status", "partial"},
                    {"issueDate", "2025-03-01"},
                    {"balanceDue", 525},
                    {"totals", QJsonObject{{"grandTotal", 1050}}}},
        QJsonObject{{"invoiceNumber", "INV-2"},
                    {"status", "paid"},
                    {"createdAt", "2025-05-01T08:00:00Z"},
                    {"balanceDue", 0},
                    {"totals", QJsonObject{{"grandTotal", 300}}}},
    };
    const QJsonArray payments{QJsonObject{{"paymentNumber", "PAY-1"},
                                          {"date", "2025-04-01"},
                                          {"amount", 525},
                                          {"paymentMode", "Cheque"},
                                          {"invoiceNumber", "INV-1"},
                                          {"isRefunded", true}}};
    const QJsonArray notes{QJsonObject{{"creditNoteNumber", "CN-1"},
                                       {"status", "approved"},
                                       {"updatedAt", "2025-06-01T09:00:00Z"},
                                       {"totals", QJsonObject{{"grandTotal", 100}}},
                                       {"appliedAmount", 40},
                                       {"reason", "Damaged"}}};
    // Each kind is dated by its own field: the credit note by updatedAt, the payment by date,
    // INV-2 by createdAt and INV-1 by issueDate. Newest first, that gives CN-1, INV-2, PAY-1,
    // INV-1.
    const auto timeline = customerTimeline(invoices, payments, notes);
    ASSERT_EQ(timeline.size(), 4);
    QStringList titles;
    for (const auto &entry : timeline)
        titles << entry.title;
    EXPECT_EQ(titles, (QStringList{"CN-1", "INV-2", "PAY-1", "INV-1"}));
    EXPECT_EQ(timeline[0].amount, "− AED 100.00");
    // Remaining is the note's 100 total less the 40 already applied.
    EXPECT_EQ(timeline[0].note, "Remaining AED 60.00");
    EXPECT_EQ(timeline[0].label, "Approved");
    EXPECT_TRUE(timeline[0].details.contains("Damaged"));
    EXPECT_EQ(timeline[1].note, "Settled");
    EXPECT_EQ(timeline[2].note, "Reversed");
    // A refunded payment reads Reversed, and its details list the payment mode and then the
    // invoice number.
    EXPECT_EQ(timeline[2].details, (QStringList{"Cheque", "INV-1"}));
    EXPECT_EQ(timeline[3].note, "Due AED 525.00");
}

TEST(CustomerDocuments, PreviewOnlyForImagesAndPdf)
{
    using Preview = CustomerWorkspaceModel::Preview;
    // The extension match ignores case, and a name with no extension gets no preview.
    EXPECT_EQ(CustomerWorkspaceModel::previewKind("licence.PDF"), Preview::Pdf);
    EXPECT_EQ(CustomerWorkspaceModel::previewKind("passport.jpeg"), Preview::Image);
    EXPECT_EQ(CustomerWorkspaceModel::previewKind("scan.png"), Preview::Image);
    EXPECT_EQ(CustomerWorkspaceModel::previewKind("terms.docx"), Preview::None);
    EXPECT_EQ(CustomerWorkspaceModel::previewKind("noextension"), Preview::None);
}

} // namespace
