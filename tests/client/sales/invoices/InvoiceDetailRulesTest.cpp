// What the Items, Payments, Credits and History tabs make of the records.
#include "sales/invoices/register/InvoiceDetailRules.h"
#include "sales/invoices/register/InvoiceTimeline.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tamarel::sales;

namespace {

// Parses JSON text into an object. Text that fails to parse, or is not an object, gives an empty
// object, so a typo in a case shows up as a wrong result rather than a crash.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Uses each case's name as the gtest parameter name. Names must therefore be unique and use only
// letters, digits and underscores.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case> &param)
{
    return param.param.name;
}

struct DiscountCase {
    const char *name;
    const char *line;
    const char *shown;
};

class DiscountCellTest : public testing::TestWithParam<DiscountCase> {};

TEST_P(DiscountCellTest, ShowsTheLineDiscount)
{
    EXPECT_EQ(discountCellText(json(GetParam().line)), QString::fromUtf8(GetParam().shown));
}

// The cases fix the order of fields. A zero discountAed gives a dash even with discAmt 12. A
// non-zero discountAed outranks discAmt (7.50 shown, not 99). discountAED in capitals is read too.
// A percentage shows the rate, then discAmt as an amount, so "10" and 180 give "10% (AED 180.00)".
INSTANTIATE_TEST_SUITE_P(
    Items, DiscountCellTest,
    testing::Values(
        DiscountCase{"none", R"({"discount": 0, "discAmt": 0})", "—"},
        DiscountCase{"noFields", R"({"desc": "Chair"})", "—"},
        DiscountCase{"zeroFromSalesOrder", R"({"discountAed": 0, "discAmt": 12, "discountType": "fixed"})", "—"},
        DiscountCase{"percentage", R"({"discount": "10", "discountType": "percentage", "discAmt": 180})",
                     "10% (AED 180.00)"},
        DiscountCase{"fractionalPercent", R"({"discount": 12.5, "discountType": "percentage", "discAmt": 25})",
                     "12.5% (AED 25.00)"},
        DiscountCase{"fixed", R"({"discount": "1250", "discountType": "fixed", "discAmt": 1250})", "AED 1,250.00"},
        DiscountCase{"upperCaseField", R"({"discountAED": 15, "discountType": "fixed"})", "AED 15.00"},
        DiscountCase{"salesOrderAmountFirst", R"({"discountAed": 7.5, "discAmt": 99, "discountType": "fixed"})",
                     "AED 7.50"}),
    caseName<DiscountCase>);

struct ChargeCase {
    const char *name;
    const char *line;
    bool charge;
};

class ChargeLineTest : public testing::TestWithParam<ChargeCase> {};

TEST_P(ChargeLineTest, SplitsChargesFromItems)
{
    EXPECT_EQ(isChargeLine(json(GetParam().line)), GetParam().charge);
}

// A line is an item when it has a non-empty stockId and is not typed expense, or when it is typed
// goods. A plain line, an expense, or an empty stockId makes a charge.
INSTANTIATE_TEST_SUITE_P(Items, ChargeLineTest,
                         testing::Values(ChargeCase{"catalogueItem", R"({"stockId": "s1"})", false},
                                         ChargeCase{"expense", R"({"stockId": "s1", "_type": "expense"})", true},
                                         ChargeCase{"plainLine", R"({"desc": "Installation"})", true},
                                         ChargeCase{"emptyStockId", R"({"stockId": ""})", true},
                                         ChargeCase{"goodsFromOrder", R"({"_type": "goods"})", false}),
                         caseName<ChargeCase>);

TEST(ItemsTabTest, VatIsWhatTheLinesCarryNeverAGuess)
{
    // A zero-rated line carries no VAT and gets none added; a line stored
    // without its VAT field carries it inside its total.
    const QJsonObject invoice = json(R"({"currency": "EUR", "totals": {"grandTotal": 278.5},
        "lineItems": [{"stockId": "a", "qty": 2, "unitPrice": 100, "subtotal": 200, "discAmt": 20,
                       "taxRate": 0, "taxAmt": 0, "total": 180},
                      {"stockId": "b", "qty": 1, "unitPrice": 10, "subtotal": 10, "discAmt": 0,
                       "taxRate": 12.5, "total": 11.25},
                      {"stockId": "c", "qty": 1, "unitPrice": 90, "subtotal": 90, "discAmt": 0,
                       "taxRate": 5, "taxAmt": 4.5, "total": 94.5},
                      {"_type": "expense", "desc": "Credit", "total": -10}]})");
    const ItemsTab tab = itemsTab(invoice);
    // The subtotal adds item lines only: 200 + 10 + 90 = 300. The expense line stays out.
    EXPECT_EQ(tab.subtotalText, QStringLiteral("EUR 300.00"));
    EXPECT_EQ(tab.discountText, QStringLiteral("EUR 20.00"));
    ASSERT_EQ(tab.vat.size(), 3);
    // VAT rows are one per rate, in ascending rate order, and the 0 % row is kept.
    EXPECT_EQ(tab.vat[0].label, QStringLiteral("VAT (0%)"));
    EXPECT_EQ(tab.vat[0].amount, QStringLiteral("EUR 0.00"));
    EXPECT_EQ(tab.vat[1].label, QStringLiteral("VAT (5%)"));
    EXPECT_EQ(tab.vat[1].amount, QStringLiteral("EUR 4.50"));
    EXPECT_EQ(tab.vat[2].label, QStringLiteral("VAT (12.5%)"));
    // Line b stores no taxAmt, so its VAT is its total less its subtotal: 11.25 − 10 = 1.25.
    EXPECT_EQ(tab.vat[2].amount, QStringLiteral("EUR 1.25"));
    ASSERT_EQ(tab.charges.size(), 1);
    // A negative charge is shown with the minus sign before the currency.
    EXPECT_EQ(tab.charges[0].total, QStringLiteral("−EUR 10.00"));
    // The total is the stored grandTotal. Adding up the lines gives 300 − 20 + 5.75 − 10 = 275.75,
    // so the tab does not recompute it.
    EXPECT_EQ(tab.total, QStringLiteral("EUR 278.50"));
}

