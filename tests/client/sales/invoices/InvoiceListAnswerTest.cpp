// The register read straight from the bytes of the invoice list must show what
// the same answer read through a JSON tree shows, row for row.
#include "OrganizationFixture.h"

#include "sales/invoices/register/InvoiceListAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace tamarel;
using sales::InvoiceRow;

namespace {

// The reference reading: parse the whole answer, take data.invoices and make each row with
// invoiceRowFrom; an answer that fails to parse gives no rows.
QList<InvoiceRow> rowsThroughJsonTree(const QByteArray &answer)
{
    QList<InvoiceRow> rows;
    const QJsonArray invoices =
        QJsonDocument::fromJson(answer).object().value(u"data").toObject().value(u"invoices").toArray();
    for (const QJsonValue &invoice : invoices)
        rows.append(sales::invoiceRowFrom(invoice.toObject()));
    return rows;
}

// The size is asserted first, so a count mismatch stops before any index runs past the shorter
// list; each failure is traced with the expected row's id.
void expectSameRows(const QList<InvoiceRow> &read, const QList<InvoiceRow> &expected)
{
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        const InvoiceRow &a = read[i];
        const InvoiceRow &b = expected[i];
        SCOPED_TRACE(b.id.toStdString());
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.customer, b.customer);
        EXPECT_EQ(a.customerId, b.customerId);
        EXPECT_EQ(a.issueDate, b.issueDate);
        EXPECT_EQ(a.dueDate, b.dueDate);
        EXPECT_EQ(a.currency, b.currency);
        EXPECT_EQ(a.terms, b.terms);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.proforma, b.proforma);
        EXPECT_EQ(a.amount, b.amount);
        EXPECT_EQ(a.paid, b.paid);
        EXPECT_EQ(a.balance, b.balance);
        EXPECT_EQ(a.taxTotal, b.taxTotal);
        EXPECT_EQ(a.itemCount, b.itemCount);
        EXPECT_EQ(a.publicToken, b.publicToken);
        EXPECT_EQ(a.voidReason, b.voidReason);
        EXPECT_EQ(a.convertedToNumber, b.convertedToNumber);
        EXPECT_EQ(a.exchangeRate, b.exchangeRate);
        EXPECT_EQ(a.searchText, b.searchText);
        EXPECT_EQ(a.record(), b.record());
    }
}

class InvoiceListAnswerTest : public OrganizationTest {};

// Invoices of every kind made through the service, listed the way the register lists them.
TEST_F(InvoiceListAnswerTest, TheServicesListReadsAsThroughAJsonTree)
{
    // A name holding a quote, a backslash and non-Latin text, which the service's answer must
    // escape.
    const QString customerId =
        call("POST", QStringLiteral("/api/customers"),
             QJsonObject{{"customerDisplayName", QStringLiteral("Al \"Noor\" Trading — دبي\\Deira")}})
            .data()
            .toObject()
            .value(u"_id")
            .toString();
    const QString itemId = call("POST", QStringLiteral("/api/stocks/additem"),
                                QJsonObject{{"name", "Chair"},
                                            {"item_code", "CH-100"},
                                            {"unit", "pcs"},
                                            {"quantity", "40"},
                                            {"selling_price", "100"}})
                               .data()
                               .toObject()
                               .value(u"_id")
                               .toString();
    // An emoji takes a surrogate pair and a tab needs an escape, so both readers meet these in
    // line descriptions.
    const QJsonArray lines{
        QJsonObject{{"desc", "Chair 😀"}, {"stockId", itemId}, {"qty", "2"}, {"unitPrice", "450"}, {"taxRate", 5}},
        QJsonObject{{"desc", "Fitting\tlabour"}, {"qty", "1"}, {"unitPrice", "80.5"}, {"taxRate", 5}}};
    // An issued invoice with a date, a USD draft and a proforma draft, so different kinds of row
    // are listed.
    const QList<QJsonObject> invoices{
        {{"customerId", customerId}, {"status", "unpaid"}, {"issueDate", "2026-01-05"}, {"lineItems", lines}},
        {{"customerId", customerId}, {"status", "draft"}, {"currency", "USD"}, {"lineItems", lines}},
        {{"customerId", customerId}, {"type", "proforma"}, {"status", "draft"}, {"lineItems", lines}}};
    for (const QJsonObject &invoice : invoices)
        ASSERT_TRUE(call("POST", QStringLiteral("/api/invoices"), invoice).ok());

    core::ServiceReply listed;
    QObject context;
    // limit=5000 so all three invoices come in one answer.
    m_service.getUnparsed(QStringLiteral("/api/invoices?limit=5000"), &context,
                          [&](const core::ServiceReply &reply) { listed = reply; });
    // Status stays 0 until the reply arrives.
    ASSERT_TRUE(waitUntil([&] { return listed.status != 0; }));
    ASSERT_TRUE(listed.ok());
    // An unparsed reply leaves body empty, so the rows come from the raw bytes alone.
    EXPECT_TRUE(listed.body.isEmpty()) << "a listed answer is left to its reader";

    const QList<InvoiceRow> rows = sales::invoiceRowsFromAnswer(listed.bytes);
    ASSERT_EQ(rows.size(), 3);
    expectSameRows(rows, rowsThroughJsonTree(listed.bytes));
}

