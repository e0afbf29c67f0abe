/*
 * Runs UpdateChecks over a real Updater against a manifest the fixture publishes, one case at a
 * time. Each case records the toasts the program-wide notifier shows and counts updateFound. A
 * manual check reports "latest version" and failure as toasts. A check at start stays silent and
 * only offers a newer release.
 */
#include "shell/update/UpdateChecks.h"
#include "UpdateFixture.h"
#include "core/notify/Notifier.h"

#include <QSignalSpy>

using namespace tamarel::shell;

namespace {

struct CheckCase {
    const char *name;
    const char *manifestVersion; // nullptr: the manifest is missing
    bool manual;
    const char *notice; // nullptr: no notice
    bool offered;
};

class UpdateCheckAnswer : public UpdateFixture, public testing::WithParamInterface<CheckCase> {};

TEST_P(UpdateCheckAnswer, ShowsThePromptOrTellsTheUserOnlyWhenAsked)
{
    const CheckCase &c = GetParam();
    if (c.manifestVersion) {
        Release release;
        release.version = QString::fromLatin1(c.manifestVersion);
        // The signed trusted comment names the same version as the manifest, in the form the
        // fixture's default release uses.
        release.trustedComment = QStringLiteral("version:") + release.version;
        publish(release);
    }
    Updater updater(settings());
    UpdateChecks checks(updater);
    QStringList told;
    QObject listening; // ends the subscription to the program-wide notifier with this test
    // Turns each shown id into "kind: message" by looking it up among the notifier's current
    // toasts. This is the form the notice field of each case is written in.
    QObject::connect(&tamarel::core::notify(), &tamarel::core::Notifier::shown, &listening, [&told](int id) {
        for (const auto &toast : tamarel::core::notify().toasts()) {
            if (toast.id == id)
                told << tamarel::core::toastKindKey(toast.kind) + QStringLiteral(": ") + toast.message;
        }
    });
    QSignalSpy offered(&checks, &UpdateChecks::updateFound);

    QSignalSpy done(&checks, &UpdateChecks::checkDone);
    if (c.manual)
        checks.checkOnRequest();
    else
        checks.checkAtStart();
    // checkDone is expected in every case, found or not, and the 60-second bound keeps a hung
    // check from stalling the suite.
    ASSERT_TRUE(done.wait(60000));

    EXPECT_EQ(told, c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList());
    EXPECT_EQ(offered.count(), c.offered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, UpdateCheckAnswer,
    testing::Values(CheckCase{"ManualNoUpdate", "1.0.16", true, "success: You're on the latest version", false},
                    CheckCase{"ManualUpdate", "1.0.17", true, nullptr, true},
                    CheckCase{"ManualFailure", nullptr, true, "error: Could not check for updates", false},
                    CheckCase{"AtStartNoUpdate", "1.0.16", false, nullptr, false},
                    CheckCase{"AtStartUpdate", "1.0.17", false, nullptr, true},
                    CheckCase{"AtStartFailureIsSilent", nullptr, false, nullptr, false}),
    [](const testing::TestParamInfo<CheckCase> &p) { return std::string(p.param.name); });

} // namespace
