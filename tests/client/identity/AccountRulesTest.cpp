// The rules the account screens check before calling the service, and where a
// finished sign-in is allowed to go.
#include "identity/account/FormChecks.h"
#include "identity/account/PasswordRules.h"
#include "identity/account/RedirectTarget.h"
#include "identity/invitation/InvitationModel.h"
#include "identity/profile/ProfileModel.h"

#include <gtest/gtest.h>

using namespace tamarel::identity;

namespace {

// One password and the expected result of each of the five rules, in the order passwordRules
// returns them.
struct PasswordCase {
    const char *password;
    std::array<bool, 5> met; // length, upper, lower, digit, symbol
};

class PasswordRulesTable : public testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordRulesTable, EachRuleIsCheckedOnItsOwn)
{
    // Each rule is compared on its own; then meetsPasswordRules must equal the AND of all five,
    // e.g. "Ab1!x" fails only the length rule, so its overall result is false.
    const auto rules = passwordRules(QString::fromUtf8(GetParam().password));
    ASSERT_EQ(rules.size(), 5);
    bool all = true;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rules[i].met, GetParam().met[i]) << rules[i].text.toStdString();
        all = all && GetParam().met[i];
    }
    EXPECT_EQ(meetsPasswordRules(QString::fromUtf8(GetParam().password)), all);
}

// "Ab1!x" (5 characters) against "Abc1!x" (6) pins the length limit at six. Most of the other
// cases break exactly one rule.
INSTANTIATE_TEST_SUITE_P(Passwords, PasswordRulesTable,
                         testing::Values(PasswordCase{"", {false, false, false, false, false}},
                                         PasswordCase{"Ab1!x", {false, true, true, true, true}},
                                         PasswordCase{"Abc1!x", {true, true, true, true, true}},
                                         PasswordCase{"abcdef1!", {true, false, true, true, true}},
                                         PasswordCase{"ABCDEF1!", {true, true, false, true, true}},
                                         PasswordCase{"Abcdef!!", {true, true, true, false, true}},
                                         PasswordCase{"Abcdef12", {true, true, true, true, false}},
                                         // A space and a non-ASCII letter are symbols; "É" is no A-Z letter.
                                         PasswordCase{"abc 12É", {true, false, true, true, true}},
                                         PasswordCase{"Ünïcode9", {true, false, true, true, true}}));

// Even an empty password yields all five rules, each with its text.
TEST(PasswordRules, TextsInOrder)
{
    QStringList texts;
    for (const auto &rule : passwordRules({}))
        texts << rule.text;
    EXPECT_EQ(texts, (QStringList{"At least 6 characters", "One uppercase letter (A-Z)", "One lowercase letter (a-z)",
                                  "One number (0-9)", "One symbol (!@#$ etc.)"}));
}

class EmailTable : public testing::TestWithParam<std::pair<const char *, bool>> {};