TEST(ReturnItemsTest, LinesFullyReturnedUnderTheirNameLeaveNothingToReturn)
{
    QJsonObject invoice = json(R"({"lineItems": [{"desc": "Chair", "stockId": "s1", "qty": 5},
                                                 {"desc": "Freight", "qty": 1, "_type": "expense"}],
                                   "salesReturns": [{"items": [{"itemName": "Chair", "qty": 3}]}]})");
    // Returns are matched to lines by itemName against desc. Returning 3 of the 5 chairs leaves 2
    // still returnable.
    EXPECT_TRUE(hasReturnableItems(invoice));
    // Replaces the returns with two of 3 and 2, which together return all 5 chairs.
    invoice.insert(QStringLiteral("salesReturns"), QJsonArray{json(R"({"items": [{"itemName": "Chair", "qty": 3}]})"),
                                                              json(R"({"items": [{"itemName": "Chair", "qty": 2}]})")});
    EXPECT_FALSE(hasReturnableItems(invoice)) << "the freight charge is never returnable";
}

struct PaymentCase {
    const char *name;
    const char *payment;
    const char *refund;
    const char *net;
    bool reversible;
    // netAmount is compared within 1e-9, so it must hold the raw remainder even when the text
    // treats a refund as whole.
    double netAmount;
};

class PaymentTextTest : public testing::TestWithParam<PaymentCase> {};

TEST_P(PaymentTextTest, ShowsRefundsAndWhatIsLeft)
{
    const PaymentText text = paymentText(json(GetParam().payment));
    EXPECT_EQ(text.refund, QString::fromUtf8(GetParam().refund));
    EXPECT_EQ(text.net, QString::fromUtf8(GetParam().net));
    EXPECT_EQ(text.reversible, GetParam().reversible);
    EXPECT_NEAR(text.netAmount, GetParam().netAmount, 1e-9);
}

