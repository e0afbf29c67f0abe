/*
 * Drives invoices through their life over the HTTP API on both backends, checking after each step
 * the status, the journal entries booked under the invoice number, and the stock on hand. Drafts
 * book nothing; issuing books one entry and takes stock; voiding books a reversing entry and
 * returns the stock. Further tests cover version conflicts on save, the exchange rate a foreign
 * currency needs, numbering under concurrent creates, sending with a public link, proforma
 * finalizing and the overdue filter. Mail is checked by reading the files the server writes to its
 * outbox.
 */
#include "support/BooksFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace tamarel::test;

class InvoiceLifecycle : public BooksFixture {
protected:
    // Concatenates the text of every outbox file that holds a To line for the address, in
    // directory order, or returns empty if none does; directory_iterator throws if the outbox
    // directory does not exist.
    std::string mailTo(const std::string &address)
    {
        std::string all;
        for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "outbox")) {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            if (text.str().find("To: " + address) != std::string::npos) {
                all += text.str();
            }
        }
        return all;
    }
};

TEST_P(InvoiceLifecycle, IssuingBooksAndMovesStockVoidingReversesBoth)
{
    // The trlNumber custom field is expected back as the draft's billTo.trn.
    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"},
                                       {"custom_fields", QJsonObject{{"trlNumber", "100200300400500"}}}});
    const auto goods = addItem("Cable", 10);
    const auto service = addItem("Installation", 0, "service");
    // Three goods at 100 with 10% off and 5% VAT, a service at 200 with 0%, and a charge of 25 at
    // 5%: net 270 + 200 + 25 = 495, VAT 13.50 + 1.25 = 14.75.
    const QJsonArray lines{productLine("3", "100", "10", "percentage", 5, goods),
                           productLine("1", "200", "0", "fixed", 0, service),
                           chargeLine("Shipping Charges", "1", "25", 5)};

    const auto draft = createInvoice(lines, "draft", {{"customerId", QString::fromStdString(customer)}});
    ASSERT_EQ(draft.status, 201) << draft.body;
    const auto id = draft.data("_id");
    const auto number = draft.data("invoiceNumber");
    EXPECT_EQ(dataOf(draft).value("billTo").toObject().value("trn").toString(), "100200300400500");
    EXPECT_EQ(dataOf(draft).value("billTo").toObject().value("name").toString(), "Gulf Star Trading");
    EXPECT_TRUE(entriesOf(number).isEmpty()) << "a draft books nothing";
    EXPECT_EQ(onHand(goods), 10);

    const auto issued = in("PATCH", "/api/invoices/" + id + "/status", {{"status", "unpaid"}});
    ASSERT_EQ(issued.status, 200) << issued.body;
    EXPECT_EQ(issued.data("status"), "unpaid");
    EXPECT_EQ(issued.data("publicToken").size(), 64u) << "256 random bits, hex";
    // Issuing takes the three goods out of stock: 10 − 3 = 7.
    EXPECT_EQ(onHand(goods), 7);
    EXPECT_EQ(onHand(service), 0) << "services keep no stock";
    // 270 + 13.50 VAT, 200 at 0%, 25 + 1.25 VAT.
    const auto booked = entriesOf(number);
    ASSERT_EQ(booked.size(), 1);
    EXPECT_EQ(booked[0].toObject().value("refType").toString(), "invoice");
    // Debits count positive and credits negative: the 509.75 debit (495 + 14.75) is offset by 470
    // on the two product lines, 25 on the charge and 14.75 of VAT, so the entry sums to zero.
    EXPECT_DOUBLE_EQ(balanceOf(booked, "1100"), 509.75);
    EXPECT_DOUBLE_EQ(balanceOf(booked, "4000"), -470.0);
    EXPECT_DOUBLE_EQ(balanceOf(booked, "4100"), -25.0);
    EXPECT_DOUBLE_EQ(balanceOf(booked, "2100"), -14.75);
    EXPECT_DOUBLE_EQ(balanceOf(booked, "2110"), 0.0);
    // Once an invoice is issued, both a content edit and a second issue are refused.
    EXPECT_EQ(in("PUT", "/api/invoices/" + id, {{"notes", QJsonObject{{"customer", "late"}}}}).status, 422)
        << "an issued invoice is not edited";
    EXPECT_EQ(in("PATCH", "/api/invoices/" + id + "/status", {{"status", "unpaid"}}).status, 422);

    // Voiding books a second entry that cancels the first account by account, returns the goods to
    // 10, zeroes the balance due and drops the public token.
    const auto voided = in("PATCH", "/api/invoices/" + id + "/void", {{"reason", "Wrong customer"}});
    ASSERT_EQ(voided.status, 200) << voided.body;
    EXPECT_EQ(voided.data("status"), "void");
    EXPECT_EQ(voided.data("voidReason"), "Wrong customer");
    EXPECT_EQ(dataOf(voided).value("balanceDue").toDouble(), 0.0);
    EXPECT_FALSE(dataOf(voided).contains("publicToken")) << "a void invoice's link stops working";
    EXPECT_EQ(onHand(goods), 10);
    const auto all = entriesOf(number);
    ASSERT_EQ(all.size(), 2);
    for (const auto *code : {"1100", "4000", "4100", "2100"}) {
        EXPECT_DOUBLE_EQ(balanceOf(all, code), 0.0) << code;
    }
    // A void invoice cannot be voided again.
    EXPECT_EQ(in("PATCH", "/api/invoices/" + id + "/void", {}).status, 422);
    std::vector<std::string> history;
    for (const auto &entry : listOf(in("GET", "/api/invoices/" + id + "/history"))) {
        history.push_back(entry.toObject().value("action").toString().toStdString() + " " +
                          entry.toObject().value("note").toString().toStdString());
    }
    // Only the void carries a note, so the first two entries end in the joining space.
    EXPECT_EQ(history, (std::vector<std::string>{"Created ", "Issued ", "Voided Wrong customer"}));
}

