// What open orders hold of an item: approved sales orders commit what is not yet
// delivered, issued purchase orders request what is not yet received; drafts,
// unapproved and cancelled orders hold nothing.
#include "StockFixture.h"

#include <optional>
#include <tuple>
#include <vector>

namespace tamarel::test {
namespace {

// Builds sales and purchase orders through the service's own API, so each test checks stock
// figures that come from real stored orders rather than figures written directly.
class StockOrders : public StockFixture {
protected:
    // An order of `kind` for `lines` (item, quantity, already done), moved
    // through `statuses` one after the other.
    std::string order(const std::string &segment, const char *doneField,
                      const std::vector<std::tuple<std::string, const char *, const char *>> &lines,
                      const std::vector<const char *> &statuses)
    {
        // Every line gets the same name and a rate of 10; only the item, the quantity and the done
        // amount vary. The done amount goes under `doneField`, which is fulfilledQty for sales
        // orders and receivedQty for purchase orders.
        QJsonArray items;
        for (const auto &[itemId, quantity, done] : lines) {
            items.append(QJsonObject{{"itemId", QString::fromStdString(itemId)},
                                     {"name", "Line"},
                                     {"quantity", quantity},
                                     {"rate", "10"},
                                     {doneField, done}});
        }
        const auto created = in("POST", "/api/" + segment, {{"items", items}});
        EXPECT_EQ(created.status, 201) << created.body;
        const auto id = created.data("_id");
        // Statuses are applied in the order given. An empty list leaves the order as a draft.
        for (const auto *status : statuses) {
            // Approval is someone else's: an admin approves what Alice raised.
            const auto target = "/api/" + segment + "/" + id + "/status";
            // Only pending_approval is sent by the fixture's own account. Every later status,
            // including cancelled, is sent by the approver account.
            const auto moved = std::string(status) == "pending_approval"
                                   ? in("PATCH", target, {{"status", status}})
                                   : callIn(approver(), "PATCH", target, {{"status", status}});
            EXPECT_EQ(moved.status, 200) << status << ": " << moved.body;
        }
        return id;
    }
    // Joins the approver on first use and keeps it, so every order in one test is approved by the
    // same admin account.
    const Account &approver()
    {
        if (!m_approver) {
            m_approver = join("admin", "approver");
        }
        return *m_approver;
    }
    std::string salesOrder(const std::vector<std::tuple<std::string, const char *, const char *>> &lines,
                           const std::vector<const char *> &statuses)
    {
        return order("sales-orders", "fulfilledQty", lines, statuses);
    }
    std::string purchaseOrder(const std::vector<std::tuple<std::string, const char *, const char *>> &lines,
                              const std::vector<const char *> &statuses)
    {
        return order("purchase-orders", "receivedQty", lines, statuses);
    }
    // Searches the whole stock summary for the item's _id. If there is no match, it records a
    // non-fatal failure and returns an empty object, whose fields then read as 0.
    QJsonObject summaryLine(const std::string &itemId)
    {
        for (const auto &line : dataOf(in("GET", "/api/inventory/stock-summary")).value("items").toArray()) {
            if (line.toObject().value("_id").toString().toStdString() == itemId) {
                return line.toObject();
            }
        }
        ADD_FAILURE() << "no summary line for " << itemId;
        return {};
    }

private:
    // Empty until approver() is first called.
    std::optional<Account> m_approver;
};

// Committed for cable is (6 - 2) + 3 = 7. The draft (100), the unapproved order (50) and the
// cancelled order (40) add nothing. The order of 2 with 5 delivered adds 0, not -3. Requested is
// 10 - 4 = 6, and the unissued order of 30 is left out. Available is in hand minus committed: 20 -
// 7 = 13.
TEST_P(StockOrders, ApprovedSalesOrdersCommitAndIssuedPurchaseOrdersRequestWhatIsStillOpen)
{
    const auto cable = newItem("Cable", {{"quantity", "20"}, {"cost_price", "4"}});
    const auto spare = newItem("Spare", {{"quantity", "5"}, {"cost_price", "2"}});

    salesOrder({{cable, "6", "2"}, {spare, "1", "0"}}, {"pending_approval", "approved"});
    salesOrder({{cable, "3", "0"}}, {"pending_approval", "approved"});
    salesOrder({{cable, "100", "0"}}, {}); // a draft holds nothing
    salesOrder({{cable, "50", "0"}}, {"pending_approval"});
    salesOrder({{cable, "40", "0"}}, {"pending_approval", "approved", "cancelled"});
    salesOrder({{cable, "2", "5"}}, {"pending_approval", "approved"}); // over-delivered: nothing left
    purchaseOrder({{cable, "10", "4"}}, {"pending_approval", "issued"});
    purchaseOrder({{cable, "30", "0"}}, {"pending_approval"});

    const auto availability = dataOf(in("GET", "/api/stocks/" + cable + "/availability"));
    EXPECT_EQ(availability.value("inHand").toDouble(), 20);
    EXPECT_EQ(availability.value("committed").toDouble(), 7) << "4 left of 6, and 3";
    EXPECT_EQ(availability.value("available").toDouble(), 13);
    EXPECT_EQ(availability.value("requested").toDouble(), 6) << "10 ordered, 4 received";

    // The summary gives the same figures as the per-item availability endpoint, but names the
    // in-hand figure "quantity".
    const auto line = summaryLine(cable);
    EXPECT_EQ(line.value("quantity").toDouble(), 20);
    EXPECT_EQ(line.value("committed").toDouble(), 7);
    EXPECT_EQ(line.value("available").toDouble(), 13);
    EXPECT_EQ(line.value("requested").toDouble(), 6);
    // Spare has one approved line with nothing delivered: 1 is committed, and 5 - 1 = 4 is left
    // available.
    EXPECT_EQ(summaryLine(spare).value("committed").toDouble(), 1);
    EXPECT_EQ(summaryLine(spare).value("available").toDouble(), 4);

    expectStockBooksAgree();
}

// Two in hand and five committed give 2 - 5 = -3. The figure is not clamped at zero.
TEST_P(StockOrders, CommittingMoreThanIsHeldLeavesLessThanNothingAvailable)
{
    const auto valve = newItem("Valve", {{"quantity", "2"}, {"cost_price", "9"}});
    salesOrder({{valve, "5", "0"}}, {"pending_approval", "approved"});
    const auto availability = dataOf(in("GET", "/api/stocks/" + valve + "/availability"));
    EXPECT_EQ(availability.value("committed").toDouble(), 5);
    EXPECT_EQ(availability.value("available").toDouble(), -3) << "the shortfall shows, it is not hidden as 0";
    expectStockBooksAgree();
}

// Each test runs once on each backend and is named after it.
INSTANTIATE_TEST_SUITE_P(Backends, StockOrders, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
} // namespace tamarel::test