// A refund within 0.004 of the amount reads as whole ("Refunded", no net line), yet netAmount
// keeps the 0.004. A refundedAmount without isRefunded shows no text but still blocks reversing
// and zeroes the net.
INSTANTIATE_TEST_SUITE_P(
    Payments, PaymentTextTest,
    testing::Values(
        PaymentCase{"notRefunded", R"({"amount": 300})", "", "", true, 300},
        PaymentCase{"whole", R"({"amount": 300, "isRefunded": true, "refundedAmount": 300})", "Refunded", "", false, 0},
        PaymentCase{"wholeWithinAFils", R"({"amount": 300, "isRefunded": true, "refundedAmount": 299.996})", "Refunded",
                    "", false, 0.004},
        PaymentCase{"partial", R"({"amount": 300, "isRefunded": true, "refundedAmount": 100})",
                    "Partial Refund AED 100.00", "Net: AED 200.00", true, 200},
        PaymentCase{"refundedAmountWithoutFlag", R"({"amount": 300, "refundedAmount": 300})", "", "", false, 0}),
    caseName<PaymentCase>);

TEST(PaymentsTabTest, TotalIsNetOfRefundsAndModeDefaultsToOther)
{
    const PaymentsTab tab =
        paymentsTab({json(R"({"paymentNumber": "PAY-1", "amount": 500, "reference": "TX-9", "date": "2025-03-05"})"),
                     json(R"({"paymentNumber": "PAY-2", "amount": 300, "isRefunded": true, "refundedAmount": 100,
                              "paymentMode": "Cheque"})")});
    // Each payment counts less its refund: 500 + (300 − 100) = 700.
    EXPECT_DOUBLE_EQ(tab.totalNet, 700);
    EXPECT_EQ(tab.payments[0].mode, QStringLiteral("Other"));
    EXPECT_EQ(tab.payments[0].reference, QStringLiteral("Ref: TX-9"));
    // Dates are shown as day, short month name, year.
    EXPECT_EQ(tab.payments[0].date, QStringLiteral("05 Mar 2025"));
    EXPECT_EQ(tab.payments[1].mode, QStringLiteral("Cheque"));
}

struct CreditCase {
    const char *name;
    const char *note;
    double amount;
    bool otherInvoice;
    bool countsAsApplied;
    const char *refunded;
};

class CreditAmountTest : public testing::TestWithParam<CreditCase> {};

TEST_P(CreditAmountTest, AmountAsThisInvoiceSeesIt)
{
    // Every case is read as seen from invoice inv-1, so sourceDocId and appliedToInvoiceId are
    // compared with that id.
    const CreditText text = creditText(json(GetParam().note), QStringLiteral("inv-1"));
    EXPECT_DOUBLE_EQ(text.amount, GetParam().amount);
    EXPECT_EQ(text.otherInvoice, GetParam().otherInvoice);
    EXPECT_EQ(text.countsAsApplied, GetParam().countsAsApplied);
    EXPECT_EQ(text.refunded, QString::fromUtf8(GetParam().refunded));
}

// The amount falls back in order: appliedToInvoiceAmount when applied here, then appliedAmount,
// then grandTotal, and remainingAmount for an approved note without totals. A note raised here but
// applied to inv-2 shows 0 with otherInvoice set. Approved notes never count as applied.
INSTANTIATE_TEST_SUITE_P(
    Credits, CreditAmountTest,
    testing::Values(
        CreditCase{"appliedHere",
                   R"({"status": "applied", "appliedToInvoiceId": "inv-1", "appliedToInvoiceAmount": 150,
                       "appliedAmount": 400, "totals": {"grandTotal": 500}})",
                   150, false, true, ""},
        CreditCase{
            "raisedHereNotYetAppliedElsewhere",
            R"({"status": "closed", "sourceDocId": "inv-1", "appliedAmount": 400, "totals": {"grandTotal": 500}})", 400,
            false, true, ""},
        CreditCase{"raisedHereWithoutAppliedAmount",
                   R"({"status": "applied", "sourceDocId": "inv-1", "totals": {"grandTotal": 500}})", 500, false, true,
                   ""},
        CreditCase{"raisedHereAppliedElsewhere",
                   R"({"status": "applied", "sourceDocId": "inv-1", "appliedToInvoiceId": "inv-2",
                       "appliedToInvoiceAmount": 300, "totals": {"grandTotal": 500}})",
                   0, true, true, ""},
        CreditCase{"approved", R"({"status": "approved", "totals": {"grandTotal": 500}, "remainingAmount": 200})", 500,
                   false, false, ""},
        CreditCase{"approvedWithoutTotals", R"({"status": "approved", "remainingAmount": 200})", 200, false, false, ""},
        CreditCase{"refundedAsCash",
                   R"({"status": "applied", "appliedToInvoiceId": "inv-1", "appliedToInvoiceAmount": 100,
                       "refundedAmount": 25})",
                   100, false, true, "+ AED 25.00 refunded as cash"}),
    caseName<CreditCase>);

