/*
 * Tests the deep-link helpers. deepLinkPath turns a URL with a leading scheme into an in-app path.
 * DeepLinkHandler emits navigate for a delivered link unless it repeats the link it last opened.
 * isOwnSchemeLink matches the scheme regardless of case.
 */
#include "shell/deeplink/DeepLink.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using tamarel::shell::deepLinkPath;
using tamarel::shell::DeepLinkHandler;

namespace {

struct LinkCase {
    const char *url;
    const char *path;
};

class DeepLinkPath : public testing::TestWithParam<LinkCase> {};

TEST_P(DeepLinkPath, ReplacesTheSchemeWithOneSlash)
{
    EXPECT_EQ(deepLinkPath(QString::fromUtf8(GetParam().url)), QString::fromUtf8(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeepLinkPath,
    testing::Values(LinkCase{"tamarel://Sales/Invoices", "/Sales/Invoices"}, LinkCase{"TAMAREL://Home", "/Home"},
                    LinkCase{"tamarel://Home", "/Home"}, LinkCase{"TaMaReL://Home", "/Home"},
                    LinkCase{"tamarel://invitations/accept?token=ab-c_9", "/invitations/accept?token=ab-c_9"},
                    LinkCase{"web+tamarel.x-1://Home", "/Home"},
                    // Only a leading scheme is replaced; a scheme must start with a letter.
                    LinkCase{"1abc://Home", "1abc://Home"}, LinkCase{"/Home", "/Home"},
                    LinkCase{"tamarel://a/tamarel://b", "/a/tamarel://b"}));

TEST(DeepLinkHandler, OpensALinkDeliveredTwiceOnce)
{
    DeepLinkHandler handler;
    QSignalSpy spy(&handler, &DeepLinkHandler::navigate);
    // From this list, only the first link is expected to open, so Home emits nothing here.
    handler.handle({QStringLiteral("tamarel://Sales/Invoices"), QStringLiteral("tamarel://Home")});
    handler.handle({QStringLiteral("tamarel://Sales/Invoices")}); // the same link again, as an event
    // An empty delivery emits nothing.
    handler.handle({});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/Sales/Invoices"));

    // Home differs from the last opened link, so it opens and becomes the link that later repeats
    // are compared against.
    handler.handle({QStringLiteral("tamarel://Home")});
    handler.handle({QStringLiteral("tamarel://Sales/Invoices")}); // not the last one: opens again
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("/Sales/Invoices"));
}

TEST(DeepLink, RecognisesOwnSchemeWithoutRegardToCase)
{
    using tamarel::shell::isOwnSchemeLink;
    const QString scheme = QStringLiteral("tamarel");
    EXPECT_TRUE(isOwnSchemeLink(QStringLiteral("TAMAREL://Home"), scheme));
    EXPECT_TRUE(isOwnSchemeLink(QStringLiteral("tamarel://Home"), scheme));
    EXPECT_FALSE(isOwnSchemeLink(QStringLiteral("--flag"), scheme));
    EXPECT_FALSE(isOwnSchemeLink(QStringLiteral("https://tamarel.ae"), scheme));
}

} // namespace
