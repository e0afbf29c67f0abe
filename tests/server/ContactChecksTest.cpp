/*
 * Checks the TRN and e-mail rules the service applies to customers and organizations, through
 * every route that accepts them: customer create and update, customer import, and the organization
 * update. Refused values must give status 400 with a message that names the field, and must leave
 * nothing stored. Accepted values with spaces or dashes come back as bare digits. Runs on both
 * database backends.
 */
#include "support/BooksFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

// What the service takes as a TRN and an e-mail, whichever way a customer or an
// organization arrives: the form's create and update, an import, the settings.
class ContactChecks : public BooksFixture {
protected:
    // Builds a business customer body with the given TRN and email; the other fields are fixed.
    static QJsonObject business(const QString &trn, const QString &email = {})
    {
        return {{"customerType", "business"},
                {"customerDisplayName", "Gulf Horizon"},
                {"companyName", "Gulf Horizon LLC"},
                {"trnNumber", trn},
                {"customerEmail", email}};
    }
};

TEST_P(ContactChecks, ACustomerSaveRefusesABadTrnOrEmailNamingTheFieldInWords)
{
    struct Case {
        QJsonObject body;
        std::string message;
    };
    // Each case pairs a body with the exact message expected. The last body has only a display
    // name of three spaces, which counts as empty.
    const std::vector<Case> refused{
        {business("12345ABC"), "TRN Number must be 15 digits"},
        {business("12345"), "TRN Number must be 15 digits"},
        {business(""), "TRN Number is required"},
        {business("N/A"), "TRN Number must be 15 digits"},
        {business("100234567890003", "accounts@gulfhorizon"), "Email Address must look like name@example.com"},
        {business("100234567890003", "not-an-email"), "Email Address must look like name@example.com"},
        {{{"customerDisplayName", "   "}}, "Customer display name is required"},
    };
    for (const auto &[body, message] : refused) {
        const auto reply = in("POST", "/api/customers/addcustomers", body);
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_EQ(reply.json.value("message").toString().toStdString(), message);
    }
    // None of the refused bodies created a customer.
    EXPECT_TRUE(listOf(in("GET", "/api/customers/getcustomers")).isEmpty());
}

TEST_P(ContactChecks, AGroupedTrnIsKeptAsDigitsAndAnIndividualNeedsNone)
{
    // The spaces in a grouped TRN are stripped, leaving the 15 digits.
    const auto id = addCustomer(business("100 2345 6789 0003", "accounts@gulfhorizon.ae"));
    EXPECT_EQ(dataOf(in("GET", "/api/customers/" + id)).value("trnNumber").toString(), "100234567890003");

    // An individual may be saved without a TRN and is stored with an empty one.
    const auto person = addCustomer({{"customerType", "individual"}, {"customerDisplayName", "Omar Saleh"}});
    EXPECT_EQ(dataOf(in("GET", "/api/customers/" + person)).value("trnNumber").toString(), "");

    // Updates are checked like creates: a blank TRN on a business, an empty display name and an
    // email with no dotted domain are all refused.
    const auto blanked = in("PUT", "/api/customers/" + id, business(""));
    EXPECT_EQ(blanked.status, 400) << "a business cannot lose its TRN";
    const auto renamed = in("PUT", "/api/customers/" + id, {{"customerDisplayName", ""}});
    EXPECT_EQ(renamed.json.value("message").toString(), "Customer display name is required");
    EXPECT_EQ(in("PUT", "/api/customers/" + id, {{"customerEmail", "accounts@gulfhorizon"}}).status, 400);
    // The refused update left the stored email as it was.
    EXPECT_EQ(dataOf(in("GET", "/api/customers/" + id)).value("customerEmail").toString(), "accounts@gulfhorizon.ae");
}

TEST_P(ContactChecks, AnImportRefusesTheRowsWithABadTrnOrEmail)
{
    // Dashes are stripped like spaces, so the first row imports. The short TRN and the email with
    // no dotted domain are refused, and the last row imports, which makes two.
    const QJsonArray rows{QJsonObject{{"customerDisplayName", "Al Noor"}, {"trnNumber", "100-2345-6789-0003"}},
                          QJsonObject{{"customerDisplayName", "Short"}, {"trnNumber", "12345"}},
                          QJsonObject{{"customerDisplayName", "No Domain"}, {"customerEmail", "a@alnoor"}},
                          QJsonObject{{"customerDisplayName", "Blue Dunes"}, {"customerEmail", "ap@bluedunes.ae"}}};
    const auto outcome = dataOf(in("POST", "/api/customers/import", {{"customers", rows}}));
    EXPECT_EQ(outcome.value("imported").toInt(), 2);
    const auto errors = outcome.value("errors").toArray();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].toObject().value("message").toString(), "TRN Number must be 15 digits");
    EXPECT_EQ(errors[1].toObject().value("message").toString(), "Email Address must look like name@example.com");
}

TEST_P(ContactChecks, AnOrganizationTrnIsFifteenDigitsOrNone)
{
    // Letters and too few digits are refused for an organization with the same message as for a
    // customer.
    for (const char *bad : {"12345ABC", "12345"}) {
        const auto reply = callIn(alice, "PUT", orgPath(), {{"trn", bad}});
        EXPECT_EQ(reply.status, 400) << bad;
        EXPECT_EQ(reply.json.value("message").toString(), "TRN Number must be 15 digits");
    }
    // The dashed TRN comes back as 15 bare digits.
    EXPECT_EQ(callIn(alice, "PUT", orgPath(), {{"trn", "100-2345-6789-0003"}}).data("trn"), "100234567890003");
    // Unlike a business customer, an organization may clear its TRN.
    EXPECT_EQ(callIn(alice, "PUT", orgPath(), {{"trn", ""}}).status, 200);
    EXPECT_EQ(callIn(alice, "PUT", orgPath(), {{"name", " "}}).json.value("message").toString(), "Name is required");
}

INSTANTIATE_TEST_SUITE_P(Backends, ContactChecks, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