TEST(CreditsTabTest, OnlyAppliedAmountsAddToTheTotal)
{
    const CreditsTab tab = creditsTab(
        {json(R"({"status": "applied", "appliedToInvoiceId": "inv-1", "appliedToInvoiceAmount": 150})"),
         json(R"({"status": "applied", "sourceDocId": "inv-1", "appliedToInvoiceId": "inv-2",
                  "appliedToInvoiceAmount": 300})"),
         json(R"({"status": "approved", "totals": {"grandTotal": 80}})"),
         json(R"({"status": "closed", "appliedToInvoiceId": "inv-1", "appliedToInvoiceAmount": 50, "reason": ""})")},
        QStringLiteral("inv-1"));
    // 150 applied here, + 0 for the note applied to inv-2, + 0 for the approved note, + 50 for the
    // closed note applied here = 200.
    EXPECT_DOUBLE_EQ(tab.totalApplied, 200);
    // An empty reason is shown as a dash, and a status key is shown capitalised.
    EXPECT_EQ(tab.notes[3].reason, QStringLiteral("—"));
    EXPECT_EQ(tab.notes[2].statusLabel, QStringLiteral("Approved"));
}

TEST(InvoiceTimelineTest, MergesEverySourceOldestFirstWithUndatedEventsLast)
{
    const QJsonArray history{
        json(R"({"action": "Sent to ap@x.ae", "timestamp": "2025-03-06T09:00:00Z", "user": "amira", "note": ""})"),
        json(R"({"action": "Created", "timestamp": "2025-03-05T08:00:00Z", "user": "amira"})"),
        json(R"({"action": "Checked"})")};
    const QJsonArray payments{json(R"({"paymentNumber": "PAY-1", "amount": 300, "date": "2025-03-10",
                                       "paymentMode": "Cheque", "reference": "CHQ-7", "isRefunded": true,
                                       "refundedAmount": 100, "refundedAt": "2025-03-20T10:00:00Z"})")};
    const QJsonArray returns{json(R"({"returnNumber": "RET-1", "mode": "reduce", "refundAmount": 52.5,
                                      "date": "2025-03-12", "items": [{"itemName": "Chair", "qty": 1}]})"),
                             json(R"({"returnNumber": "RET-2", "mode": "credit", "creditNoteNum": "CN-0004",
                                      "createdAt": "2025-03-15T00:00:00Z", "items": []})")};
    const QJsonArray notes{json(R"({"creditNoteNumber": "CN-0004", "status": "applied", "appliedAmount": 80,
                                    "refundedAmount": 20, "updatedAt": "2025-03-16T00:00:00Z"})"),
                           json(R"({"creditNoteNumber": "CN-0002", "status": "draft", "totals": {"grandTotal": 40},
                                    "createdAt": "2025-03-11T00:00:00Z", "updatedAt": "2025-03-30T00:00:00Z"})")};
    QStringList titles;
    for (const TimelineEntry &entry : invoiceTimeline(history, payments, returns, notes))
        titles << entry.title;
    // Each event is placed by its own date field, oldest first. The draft note goes by createdAt,
    // not its later updatedAt. RET-1 goes by date and RET-2 by createdAt. CN-0004 goes by
    // updatedAt. The refund becomes its own event at refundedAt, after its payment. The history
    // entry with no timestamp comes last.
    EXPECT_EQ(titles, (QStringList{"Created", "Sent to ap@x.ae", "Payment received — AED 300.00",
                                   "Credit note created (draft) — AED 40.00",
                                   "Items returned — balance reduced AED 52.50 (RET-1)",
                                   "Items returned — credit note CN-0004 (RET-2)",
                                   "Credit note applied — AED 80.00 to invoice + AED 20.00 refunded",
                                   "↩ Refund processed — AED 100.00", "Checked"}));
}