TEST_P(InvoiceLifecycle, ADraftEditedAndIssuedInOneSave)
{
    const auto draft = createInvoice({productLine("1", "100", "0", "fixed", 5)});
    const auto id = draft.data("_id");
    // Two at 100 with 5% VAT: 200 + 10 = 210.
    const auto stale = in("PUT", "/api/invoices/" + id,
                          {{"version", 1}, {"lineItems", QJsonArray{productLine("2", "100", "0", "fixed", 5)}}});
    ASSERT_EQ(stale.status, 200) << stale.body;
    EXPECT_EQ(dataOf(stale).value("totals").toObject().value("grandTotal").toDouble(), 210.0);
    // The save above was accepted at version 1, so a second save that still quotes version 1 is a
    // conflict; the refused save must not issue anything or book an entry.
    EXPECT_EQ(in("PUT", "/api/invoices/" + id, {{"version", 1}, {"status", "unpaid"}}).status, 409);
    EXPECT_TRUE(entriesOf(draft.data("invoiceNumber")).isEmpty()) << "a refused save books nothing";
    // A save without a version is not held to one; it issues the draft and books the 210.
    const auto issued = in("PUT", "/api/invoices/" + id, {{"status", "unpaid"}});
    ASSERT_EQ(issued.status, 200) << issued.body;
    EXPECT_EQ(issued.data("status"), "unpaid");
    EXPECT_DOUBLE_EQ(balanceOf(entriesOf(draft.data("invoiceNumber")), "1100"), 210.0);
}

