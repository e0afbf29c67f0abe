/*
 * Tests UpdateFeedModel and its UpdateFeedBanner against a feed JSON served by a loopback server,
 * with a MemoryStore holding the dismissed version. Each banner is built and then waited on until
 * its model emits decided. The cases cover which feed answers show a banner and with what text,
 * and that a dismissed version stays hidden while a newer one shows. They also check that the
 * request asks for no caching and which download address the model takes from the feed.
 */
#include "support/LoopbackHttpServer.h"
#include "core/storage/KeyValueStore.h"
#include "shell/update/UpdateFeedBanner.h"
#include "shell/update/UpdateFeedModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tamarel::shell;
using tamarel::core::MemoryStore;

namespace {

// The product site's feed on a loopback server, and the client's storage.
class UpdateFeed : public testing::Test {
protected:
    void publish(const QJsonObject &feed)
    {
        // A later publish in the same test is expected to replace this answer for the path, as the
        // dismissal test relies on.
        site.serve("/downloads/latest.json", {200, QJsonDocument(feed).toJson(), true, {}});
    }

    // A banner as the main layout makes it, once its feed has been read.
    std::unique_ptr<UpdateFeedBanner> mountBanner()
    {
        auto banner =
            std::make_unique<UpdateFeedBanner>(new UpdateFeedModel(site.url("/"), QStringLiteral("1.0.16"), store));
        QSignalSpy decided(&banner->model(), &UpdateFeedModel::decided);
        // decided is expected to come after the spy is connected, once the feed has been read.
        EXPECT_TRUE(decided.wait(60000));
        return banner;
    }

    static QString text(UpdateFeedBanner &banner)
    {
        QStringList texts;
        for (const QLabel *label : banner.findChildren<QLabel *>())
            texts << label->text();
        return texts.join(QLatin1Char('|'));
    }

    LoopbackHttpServer site;
    MemoryStore store;
};

struct FeedCase {
    const char *name;
    const char *feed; // nullptr: the site answers 404
    const char *dismissed;
    const char *shown; // nullptr: no banner
};

class UpdateFeedAnswer : public UpdateFeed, public testing::WithParamInterface<FeedCase> {};

TEST_P(UpdateFeedAnswer, DecidesTheBanner)
{
    const FeedCase &c = GetParam();
    if (c.feed)
        site.serve("/downloads/latest.json", {200, c.feed, true, {}});
    if (c.dismissed)
        store.set(QString::fromLatin1(UpdateFeedModel::dismissedKey), QString::fromLatin1(c.dismissed));

    auto banner = mountBanner();

    EXPECT_EQ(banner->isVisibleTo(nullptr), c.shown != nullptr);
    if (c.shown) {
        EXPECT_EQ(text(*banner), QString::fromUtf8(c.shown));
    }
    ASSERT_FALSE(site.requests().isEmpty());
    // Checked on the first request of each case, including those that end with a 404 or a body
    // that is not JSON.
    EXPECT_EQ(site.requests().first().headers.value("cache-control"), QByteArray("no-cache"));
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, UpdateFeedAnswer,
    testing::Values(
        FeedCase{"RunningVersion", R"({"version":"1.0.16","notes":"x"})", nullptr, nullptr},
        FeedCase{"SameVersionLonger", R"({"version":"1.0.16.0"})", nullptr, nullptr},
        FeedCase{"Older", R"({"version":"1.0.9"})", nullptr, nullptr},
        FeedCase{"Newer", R"({"version":"1.0.17","notes":"Faster reports"})", nullptr,
                 "Update available|Tamarel v1.0.17 is out — Faster reports"},
        FeedCase{"NewerWithoutNotes", R"({"version":"1.1"})", nullptr, "Update available|Tamarel v1.1 is out"},
        FeedCase{"DismissedVersion", R"({"version":"1.0.17"})", "1.0.17", nullptr},
        FeedCase{"NewerThanDismissed", R"({"version":"1.0.18"})", "1.0.17", "Update available|Tamarel v1.0.18 is out"},
        FeedCase{"NoVersion", R"({"notes":"soon"})", nullptr, nullptr}, FeedCase{"NotJson", "<html>", nullptr, nullptr},
        FeedCase{"Missing", nullptr, nullptr, nullptr}),
    [](const testing::TestParamInfo<FeedCase> &p) { return std::string(p.param.name); });

TEST_F(UpdateFeed, DismissingHidesThatVersionForGoodButNotTheNextOne)
{
    publish({{QStringLiteral("version"), QStringLiteral("1.0.17")}});
    auto first = mountBanner();
    ASSERT_TRUE(first->isVisibleTo(nullptr));
    // Starts from the first direct child button, then prefers any descendant whose text is the
    // close sign. The accessible name check confirms that the right button was found.
    QPushButton *dismiss = first->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (QPushButton *candidate : first->findChildren<QPushButton *>()) {
        if (candidate->text() == QStringLiteral("×"))
            dismiss = candidate;
    }
    ASSERT_EQ(dismiss->accessibleName(), QStringLiteral("×"));
    dismiss->click();
    EXPECT_FALSE(first->isVisibleTo(nullptr));
    // The dismissal is kept in the store, which later models read, so the next banner for 1.0.17
    // stays hidden.
    EXPECT_EQ(store.get(QString::fromLatin1(UpdateFeedModel::dismissedKey)), QStringLiteral("1.0.17"));

    EXPECT_FALSE(mountBanner()->isVisibleTo(nullptr));

    publish({{QStringLiteral("version"), QStringLiteral("1.0.18")}});
    EXPECT_TRUE(mountBanner()->isVisibleTo(nullptr));
}

struct LinkCase {
    const char *name;
    const char *url; // nullptr: the feed names none
    const char *opens;
};

class UpdateFeedLink : public UpdateFeed, public testing::WithParamInterface<LinkCase> {};

TEST_P(UpdateFeedLink, OpensAWebPageOfTheSite)
{
    QJsonObject feed{{QStringLiteral("version"), QStringLiteral("1.0.17")}};
    if (GetParam().url)
        feed.insert(QStringLiteral("url"), QString::fromLatin1(GetParam().url));
    publish(feed);
    auto banner = mountBanner();
    // SITE in the expected text is replaced with the server's root address before comparing.
    const QString expected =
        QString::fromLatin1(GetParam().opens).replace(QStringLiteral("SITE"), site.url("").toString());
    EXPECT_EQ(banner->model().downloadUrl().toString(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, UpdateFeedLink,
    testing::Values(LinkCase{"Default", nullptr, "SITE/download"},
                    LinkCase{"SitePath", "/download/linux?v=1.0.17", "SITE/download/linux?v=1.0.17"},
                    LinkCase{"Absolute", "https://cdn.tamarel.ae/tamarel", "https://cdn.tamarel.ae/tamarel"},
                    LinkCase{"NotAWebPage", "file:///etc/passwd", "SITE/download"},
                    LinkCase{"Script", "javascript:alert(1)", "SITE/download"}),
    [](const testing::TestParamInfo<LinkCase> &p) { return std::string(p.param.name); });

} // namespace