struct CreditEventCase {
    const char *name;
    const char *note;
    const char *title;
};

class CreditEventTest : public testing::TestWithParam<CreditEventCase> {};

TEST_P(CreditEventTest, TitleFollowsTheStatus)
{
    // Only one credit note is passed, so the timeline must hold exactly its one event.
    const auto timeline = invoiceTimeline({}, {}, {}, {json(GetParam().note)});
    ASSERT_EQ(timeline.size(), 1);
    EXPECT_EQ(timeline.first().title, QString::fromUtf8(GetParam().title));
}

// The title follows the status. An applied note with only refundedAmount reads as a cash refund. A
// closed note prefers appliedAmount (35) over grandTotal (40). An unknown status is shown raw in
// parentheses.
INSTANTIATE_TEST_SUITE_P(
    History, CreditEventTest,
    testing::Values(CreditEventCase{"pending", R"({"status": "pending_approval", "totals": {"grandTotal": 40}})",
                                    "Credit note submitted for approval — AED 40.00"},
                    CreditEventCase{"approved", R"({"status": "approved", "totals": {"grandTotal": 40}})",
                                    "Credit note approved — AED 40.00 available"},
                    CreditEventCase{"refundedOnly", R"({"status": "applied", "refundedAmount": 40})",
                                    "Credit note refunded as cash — AED 40.00"},
                    CreditEventCase{"appliedOnly", R"({"status": "applied", "appliedAmount": 40})",
                                    "Credit note applied — AED 40.00"},
                    CreditEventCase{"closed",
                                    R"({"status": "closed", "appliedAmount": 35, "totals": {"grandTotal": 40}})",
                                    "Credit note fully applied — AED 35.00"},
                    CreditEventCase{"closedWithoutApplied", R"({"status": "closed", "totals": {"grandTotal": 40}})",
                                    "Credit note fully applied — AED 40.00"},
                    CreditEventCase{"void", R"({"status": "void"})", "Credit note voided"},
                    CreditEventCase{"other", R"({"status": "on_hold", "totals": {"grandTotal": 40}})",
                                    "Credit note (on_hold) — AED 40.00"}),
    caseName<CreditEventCase>);

TEST(InvoiceTimelineTest, RefundWithoutAmountOrReasonShowsThePaymentAndRefunded)
{
    // A refunded payment gives two entries, the payment and then its refund. With no
    // refundedAmount, the refund shows the full 250; with no reason, its detail ends in
    // "Refunded".
    const auto timeline = invoiceTimeline(
        {}, {json(R"({"amount": 250, "isRefunded": true, "createdAt": "2025-03-01T00:00:00Z"})")}, {}, {});
    ASSERT_EQ(timeline.size(), 2);
    EXPECT_EQ(timeline[1].title, QStringLiteral("↩ Refund processed — AED 250.00"));
    EXPECT_TRUE(timeline[1].detail.endsWith(QStringLiteral(" · Refunded"))) << timeline[1].detail.toStdString();
}

} // namespace

