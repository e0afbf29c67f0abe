/*
 * Checks limits the service enforces on both backends. These cover a response header against
 * content sniffing, a maximum text length anywhere in a JSON body, a required customer name,
 * bounded widths in invoice numbering formats, and a realtime socket that closes once its session
 * token has expired. Requests go through the organization fixture as the signed-in user alice.
 */
#include "support/OrganizationFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tamarel::test;

// 86,400,000 milliseconds in one day.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

class ServiceLimits : public OrganizationFixture {
protected:
    Reply addCustomer(const QJsonObject &fields)
    {
        return callIn(alice, "POST", "/api/customers/addcustomers", fields);
    }
    // A string of length copies of 'a', used to sit exactly on or one past the text limit.
    static QString text(std::size_t length) { return QString(static_cast<qsizetype>(length), QLatin1Char('a')); }
};

TEST_P(ServiceLimits, AnswersAreNeverSniffedAsAnotherType)
{
    // Both a signed-in answer and the answer for an unknown path must carry the header.
    for (const auto &reply : {call(alice, "GET", "/api/organizations"), server->client().send("GET", "/api/nowhere")}) {
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << reply.status;
    }
}

// Every text of a body has a length limit, at any depth, named in the refusal.
TEST_P(ServiceLimits, ATextLongerThanTheLimitIsRefusedNamingItsField)
{
    // 20000 characters are accepted and 20001 refused, and the refusal's field names the offending
    // key.
    EXPECT_EQ(addCustomer({{"customerDisplayName", text(20000)}}).status, 201);
    const auto name = addCustomer({{"customerDisplayName", text(20001)}});
    EXPECT_EQ(name.status, 400);
    EXPECT_EQ(name.json.value("field").toString(), "customerDisplayName");

    // Nested texts are checked too, and the field is then a path: the first line item's desc is
    // reported as lineItems[0].desc.
    const QJsonArray lines{QJsonObject{{"desc", text(20001)}, {"qty", "1"}, {"unitPrice", "10"}}};
    const auto invoice = callIn(alice, "POST", "/api/invoices", {{"lineItems", lines}, {"status", "draft"}});
    EXPECT_EQ(invoice.status, 400);
    EXPECT_EQ(invoice.json.value("field").toString(), "lineItems[0].desc");
}

TEST_P(ServiceLimits, ACustomerHasAName)
{
    // A missing name, blanks only, a number instead of a string, and other fields without a name
    // are all refused on customerDisplayName.
    for (const auto &body : {QJsonObject{}, QJsonObject{{"customerDisplayName", "   "}},
                             QJsonObject{{"customerDisplayName", 7}}, QJsonObject{{"companyName", "Acme"}}}) {
        const auto refused = addCustomer(body);
        EXPECT_EQ(refused.status, 400) << refused.body;
        EXPECT_EQ(refused.json.value("field").toString(), "customerDisplayName");
    }
    const auto id = addCustomer({{"customerDisplayName", "Desert Rose"}}).data("_id");
    // Setting the name to an empty string on update is refused like a create without one.
    EXPECT_EQ(callIn(alice, "PUT", "/api/customers/" + id, {{"customerDisplayName", ""}}).status, 400);
    EXPECT_EQ(callIn(alice, "PUT", "/api/customers/" + id, {{"companyName", "Desert Rose LLC"}}).status, 200)
        << "a save that leaves the name alone keeps it";
}

TEST_P(ServiceLimits, NumberingFormatsKeepSaneWidths)
{
    const auto save = [&](const QJsonArray &segments) {
        return callIn(alice, "PUT", "/api/org/settings",
                      {{"numberingFormats", QJsonObject{{"invoice", QJsonObject{{"segments", segments}}}}}})
            .status;
    };
    const QJsonObject counter{{"type", "sequence"}, {"mode", "digit"}, {"digits", 4}, {"start", 1}};
    // The first four saves must be refused: a day width of a billion, a three-digit year, a
    // seven-digit sequence and a 41-character literal. A literal prefix with two-digit year and
    // month and a four-digit sequence is accepted.
    EXPECT_EQ(save({QJsonObject{{"type", "day"}, {"digits", 1000000000}}, counter}), 400);
    EXPECT_EQ(save({QJsonObject{{"type", "year"}, {"digits", 3}}, counter}), 400);
    EXPECT_EQ(save({QJsonObject{{"type", "sequence"}, {"mode", "digit"}, {"digits", 7}}}), 400);
    EXPECT_EQ(save({QJsonObject{{"type", "literal"}, {"value", text(41)}}, counter}), 400);
    EXPECT_EQ(save({QJsonObject{{"type", "literal"}, {"value", "INV-"}}, QJsonObject{{"type", "year"}, {"digits", 2}},
                    QJsonObject{{"type", "month"}, {"digits", 2}}, counter}),
              200);
}

// A realtime socket lives no longer than the session that opened it.
TEST_P(ServiceLimits, ASocketWhoseTokenExpiredIsClosed)
{
    WebSocketClient socket(server->port(), alice.token);
    ASSERT_TRUE(socket.connected());
    addCustomer({{"customerDisplayName", "Before"}});
    EXPECT_EQ(socket.next().value("type").toString(), "customers_updated");

    // Moves the server clock one millisecond past a day, after which the test expects alice's old
    // token to be expired. Alice signs in again so the next request succeeds, while the socket
    // opened with the old token must report nothing.
    server->clock().advance(kDayMs + 1);
    alice = signedInAgain(alice);
    ASSERT_EQ(addCustomer({{"customerDisplayName", "After"}}).status, 201);
    EXPECT_TRUE(socket.next().isEmpty()) << "closed, not told of the change";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceLimits, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &each) { return backendName(each.param); });

} // namespace