TEST_P(InvoiceLifecycle, ForeignCurrencyIsIssuedOnlyWithARate)
{
    const QJsonArray lines{productLine("1", "100", "0", "fixed", 5)};
    // QJsonValue() is null, so the first pass omits the rate and the second sends 0; both count as
    // no rate and are refused as incomplete (422), with a message naming the exchange rate.
    for (const auto &rate : {QJsonValue(), QJsonValue(0)}) {
        QJsonObject fields{{"currency", "USD"}};
        if (!rate.isNull()) {
            fields.insert("exchangeRate", rate);
        }
        const auto refused = createInvoice(lines, "unpaid", fields);
        EXPECT_EQ(refused.status, 422) << refused.body;
        EXPECT_NE(refused.message().find("exchange rate"), std::string::npos) << refused.message();
    }
    // A negative, textual, overlarge, boolean or over-precise rate is refused as unreadable (400)
    // with exchangeRate as the field, unlike a missing rate.
    for (const auto &unreadable :
         {QJsonValue(-3.67), QJsonValue("abc"), QJsonValue(1e308), QJsonValue(true), QJsonValue("3.123456789")}) {
        const auto refused = createInvoice(lines, "unpaid", {{"currency", "USD"}, {"exchangeRate", unreadable}});
        EXPECT_EQ(refused.status, 400) << refused.body;
        EXPECT_EQ(refused.json.value("field").toString(), "exchangeRate");
    }
    // A draft may be saved without a rate, but issuing it later is refused for the missing rate.
    const auto draft = createInvoice(lines, "draft", {{"currency", "USD"}});
    ASSERT_EQ(draft.status, 201) << "a draft may wait for its rate";
    EXPECT_EQ(in("PATCH", "/api/invoices/" + draft.data("_id") + "/status", {{"status", "unpaid"}}).status, 422);

    // Totals stay in USD: 100 + 5 = 105. Booking converts each figure: 100 × 3.6725 = 367.25 and 5
    // × 3.6725 = 18.3625, rounded to 18.36.
    const auto issued = createInvoice(lines, "unpaid", {{"currency", "USD"}, {"exchangeRate", 3.6725}});
    ASSERT_EQ(issued.status, 201) << issued.body;
    EXPECT_EQ(dataOf(issued).value("totals").toObject().value("grandTotal").toDouble(), 105.0)
        << "amounts stay in the document currency";
    const auto booked = entriesOf(issued.data("invoiceNumber"));
    EXPECT_DOUBLE_EQ(balanceOf(booked, "1100"), 385.61) << "367.25 + 18.36 VAT, in dirhams";
    EXPECT_DOUBLE_EQ(balanceOf(booked, "2100"), -18.36);
}

