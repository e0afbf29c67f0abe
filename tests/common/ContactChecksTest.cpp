/*
 * Checks the contact-field helpers. trnDigits turns a typed TRN into exactly fifteen digits or
 * gives nothing, groupedTrn prints the digits in groups, and isEmailAddress applies a shape check
 * to addresses.
 */
#include "common/checks/ContactChecks.h"

#include <gtest/gtest.h>

namespace tamarel::checks {
namespace {

struct TrnCase {
    const char *typed;
    // A null digits pointer means trnDigits must give an empty result.
    const char *digits; // nullptr: refused
};

class TrnTyping : public ::testing::TestWithParam<TrnCase> {};

TEST_P(TrnTyping, KeepsFifteenDigitsAndRefusesTheRest)
{
    const auto &[typed, digits] = GetParam();
    const auto kept = trnDigits(QString::fromUtf8(typed));
    if (!digits) {
        EXPECT_FALSE(kept) << typed;
        return;
    }
    ASSERT_TRUE(kept) << typed;
    EXPECT_EQ(*kept, QString::fromLatin1(digits));
}

// Single spaces or hyphens between groups are dropped, but a doubled space, a leading hyphen,
// sixteen digits and non-ASCII digits are all refused.
INSTANTIATE_TEST_SUITE_P(
    Typed, TrnTyping,
    ::testing::Values(TrnCase{"100234567890003", "100234567890003"}, TrnCase{" 100 2345 6789 0003 ", "100234567890003"},
                      TrnCase{"100-2345-6789-0003", "100234567890003"}, TrnCase{"12345ABC", nullptr},
                      TrnCase{"12345", nullptr}, TrnCase{"N/A", nullptr}, TrnCase{"", nullptr},
                      TrnCase{"1002345678900031", nullptr}, TrnCase{"100  2345 6789 0003", nullptr},
                      TrnCase{"-100234567890003", nullptr}, TrnCase{"١٠٠٢٣٤٥٦٧٨٩٠٠٠٣", nullptr}));

TEST(TrnTyping, ReadsBackInGroups)
{
    EXPECT_EQ(groupedTrn(QStringLiteral("100234567890003")), QStringLiteral("100 2345 6789 0003"));
    // A grouped TRN reads back to the same fifteen digits, so the display form round-trips.
    EXPECT_EQ(*trnDigits(groupedTrn(QStringLiteral("100234567890003"))), QStringLiteral("100234567890003"));
}

TEST(EmailAddresses, NeedALocalPartAnAtAndADottedDomain)
{
    for (const char *good : {"accounts@gulfhorizon.ae", "a.b+c@mail.gulf-horizon.co.ae", "x@y.io"})
        EXPECT_TRUE(isEmailAddress(QString::fromLatin1(good))) << good;
    // The rejects cover a missing or doubled @, a space, an empty label, a trailing dot, a doubled
    // dot and a label that starts with a hyphen.
    for (const char *bad : {"accounts@gulfhorizon", "not-an-email", "@gulfhorizon.ae", "a@@b.ae", "a@b@c.ae",
                            "a b@c.ae", "a@.ae", "a@b.", "a@b..ae", "a@-b.ae", ""})
        EXPECT_FALSE(isEmailAddress(QString::fromLatin1(bad))) << bad;
}

} // namespace
} // namespace tamarel::checks