TEST_P(EmailTable, UserAtExampleDotComWithoutSpaces)
{
    // The cases require one @, a non-empty part before it, no spaces, and a dot in the domain with
    // something after it.
    EXPECT_EQ(isEmailShaped(QString::fromUtf8(GetParam().first)), GetParam().second) << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(Emails, EmailTable,
                         testing::Values(std::pair{"amira@alnoor.ae", true}, std::pair{"a.b+c@mail.co.uk", true},
                                         std::pair{"amira@alnoor", false}, std::pair{"amira alnoor@x.ae", false},
                                         std::pair{"@alnoor.ae", false}, std::pair{"amira@@alnoor.ae", false},
                                         std::pair{"amira@alnoor.", false}, std::pair{"", false}));

class CodeDigitsTable : public testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(CodeDigitsTable, DigitsOnlyAndAtMostSix)
{
    // Only ASCII digits are kept, in order, and cut to six: " 12 34 56 78" gives "123456".
    // Non-ASCII digits give an empty result.
    EXPECT_EQ(codeDigits(QString::fromUtf8(GetParam().first)), QString::fromUtf8(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeDigitsTable,
                         testing::Values(std::pair{"123456", "123456"}, std::pair{"12a3b4", "1234"},
                                         std::pair{"1234567", "123456"}, std::pair{" 12 34 56 78", "123456"},
                                         std::pair{"٣٤٥", ""}, std::pair{"abc", ""}));

class RedirectTable : public testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(RedirectTable, OnlyPathsInsideTheProgramAreFollowed)
{
    // The redirect query parameter is decoded once and followed only as a plain in-app path
    // starting with a single slash; anything else, including an empty value, gives /Home.
    EXPECT_EQ(redirectTarget(QString::fromUtf8(GetParam().first)), QString::fromUtf8(GetParam().second))
        << GetParam().first;
}

// Rejected: full URLs, other schemes, a leading double slash or backslash, a path still holding
// %2F after one decoding, a relative name, "..", and spaces or line breaks inside the path.
INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectTable,
    testing::Values(std::pair{"/", "/Home"}, std::pair{"/?redirect=%2FSales%2FInvoices", "/Sales/Invoices"},
                    std::pair{"/?redirect=%2Finvitations%2Faccept%3Ftoken%3Dabc123",
                              "/invitations/accept?token=abc123"},
                    std::pair{"/?redirect=%2Fprofile", "/profile"}, std::pair{"/?redirect=", "/Home"},
                    std::pair{"/?redirect=https%3A%2F%2Fevil.example", "/Home"},
                    std::pair{"/?redirect=%2F%2Fevil.example%2Fx", "/Home"},
                    std::pair{"/?redirect=%2F%5Cevil.example", "/Home"},
                    std::pair{"/?redirect=%2F%252F%252Fevil.example", "/Home"},
                    std::pair{"/?redirect=javascript%3Aalert(1)", "/Home"}, std::pair{"/?redirect=Home", "/Home"},
                    std::pair{"/?redirect=%2F..%2Fetc", "/Home"}, std::pair{"/?redirect=%2FHome%20x", "/Home"},
                    std::pair{"/?redirect=tamarel%3A%2F%2Finvitations%2Faccept", "/Home"},
                    std::pair{"/?redirect=%2FHome%0D%0AX", "/Home"}));

TEST(RedirectQuery, CarriesOnlyInAppPathsEncoded)
{
    // redirectQuery works the other way: it percent-encodes an in-app path after "?redirect=" and
    // returns empty for a path with a space or for an outside URL.
    EXPECT_EQ(redirectQuery(QStringLiteral("/invitations/accept?token=a b")), QString());
    EXPECT_EQ(redirectQuery(QStringLiteral("/invitations/accept?token=ab")),
              QStringLiteral("?redirect=%2Finvitations%2Faccept%3Ftoken%3Dab"));
    EXPECT_EQ(redirectQuery(QStringLiteral("https://evil.example")), QString());
}

TEST(InvitationRoles, KnownRolesLabelledOthersAsTheirKey)
{
    EXPECT_EQ(InvitationModel::roleLabel(QStringLiteral("owner")), QStringLiteral("Owner"));
    EXPECT_EQ(InvitationModel::roleLabel(QStringLiteral("viewer")), QStringLiteral("Viewer"));
    // Unknown role keys come back unchanged, not turned into labels.
    EXPECT_EQ(InvitationModel::roleLabel(QStringLiteral("sales_rep")), QStringLiteral("sales_rep"));
}

class DeviceNames : public testing::TestWithParam<std::pair<QString, QString>> {};

TEST_P(DeviceNames, ShownName)
{
    // deviceName itself returns the shown name. The cases show that mobile markers match in any
    // case and win over Macintosh, that names longer than 48 characters are cut to 48 plus an
    // ellipsis, and that an empty string is an unknown device.
    EXPECT_EQ(ProfileModel::deviceName(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceNames,
    testing::Values(std::pair{QStringLiteral("Mozilla/5.0 (iPhone; CPU OS 17)"), QStringLiteral("Mobile device")},
                    std::pair{QStringLiteral("Tamarel/1.0 (ANDROID 14; Macintosh)"), QStringLiteral("Mobile device")},
                    std::pair{QStringLiteral("Tamarel/1.0 (Macintosh; Intel Mac OS X)"), QStringLiteral("Mac")},
                    std::pair{QStringLiteral("Tamarel/1.0 (Windows NT 10.0)"), QStringLiteral("Windows PC")},
                    std::pair{QString(60, u'x'), QString(48, u'x') + QStringLiteral("…")},
                    std::pair{QString(48, u'y'), QString(48, u'y')},
                    std::pair{QString(), QStringLiteral("Unknown device")}));

TEST(ProfileTexts, RoleAndAddedDate)
{
    // roleText gives Member for an empty role and otherwise only capitalises the first letter.
    // addedText writes the day without a leading zero and a short month name, and gives empty for
    // text it cannot parse.
    EXPECT_EQ(ProfileModel::roleText(QString()), QStringLiteral("Member"));
    EXPECT_EQ(ProfileModel::roleText(QStringLiteral("sales_rep")), QStringLiteral("Sales_rep"));
    EXPECT_EQ(ProfileModel::addedText(QStringLiteral("2025-03-05")), QStringLiteral("Added 5 Mar 2025"));
    EXPECT_EQ(ProfileModel::addedText(QStringLiteral("not a date")), QString());
}

} // namespace
