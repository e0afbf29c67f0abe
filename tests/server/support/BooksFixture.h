/*
 * Test fixture, parameterized by backend, that drives the real service as alice. It adds
 * customers, items and invoices, and reads stock and journal entries. After each test that got as
 * far as starting a server, it opens its own connection to the store and checks the whole ledger.
 * The create helpers use EXPECT rather than ASSERT, so a failed create records a failure and
 * returns an empty id.
 */
#pragma once

#include "OrganizationFixture.h"

#include "server/ledger/LedgerCheck.h"
#include "server/store/Database.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tamarel::test {

// An organization with customers, items and invoices on the real service. After
// every test the whole ledger of the database must balance: each entry's debits
// equal its credits, and so do the sums over all entries.
class BooksFixture : public OrganizationFixture {
protected:
    // A read straight from the service's database, beside the service.
    template <class Read> auto readStore(Read &&read)
    {
        // On SQLite the store is the tamarel.db file in the server's data directory; otherwise it
        // is the Postgres URL.
        const auto location =
            GetParam() == Backend::Sqlite ? (server->dataDir() / "tamarel.db").string() : postgresUrl();
        // The database handle lives only for this call. Whatever `read` returns must not keep hold
        // of the session.
        const auto database = server::store::Database::open(location, 1);
        return database->read(std::forward<Read>(read));
    }

    void TearDown() override
    {
        // With no server, setup never started one and there is nothing to check.
        if (!server) {
            return;
        }
        // The check covers the whole database after the test's own calls, not just the entries
        // this test posted.
        const auto check = readStore([](server::store::Session &s) { return server::ledger::checkLedger(s); });
        EXPECT_EQ(check.debits, check.credits) << "the ledger's debits and credits differ";
        // Each unbalanced entry and wrong day is reported separately, and the remaining checks
        // still run.
        for (const auto &entry : check.unbalancedEntries) {
            ADD_FAILURE() << "unbalanced entry " << entry;
        }
        for (const auto &day : check.wrongDayTotals) {
            ADD_FAILURE() << "day totals differ from the lines: " << day;
        }
    }

    Reply in(const std::string &method, const std::string &target, const QJsonObject &body = {})
    {
        return callIn(alice, method, target, body);
    }
    static QJsonObject dataOf(const Reply &reply) { return reply.json.value("data").toObject(); }

    std::string addCustomer(const QJsonObject &fields)
    {
        const auto reply = in("POST", "/api/customers/addcustomers", fields);
        EXPECT_EQ(reply.status, 201) << reply.body;
        // data returns an empty string when "_id" is absent or not a string.
        return reply.data("_id");
    }
    std::string addItem(const std::string &name, double opening, const std::string &type = "goods")
    {
        // Numbers are sent as text, as the editor does; an opening of 12.5 becomes "12.5". The
        // selling price is always "100".
        const auto reply = in("POST", "/api/stocks/additem",
                              {{"name", QString::fromStdString(name)},
                               {"item_code", QString::fromStdString("SKU-" + name)},
                               {"unit", "piece"},
                               {"type", QString::fromStdString(type)},
                               {"quantity", QString::number(opening)},
                               {"selling_price", "100"}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.data("_id");
    }
    double onHand(const std::string &itemId)
    {
        // This is 0 when "quantity" is absent or is not a JSON number.
        return dataOf(in("GET", "/api/stocks/" + itemId)).value("quantity").toDouble();
    }

    // A product line as the editor sends it: typed text for the numbers.
    static QJsonObject productLine(const char *qty, const char *unitPrice, const char *discount,
                                   const char *discountType, double taxRate, const std::string &stockId = {})
    {
        // "_stock" is true only when a stock id is given, so lines without one are not tied to an
        // item.
        return {{"desc", "Line"},       {"stockId", QString::fromStdString(stockId)},
                {"qty", qty},           {"unitPrice", unitPrice},
                {"discount", discount}, {"discountType", discountType},
                {"taxRate", taxRate},   {"_stock", !stockId.empty()}};
    }
    static QJsonObject chargeLine(const char *desc, const char *qty, const char *unitPrice, double taxRate)
    {
        // Charge lines carry "_type" "expense" and no discount fields.
        return {{"desc", desc}, {"qty", qty}, {"unitPrice", unitPrice}, {"taxRate", taxRate}, {"_type", "expense"}};
    }
    Reply createInvoice(const QJsonArray &lines, const char *status = "draft", QJsonObject extra = {})
    {
        // lineItems and status replace any keys of the same name in `extra`.
        extra.insert("lineItems", lines);
        extra.insert("status", status);
        return in("POST", "/api/invoices", extra);
    }

    // The journal entries posted for an invoice and its void.
    QJsonArray entriesOf(const std::string &invoiceNumber)
    {
        QJsonArray found;
        // Entries are matched on "reference" equal to the invoice number, which picks up both the
        // posting and any void of that invoice.
        for (const auto &entry : dataOf(in("GET", "/api/journal-entries")).value("entries").toArray()) {
            if (entry.toObject().value("reference").toString().toStdString() == invoiceNumber) {
                found.append(entry);
            }
        }
        return found;
    }
    // Debit minus credit of one account code over the given entries.
    static double balanceOf(const QJsonArray &entries, const char *accountCode)
    {
        // A positive result is a net debit. A sale debiting 1180 on a code, then a void crediting
        // 1180, gives 0.
        double balance = 0;
        for (const auto &entry : entries) {
            for (const auto &line : entry.toObject().value("lines").toArray()) {
                const auto l = line.toObject();
                if (l.value("accountCode").toString() == accountCode) {
                    balance += l.value("debit").toDouble() - l.value("credit").toDouble();
                }
            }
        }
        return balance;
    }
};

} // namespace tamarel::test
