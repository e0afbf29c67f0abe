/*
 * Gives the stock tests helpers that create items, warehouses and adjustments through the
 * service's HTTP routes, and checks that read the store directly with SQL to see whether stock and
 * books agree. Request helpers go through in() and return its reply, most of them after expecting
 * the creation status. The store helpers open the same database the server under test uses, chosen
 * by the backend the test is parameterised with. Tests call expectStockBooksAgree after their
 * changes, so every scenario ends on the same invariants.
 */
#pragma once

#include "support/BooksFixture.h"

#include "server/store/Database.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace tamarel::test {

// Books with stock: items, warehouses and adjustments on the real service, and
// the checks every change of stock must pass, read straight from the store.
class StockFixture : public BooksFixture {
protected:
    using Fils = std::int64_t;
    using Milli = std::int64_t;

    // Name and item code are always set from name and override any given in extra, so an item
    // named Cable gets the code SKU-Cable. Unit and type fall back to piece and goods only when
    // extra lacks them. A failed creation is only an EXPECT, so the test runs on with whatever id
    // the reply holds.
    std::string newItem(const std::string &name, QJsonObject extra = {})
    {
        extra.insert("name", QString::fromStdString(name));
        extra.insert("item_code", QString::fromStdString("SKU-" + name));
        for (const auto &[field, fallback] : {std::pair{"unit", "piece"}, std::pair{"type", "goods"}}) {
            if (!extra.contains(QLatin1String(field))) {
                extra.insert(QLatin1String(field), fallback);
            }
        }
        const auto reply = in("POST", "/api/stocks/additem", extra);
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.data("_id");
    }
    std::string newWarehouse(const std::string &name, bool isDefault = false)
    {
        const auto reply =
            in("POST", "/api/warehouses", {{"name", QString::fromStdString(name)}, {"isDefault", isDefault}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.data("_id");
    }
    // Type and quantity are sent as given, with the quantity as a string, and the reason defaults
    // to correction. The reply comes back unchecked so tests can assert refusals such as 422.
    Reply adjust(const std::string &itemId, const char *type, const char *quantity, QJsonObject extra = {})
    {
        extra.insert("itemId", QString::fromStdString(itemId));
        extra.insert("type", type);
        extra.insert("quantity", quantity);
        if (!extra.contains("reason")) {
            extra.insert("reason", "correction");
        }
        return in("POST", "/api/inventory/adjustments", extra);
    }
    QJsonObject item(const std::string &itemId) { return dataOf(in("GET", "/api/stocks/" + itemId)); }
    // ASSERT inside a void helper ends only this helper on failure; the calling test keeps running
    // unless it checks for a fatal failure.
    void allowNegativeStock(bool allowed)
    {
        const auto reply = in("PUT", "/api/org/settings", {{"allowNegativeStock", allowed}});
        ASSERT_EQ(reply.status, 200) << reply.body;
    }

    // Opens a second connection straight to the server's store, either the SQLite file in its data
    // directory or the Postgres URL, so tests can plant rows the HTTP routes would not create. It
    // returns whatever write returns.
    template <class Write> auto writeStore(Write &&write)
    {
        const auto location =
            GetParam() == Backend::Sqlite ? (server->dataDir() / "tamarel.db").string() : postgresUrl();
        const auto database = server::store::Database::open(location, 1);
        return database->write(std::forward<Write>(write));
    }

    // Debit minus credit of a system account, in fils.
    Fils accountBalance(const std::string &systemKey)
    {
        // COALESCE makes an account with no journal lines read as 0 rather than null; the test
        // figures elsewhere use fils, so 30.00 is 3000.
        return readStore([&](server::store::Session &s) {
            return s
                .query("SELECT COALESCE(SUM(l.debit_fils - l.credit_fils), 0) FROM journal_lines l "
                       "JOIN ledger_accounts a ON a.id = l.account_id WHERE a.org_id = ? AND a.system_key = ?",
                       {org, systemKey})
                .front()
                .integer(0);
        });
    }

    // What must hold after every change: kept balances equal the sums of the moves,
    // per item and warehouse and per item; the inventory account equals the stock's
    // value; nothing below zero unless allowed.
    void expectStockBooksAgree(bool negativeAllowed = false)
    {
        // Both maps skip zero entries. An item and warehouse whose moves net out, say +5 then -5,
        // therefore needs no balance row, and a zero balance row needs no moves.
        readStore([&](server::store::Session &s) {
            std::map<std::pair<std::string, std::string>, Milli> moved, kept;
            for (const auto &row : s.query("SELECT item_id, warehouse_id, SUM(quantity_milli) FROM stock_moves "
                                           "WHERE org_id = ? GROUP BY item_id, warehouse_id",
                                           {org})) {
                if (row.integer(2) != 0) {
                    moved[{row.text(0), row.text(1)}] = row.integer(2);
                }
            }
            for (const auto &row : s.query("SELECT item_id, warehouse_id, quantity_milli FROM stock_balances "
                                           "WHERE org_id = ? AND quantity_milli <> 0",
                                           {org})) {
                kept[{row.text(0), row.text(1)}] = row.integer(2);
                if (!negativeAllowed) {
                    EXPECT_GE(row.integer(2), 0) << "below zero: " << row.text(0) << " in " << row.text(1);
                }
            }
            // Comparing the whole maps catches a pair missing on either side as well as a
            // differing amount.
            EXPECT_EQ(kept, moved) << "per-warehouse balances differ from the moves";
            // Totals across the organisation: the quantity and value kept on stock_items must
            // equal the sums over stock_moves.
            const auto sums = s.query("SELECT COALESCE(SUM(quantity_milli), 0), COALESCE(SUM(value_fils), 0) "
                                      "FROM stock_moves WHERE org_id = ?",
                                      {org});
            const auto items = s.query("SELECT COALESCE(SUM(quantity_milli), 0), COALESCE(SUM(value_fils), 0) "
                                       "FROM stock_items WHERE org_id = ?",
                                       {org});
            EXPECT_EQ(items.front().integer(0), sums.front().integer(0));
            EXPECT_EQ(items.front().integer(1), sums.front().integer(1)) << "item values differ from the moves";
            return 0;
        });
        const auto valuation = readStore([&](server::store::Session &s) {
            return s.query("SELECT COALESCE(SUM(value_fils), 0) FROM stock_items WHERE org_id = ?", {org})
                .front()
                .integer(0);
        });
        // The inventory account must equal the total stock value, e.g. 7.5 units at 4.00 give 3000
        // fils on both sides.
        EXPECT_EQ(accountBalance("inventory"), valuation) << "the inventory account differs from the stock's value";
    }
};

} // namespace tamarel::test
