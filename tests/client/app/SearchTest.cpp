/*
 * Tests SearchModel with a ManualClock and a fetch that holds each call, so time moves only when a
 * case advances it and answers arrive in whatever order the case chooses. Also tested are the
 * labels and targets of search result kinds, the bell's badge and age text, notification targets
 * and tones, and TourStore's saved list in a MemoryStore.
 */
#include "app/notifications/NotificationRules.h"
#include "app/search/SearchModel.h"
#include "app/tour/TourStore.h"
#include "client/core/ManualClock.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tamarel::app;

namespace {

// The service's side of the search: each call is held until the test answers it.
struct HeldSearches {
    struct Call {
        QString query;
        std::function<void(std::optional<QJsonArray>)> done;
    };
    QList<Call> calls;

    // The returned callback records each query together with its completion, so a case can answer
    // calls later, out of order or not at all. It captures this, so the HeldSearches must outlive
    // the model.
    SearchModel::Fetch fetch()
    {
        return [this](const QString &query, std::function<void(std::optional<QJsonArray>)> done) {
            calls << Call{query, std::move(done)};
        };
    }
};

// Builds rows from type and title, with the id "id-" plus the title; {"invoice", "INV-7"} gets
// "id-INV-7", which shows up in the opened path below.
QJsonArray results(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    QJsonArray out;
    for (const auto &[type, title] : rows)
        out.append(QJsonObject{{"type", type}, {"id", QStringLiteral("id-") + title}, {"title", title}});
    return out;
}

class Search : public testing::Test {
protected:
    ManualClock m_clock;
    HeldSearches m_service;
    // m_clock and m_service are declared before m_model, so they are built before it and destroyed
    // after it.
    SearchModel m_model{m_service.fetch(), m_clock.schedule()};
};

// " a " counts as fewer than two characters, so nothing is fetched and loading stays false. "ab"
// sets loading at once. Typing "abc" 200 ms later restarts the 250 ms pause, so no call goes out
// until 250 ms after the last change, and that call carries "abc".
TEST_F(Search, WaitsForAPauseInTypingAndNeedsTwoCharacters)
{
    m_model.setText(QStringLiteral(" a "));
    m_clock.advance(1000);
    EXPECT_TRUE(m_service.calls.isEmpty());
    EXPECT_FALSE(m_model.loading());

    m_model.setText(QStringLiteral("ab"));
    EXPECT_TRUE(m_model.loading());
    m_clock.advance(200);
    m_model.setText(QStringLiteral("abc"));
    m_clock.advance(249);
    EXPECT_TRUE(m_service.calls.isEmpty());
    m_clock.advance(1);
    ASSERT_EQ(m_service.calls.size(), 1);
    EXPECT_EQ(m_service.calls[0].query, QStringLiteral("abc"));
}

// Both queries go out. The "abc" answer arrives first, and the later answer for "ab" is dropped
// because it is not for the newest query, which leaves the single invoice row.
TEST_F(Search, ASlowAnswerForAnEarlierQueryIsIgnored)
{
    m_model.setText(QStringLiteral("ab"));
    m_clock.advance(250);
    m_model.setText(QStringLiteral("abc"));
    m_clock.advance(250);
    ASSERT_EQ(m_service.calls.size(), 2);
    m_service.calls[1].done(results({{"invoice", "INV-2"}}));
    m_service.calls[0].done(results({{"customer", "Gulf"}, {"vendor", "Gulf Steel"}}));
    ASSERT_EQ(m_model.results().size(), 1);
    EXPECT_EQ(m_model.results()[0].title, QStringLiteral("INV-2"));
    EXPECT_TRUE(m_model.isOpen());
    EXPECT_FALSE(m_model.loading());
}

// Dropping below two characters means the late answer for "ab" is ignored and the list stays
// closed.
TEST_F(Search, ClearingBelowTwoCharactersDropsAnAnswerStillUnderWay)
{
    m_model.setText(QStringLiteral("ab"));
    m_clock.advance(250);
    m_model.setText(QStringLiteral("a"));
    m_service.calls[0].done(results({{"customer", "Gulf"}}));
    EXPECT_TRUE(m_model.results().isEmpty());
    EXPECT_FALSE(m_model.isOpen());
}

// With nothing highlighted, chosenRow falls back to 0, so Enter opens the first row. Up from -1
// wraps to row 2, Down from row 2 wraps to row 0, and one more Down reaches row 1, INV-7. Opening
// it returns the invoice's print path and clears and closes the list.
TEST_F(Search, KeysWrapAroundAndEnterOpensTheHighlightedOrTheFirst)
{
    m_model.setText(QStringLiteral("gulf"));
    m_clock.advance(250);
    m_service.calls[0].done(results({{"customer", "Gulf"}, {"invoice", "INV-7"}, {"project", "Tower"}}));
    EXPECT_EQ(m_model.highlighted(), -1);
    EXPECT_EQ(m_model.chosenRow(), 0);
    m_model.moveHighlight(-1);
    EXPECT_EQ(m_model.highlighted(), 2);
    m_model.moveHighlight(1); // Down on the last goes to the first
    EXPECT_EQ(m_model.highlighted(), 0);
    m_model.moveHighlight(1);
    EXPECT_EQ(m_model.open(*m_model.chosenRow()), QStringLiteral("/Sales/Invoices/id-INV-7/print"));
    EXPECT_TRUE(m_model.results().isEmpty());
    EXPECT_FALSE(m_model.isOpen());
}

// A nullopt answer ends loading and leaves no results.
TEST_F(Search, AFailureEndsLoadingWithNoResults)
{
    m_model.setText(QStringLiteral("gulf"));
    m_clock.advance(250);
    m_service.calls[0].done(std::nullopt);
    EXPECT_FALSE(m_model.loading());
    EXPECT_TRUE(m_model.results().isEmpty());
}

struct KindCase {
    const char *type;
    const char *label;
    const char *target; // nullptr: opens nothing
};

class SearchKinds : public testing::TestWithParam<KindCase> {};

TEST_P(SearchKinds, LabelAndTarget)
{
    const KindCase c = GetParam();
    const SearchResult result{QString::fromUtf8(c.type), QStringLiteral("42"), {}, {}};
    EXPECT_EQ(result.kindLabel(), QString::fromUtf8(c.label));
    EXPECT_EQ(result.target(), c.target ? std::optional(QString::fromUtf8(c.target)) : std::nullopt);
}

// Each kind maps to a label and to a target built from the id "42". Purchase orders open the list
// without the id. "project" keeps its raw type as the label and has no target.
INSTANTIATE_TEST_SUITE_P(Table, SearchKinds,
                         testing::Values(KindCase{"customer", "Customer", "/Sales/Customers?id=42"},
                                         KindCase{"item", "Item", "/Items/Items?id=42"},
                                         KindCase{"sales_order", "Sales Order", "/Sales/Salesorders/Newsalesorders/42"},
                                         KindCase{"bill", "Bill", "/Purchase/Bills/Edit/42"},
                                         KindCase{"purchase_order", "Purchase Order", "/Purchase/Purchaseorders"},
                                         KindCase{"project", "project", nullptr}));

// The badge is empty at zero and shows "9+" above nine. Ages use the largest unit that fits and
// round down: 59 min 59 s gives "59m ago", exactly one hour gives "1h ago", and 1 day 23 h 59 min
// 59 s gives "1d ago".
TEST(NotificationRules, BadgeAndAges)
{
    EXPECT_EQ(bellBadge(0), QString());
    EXPECT_EQ(bellBadge(9), QStringLiteral("9"));
    EXPECT_EQ(bellBadge(12), QStringLiteral("9+"));
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00.000Z"), Qt::ISODateWithMs);
    EXPECT_EQ(notificationAge(QStringLiteral("2025-03-05T11:59:01.000Z"), now), QStringLiteral("59s ago"));
    EXPECT_EQ(notificationAge(QStringLiteral("2025-03-05T11:00:01.000Z"), now), QStringLiteral("59m ago"));
    EXPECT_EQ(notificationAge(QStringLiteral("2025-03-05T11:00:00.000Z"), now), QStringLiteral("1h ago"));
    EXPECT_EQ(notificationAge(QStringLiteral("2025-03-03T12:00:01.000Z"), now), QStringLiteral("1d ago"));
}

// A cancel request has no target for a member but opens "/Sales/Outbound" for an admin. An
// approval result opens its own approval id and takes its tone from metadata.result. An invite has
// no target even for an owner, and an unknown type gets the neutral tone.
TEST(NotificationRules, TargetsDependOnTypeMetadataAndRole)
{
    const QJsonObject cancel{{"type", "cancel_request"}};
    EXPECT_FALSE(notificationTarget(cancel, QStringLiteral("member")).has_value());
    EXPECT_EQ(notificationTarget(cancel, QStringLiteral("admin"))->path, QStringLiteral("/Sales/Outbound"));
    const QJsonObject approval{{"type", "approval_result"},
                               {"metadata", QJsonObject{{"approvalId", "ap-9"}, {"result", "rejected"}}}};
    EXPECT_EQ(notificationTarget(approval, {})->path, QStringLiteral("/Approvals?id=ap-9"));
    EXPECT_EQ(notificationTone(approval), QStringLiteral("approval_rejected"));
    EXPECT_EQ(notificationTarget(QJsonObject{{"type", "approval_request"}}, {})->path, QStringLiteral("/Approvals"));
    EXPECT_EQ(notificationTarget(QJsonObject{{"type", "enquiry_followup"}}, {})->hint,
              QStringLiteral("Click to open Enquiries →"));
    EXPECT_FALSE(notificationTarget(QJsonObject{{"type", "invite"}}, QStringLiteral("owner")).has_value());
    EXPECT_EQ(notificationTone(QJsonObject{{"type", "something_new"}}), QStringLiteral("neutral"));
}

// Skipping "invoices" does not record it, prev at step 0 stays at 0, and two nexts reach step 2.
// Finishing "welcome" clears the active tour. After the inner scope ends, the storage holds a JSON
// array with "welcome" only, and a new TourStore on the same storage reads it back.
TEST(Tours, OnlyFinishedToursAreKept)
{
    tamarel::core::MemoryStore storage;
    {
        TourStore tours(storage);
        tours.start(QStringLiteral("invoices"));
        tours.skip();
        tours.start(QStringLiteral("welcome"));
        tours.prev();
        EXPECT_EQ(tours.currentStep(), 0);
        tours.next();
        tours.next();
        EXPECT_EQ(tours.currentStep(), 2);
        tours.finish();
        EXPECT_TRUE(tours.activeTour().isEmpty());
    }
    EXPECT_EQ(storage.get(QString::fromLatin1(TourStore::kStorageKey)), QStringLiteral(R"(["welcome"])"));
    EXPECT_EQ(TourStore(storage).done(), QSet<QString>{QStringLiteral("welcome")});
}

} // namespace