// A refused list is read as usual, so its message can be shown.
TEST_F(InvoiceListAnswerTest, ARefusedListStillCarriesItsMessage)
{
    core::ServiceReply listed;
    QObject context;
    m_service.getUnparsed(QStringLiteral("/api/invoices/no-such-invoice"), &context,
                          [&](const core::ServiceReply &reply) { listed = reply; });
    ASSERT_TRUE(waitUntil([&] { return listed.status != 0; }));
    ASSERT_FALSE(listed.ok());
    // An error reply is still parsed, so its message reaches errorText.
    EXPECT_FALSE(listed.errorText({}).isEmpty());
}

// Answers the service could send, in every shape a value may take.
TEST(InvoiceListAnswer, EveryShapeOfValueReadsAsThroughAJsonTree)
{
    // Covers an empty list, numbers where text is expected and the other way round, padded and
    // non-numeric strings, nulls, values of the wrong type, mixed line items, escapes including an
    // unpaired surrogate, repeated keys and keys written with escapes, a second invoices list
    // outside data, loose whitespace, and data given twice.
    const QList<QByteArray> answers{
        R"({"success":true,"data":{"invoices":[]}})",
        R"({"data":{"invoices":[{"_id":1234567890123,"customerId":42.5,"invoiceNumber":"","status":"sent",
            "totals":{"grandTotal":"  1050.5 ","taxTotal":null},"amountPaid":"abc","balanceDue":null,
            "createdAt":"2026-03-04T10:00:00Z","exchangeRate":"3.6725","currency":"usd"}]}})",
        R"({"data":{"invoices":[{"id":"only-id","billTo":"not an object","totals":[1,2],"lineItems":[
            1,"x",null,{"stockId":""},{"stockId":7},{"_type":"expense","stockId":"s"},{"stockId":"s","extra":{"a":[{}]}}],
            "status":"", "balanceDue":0, "amountPaid":-1e300, "publicToken":true, "voidReason":["r"]}]}})",
        R"({"data":{"invoices":[{"_id":"a\"b\\c\/d\b\f\n\r\t\u00e9\u0645\ud83d\ude00\ud800x","billTo":{"name":"N\u00c4ME","x":1},
            "billTo":{"other":2},"type":"proforma","status":"paid","proformaConvertedToNumber":"INV-9",
            "\u0073tatus":"void"}]},"other":{"invoices":[{"_id":"ignored"}]}})",
        "  {\"data\" :\n{ \"invoices\" :[ {\"_id\" : \"spaced\" , \"totals\" : { \"grandTotal\" : 0.1e1 } } ] } }\r\n",
        R"({"data":{"invoices":[{"_id":"first"}]},"data":{"invoices":[{"_id":"second"}]}})",
    };
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        // Each answer must be valid for QJsonDocument, so every comparison is against a real tree.
        ASSERT_FALSE(QJsonDocument::fromJson(answer).isNull());
        expectSameRows(sales::invoiceRowsFromAnswer(answer), rowsThroughJsonTree(answer));
    }
}

// A cut or garbled answer shows no invoices rather than part of them or garbage.
TEST(InvoiceListAnswer, AMalformedAnswerGivesNoRows)
{
    // Balanced nesting 100000 arrays deep, so the answer it sits in breaks on depth alone.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QList<QByteArray> answers{
        "",
        R"({"data":{"invoices":[{"_id":"a"},{"_id":"b")",
        R"({"data":{"invoices":[{"_id":"a"}]}} trailing)",
        R"({"data":{"invoices":[{"_id":"a\q"}]}})",
        R"({"data":{"invoices":[{"_id":"a\u12"}]}})",
        R"({"data":{"invoices":[{"_id":01x}]}})",
        R"({"data":{"invoices":[{"_id":"a","amountPaid":-1e400}]}})",
        R"({"data":{"invoices":[{"_id":"a",}]}})",
        R"({"data":{"invoices":[{"_id" "a"}]}})",
        R"({"data":{"invoices":[{"_id":"a"}]})",
        "{\"data\":{\"invoices\":[{\"_id\":\"a\"}],\"x\":" + deep + "}}",
    };
    for (const QByteArray &answer : answers) {
        // The trace is cut to 80 bytes, so the deep answer doesn't flood the output.
        SCOPED_TRACE(answer.left(80).toStdString());
        EXPECT_TRUE(sales::invoiceRowsFromAnswer(answer).isEmpty());
    }
}

} // namespace