TEST_P(InvoiceLifecycle, ConcurrentCreatesNeverShareANumber)
{
    // Four threads each create eight invoices, alternating draft (even i) and unpaid (odd i); all
    // 32 must come back with distinct INV- numbers.
    constexpr int kThreads = 4;
    constexpr int kEach = 8;
    std::vector<std::vector<std::string>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes only its own vector, so the results need no lock; a refused create is
        // recorded as text that then fails the INV- prefix check.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const auto reply = createInvoice({productLine("1", "10", "0", "fixed", 5)}, i % 2 ? "unpaid" : "draft");
                numbers[t].push_back(reply.status == 201 ? reply.data("invoiceNumber") : "failed " + reply.body);
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    std::set<std::string> distinct;
    for (const auto &list : numbers) {
        for (const auto &number : list) {
            EXPECT_TRUE(number.starts_with("INV-")) << number;
            distinct.insert(number);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_P(InvoiceLifecycle, SendingIssuesADraftAndMailsItsPublicLink)
{
    const auto customer = addCustomer({{"customerDisplayName", "Desert Rose"}, {"customerEmail", "ap@desertrose.ae"}});
    const auto draft = createInvoice({productLine("1", "100", "0", "fixed", 5)}, "draft",
                                     {{"customerId", QString::fromStdString(customer)}});
    // With no toEmail in the body, the mail is checked at the customer's stored address; sending
    // the draft also issues it.
    const auto sent = in("POST", "/api/invoices/" + draft.data("_id") + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.data("status"), "unpaid");
    const auto mail = mailTo("ap@desertrose.ae");
    EXPECT_NE(mail.find(draft.data("invoiceNumber")), std::string::npos);
    EXPECT_NE(mail.find("/invoice/public/" + sent.data("publicToken")), std::string::npos);
    // A recipient holding a line break followed by another header line is refused.
    EXPECT_EQ(in("POST", "/api/invoices/" + draft.data("_id") + "/send", {{"toEmail", "a@b\r\nBcc: x@y"}}).status, 400);

    const auto first = sent.data("publicToken");
    // Reading the link returns the token already mailed; only POST makes a new token, and DELETE
    // removes it so the invoice shows none.
    const auto current = in("GET", "/api/invoices/" + draft.data("_id") + "/public-link");
    ASSERT_EQ(current.status, 200) << current.body;
    EXPECT_EQ(current.data("url"), "https://erp.example.ae/invoice/public/" + first) << "the link already mailed";
    const auto rotated = in("POST", "/api/invoices/" + draft.data("_id") + "/public-link");
    ASSERT_EQ(rotated.status, 200) << rotated.body;
    EXPECT_NE(rotated.data("publicToken"), first);
    EXPECT_EQ(in("DELETE", "/api/invoices/" + draft.data("_id") + "/public-link").status, 200);
    EXPECT_FALSE(dataOf(in("GET", "/api/invoices/" + draft.data("_id"))).contains("publicToken"));
}

TEST_P(InvoiceLifecycle, AProformaBooksNothingUntilFinalized)
{
    // A proforma created as unpaid still books nothing and draws a PRO- number.
    const auto proforma = createInvoice({productLine("2", "50", "0", "fixed", 5)}, "unpaid", {{"type", "proforma"}});
    ASSERT_EQ(proforma.status, 201) << proforma.body;
    EXPECT_TRUE(proforma.data("invoiceNumber").starts_with("PRO-")) << proforma.data("invoiceNumber");
    EXPECT_TRUE(entriesOf(proforma.data("invoiceNumber")).isEmpty());

    // Finalizing creates a separate invoice (201) under its own number, booking 2 × 50 + 5% = 105;
    // the proforma records that number and refuses a second finalize.
    const auto finalized = in("POST", "/api/invoices/" + proforma.data("_id") + "/finalize");
    ASSERT_EQ(finalized.status, 201) << finalized.body;
    EXPECT_EQ(finalized.data("status"), "unpaid");
    EXPECT_DOUBLE_EQ(balanceOf(entriesOf(finalized.data("invoiceNumber")), "1100"), 105.0);
    const auto marked = in("GET", "/api/invoices/" + proforma.data("_id"));
    EXPECT_EQ(marked.data("proformaConvertedToNumber"), finalized.data("invoiceNumber"));
    EXPECT_EQ(in("POST", "/api/invoices/" + proforma.data("_id") + "/finalize").status, 422);
}

TEST_P(InvoiceLifecycle, OpenInvoicesPastTheirDueDateListAsOverdue)
{
    const QJsonArray lines{productLine("1", "100", "0", "fixed", 5)};
    // Only the first invoice is open and past due: issued with Net 30, its due date falls thirty
    // days after its issue date. The second has current dates, and the draft is not open, so
    // neither of them is overdue.
    createInvoice(lines, "unpaid", {{"issueDate", "2025-01-01"}, {"paymentTerms", "Net 30"}});
    createInvoice(lines, "unpaid");
    createInvoice(lines, "draft", {{"issueDate", "2025-01-01"}});
    const auto overdue = dataOf(in("GET", "/api/invoices?status=overdue")).value("invoices").toArray();
    ASSERT_EQ(overdue.size(), 1);
    EXPECT_EQ(overdue[0].toObject().value("dueDate").toString(), "2025-01-31");
    // The unpaid filter returns only the second invoice, so an overdue invoice is not also listed
    // as unpaid.
    EXPECT_EQ(dataOf(in("GET", "/api/invoices?status=unpaid")).value("invoices").toArray().size(), 1);
    EXPECT_EQ(dataOf(in("GET", "/api/invoices?status=draft&limit=1")).value("invoices").toArray().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, InvoiceLifecycle, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