namespace {

struct LastMailCase {
    const char *name;
    const char *history;
    const char *record;
    const char *id;
    const char *status;
    bool failed;
};

class LastMailTest : public testing::TestWithParam<LastMailCase> {};

TEST_P(LastMailTest, NewestEmailAndWhetherItCanBeSentAgain)
{
    const QJsonArray history = QJsonDocument::fromJson(QByteArray(GetParam().history)).array();
    const InvoiceMail mail = lastInvoiceMail(history, json(GetParam().record));
    EXPECT_EQ(mail.id, QString::fromUtf8(GetParam().id));
    EXPECT_EQ(mail.status, QString::fromUtf8(GetParam().status));
    EXPECT_EQ(mailFailed(mail.status), GetParam().failed);
}

// The newest history entry carrying a mailId beats the record's own mail fields. Entries without
// one, such as Voided, are passed over, and with an empty history the record's fields are used.
// Failure goes by the status text, not by mailError.
INSTANTIATE_TEST_SUITE_P(
    Mail, LastMailTest,
    testing::Values(
        LastMailCase{"NoneSent", "[]", "{}", "", "", false},
        LastMailCase{"FromTheRecord", "[]", R"({"mailId": "m1", "mailStatus": "Queued"})", "m1", "Queued", false},
        LastMailCase{"NewestOfTheHistory",
                     R"([{"action": "Created"},
                         {"action": "Sent to a@x.ae", "mailId": "m1", "mailStatus": "Sent"},
                         {"action": "Sent to b@x.ae", "mailId": "m2", "mailStatus": "Failed: mailbox unavailable",
                          "mailError": "mailbox unavailable"},
                         {"action": "Voided"}])",
                     R"({"mailId": "m1", "mailStatus": "Sent"})", "m2", "Failed: mailbox unavailable", true},
        LastMailCase{"SentAfterAFailure",
                     R"([{"action": "Sent to a@x.ae", "mailId": "m1", "mailStatus": "Failed: timed out"},
                         {"action": "Sent to a@x.ae", "mailId": "m2", "mailStatus": "Sent"}])",
                     "{}", "m2", "Sent", false},
        // A try that failed is still queued while tries are left: not yet the customer's loss.
        LastMailCase{"QueuedWithAReason", "[]",
                     R"({"mailId": "m3", "mailStatus": "Queued", "mailError": "connection refused"})", "m3", "Queued",
                     false}),
    caseName<LastMailCase>);

TEST(InvoiceTimelineTest, OnlyAFailedEmailOffersToBeSentAgain)
{
    const QJsonArray history{
        json(R"({"action": "Sent to a@x.ae", "timestamp": "2025-03-06T09:00:00Z", "note": "Failed: timed out",
                 "mailId": "m1", "mailStatus": "Failed: timed out"})"),
        json(R"({"action": "Sent to a@x.ae", "timestamp": "2025-03-07T09:00:00Z", "note": "Sent",
                 "mailId": "m2", "mailStatus": "Sent"})"),
        json(R"({"action": "Created", "timestamp": "2025-03-05T08:00:00Z"})")};
    // The timeline sorts by timestamp: Created first, then the failed try, then the sent one.
    const QList<TimelineEntry> timeline = invoiceTimeline(history, {}, {}, {});
    ASSERT_EQ(timeline.size(), 3);
    // The last " · " section of a detail is that entry's mail status, and only the failed try
    // carries its mail id for a retry.
    EXPECT_EQ(timeline[1].detail.section(QStringLiteral(" · "), -1), QStringLiteral("Failed: timed out"));
    EXPECT_EQ(timeline[1].failedMailId, QStringLiteral("m1"));
    EXPECT_EQ(timeline[2].detail.section(QStringLiteral(" · "), -1), QStringLiteral("Sent"));
    EXPECT_TRUE(timeline[2].failedMailId.isEmpty());
    EXPECT_TRUE(timeline[0].failedMailId.isEmpty());
}

} // namespace
