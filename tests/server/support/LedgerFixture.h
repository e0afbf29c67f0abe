#pragma once

#include "BooksFixture.h"

#include "common/money/Fils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tamarel::test {

// The books of one organization through the real service: its accounts by code,
// manual entries, and figures read back in fils. After every test the day totals
// the statements read must equal the journal lines they stand for.
class LedgerFixture : public BooksFixture {
protected:
    void TearDown() override
    {
        if (server) {
            const auto check =
                database()->read([](server::store::Session &s) { return server::ledger::checkLedger(s); });
            for (const auto &wrong : check.wrongDayTotals) {
                ADD_FAILURE() << "day totals differ from the lines: " << wrong;
            }
        }
        BooksFixture::TearDown();
    }

    std::unique_ptr<server::store::Database> database()
    {
        const auto location =
            GetParam() == Backend::Sqlite ? (server->dataDir() / "tamarel.db").string() : postgresUrl();
        return server::store::Database::open(location, 1);
    }

    // The organization's accounts by code (the chart is seeded on first use).
    std::map<std::string, QJsonObject> accountsByCode()
    {
        std::map<std::string, QJsonObject> byCode;
        for (const auto &account : dataOf(in("GET", "/api/accounts/")).value("accounts").toArray()) {
            byCode[account.toObject().value("accountCode").toString().toStdString()] = account.toObject();
        }
        return byCode;
    }
    QString accountId(const std::string &code)
    {
        const auto accounts = accountsByCode();
        const auto found = accounts.find(code);
        EXPECT_NE(found, accounts.end()) << "no account " << code;
        return found == accounts.end() ? QString() : found->second.value("_id").toString();
    }

    // A line of an entry on the account with `code`: a debit above zero, or a credit.
    QJsonObject line(const std::string &code, const char *debit, const char *credit)
    {
        return {{"accountId", accountId(code)}, {"debit", debit}, {"credit", credit}};
    }
    Reply postEntry(const char *date, const QJsonArray &lines, const char *description = "Entry")
    {
        return in("POST", "/api/journal-entries/", {{"date", date}, {"description", description}, {"lines", lines}});
    }

    std::string addAccount(const char *code, const char *name, const char *type, const char *subType = "")
    {
        const auto reply =
            in("POST", "/api/accounts/",
               {{"accountCode", code}, {"accountName", name}, {"accountType", type}, {"subType", subType}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.data("_id");
    }

    // A vendor of the organization, as the purchase side will keep it.
    std::string addVendor(const std::string &name)
    {
        const std::string id = org + "-vendor-" + name;
        database()->write([&](server::store::Session &s) {
            s.execute("INSERT INTO documents (id, org_id, kind, version, body, created_at, updated_at) "
                      "VALUES (?, ?, 'vendor', 1, ?, 0, 0)",
                      {id, org, "{\"name\":\"" + name + "\"}"});
        });
        return id;
    }

    static money::Fils fils(const QJsonValue &amount) { return money::toFils(amount.toDouble()); }
    static std::string text(const QJsonValue &value) { return value.toString().toStdString(); }
};

} // namespace tamarel::test
