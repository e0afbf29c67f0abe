#include "support/BooksFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace tamarel::test;

// Many sockets of one organization: they are spread over the service's io
// threads, and each thread reaches its share a part at a time.
class RealtimeFanOut : public BooksFixture {};

TEST_P(RealtimeFanOut, EverySocketHearsABurstOfNoticesCompleteAndInOrder)
{
    // Enough sockets for each io thread to reach them in several parts.
    constexpr int kSockets = 200;
    std::vector<std::unique_ptr<WebSocketClient>> sockets;
    for (int i = 0; i < kSockets; ++i) {
        sockets.push_back(std::make_unique<WebSocketClient>(server->port(), alice.token));
        ASSERT_TRUE(sockets.back()->connected()) << "socket " << i;
    }

    // Issuing an invoice sends three notices at once, one right after the other.
    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    const auto issued = createInvoice({productLine("1", "100", "0", "fixed", 5)}, "unpaid",
                                      {{"customerId", QString::fromStdString(customer)}});
    ASSERT_EQ(issued.status, 201) << issued.body;

    const std::vector<std::string> expected{"customers_updated", "invoices_updated", "journal_entries_updated",
                                            "stocks_updated"};
    for (int i = 0; i < kSockets; ++i) {
        for (const auto &type : expected) {
            const auto message = sockets[i]->next();
            ASSERT_EQ(message.value("type").toString().toStdString(), type) << "socket " << i;
            EXPECT_EQ(message.value("orgId").toString().toStdString(), org);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RealtimeFanOut, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
