/*
 * Exercises the updater end to end against a fixture that serves a release from a local test
 * server and holds an old program file. Each test fills in a Release, lets publish() serve it,
 * builds an Updater from settings(), then calls checkNow() and install(), both of which report
 * failure as error text that is empty on success. The tests then inspect the target file's
 * contents, its owner-execute flag and the program folder listing. Together these confirm either
 * that the program was replaced or that it was left exactly as it was.
 */
#include "UpdateFixture.h"

#include <QFileInfo>

using namespace tamarel::shell;

namespace {

using Kind = DownloadEvent::Kind;

// With no fields changed, a Release is newer than the running version (1.0.17 against 1.0.16), so
// checkNow must offer it together with its notes, date and raw manifest entry.
TEST_F(UpdateFixture, ANewerSignedPackageReplacesTheProgram)
{
    Release release;
    publish(release);
    Updater updater(settings());

    const UpdateCheck check = checkNow(updater);
    ASSERT_TRUE(check.error.isEmpty()) << qPrintable(check.error);
    ASSERT_TRUE(check.update);
    EXPECT_EQ(check.update->version, QStringLiteral("1.0.17"));
    EXPECT_EQ(check.update->currentVersion, QStringLiteral("1.0.16"));
    EXPECT_EQ(check.update->body, QStringLiteral("Faster reports.\nNew VAT return layout."));
    EXPECT_EQ(check.update->date, QStringLiteral("2025-03-01T09:00:00Z"));
    EXPECT_EQ(check.update->rawJson.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.17"));

    QList<DownloadEvent> events;
    // The handler is connected before install() so that it sees every download event, from Started
    // through the last Progress to Finished.
    QObject::connect(&updater, &Updater::downloadEvent, [&events](const DownloadEvent &event) { events << event; });
    EXPECT_EQ(install(updater, *check.update), QString());

    EXPECT_EQ(targetContents(), release.package);
    EXPECT_TRUE(QFileInfo(targetPath()).permissions().testFlag(QFileDevice::ExeOwner));
    // The folder must hold exactly one entry after the install, so any download or spare copy left
    // beside the program would fail here.
    EXPECT_EQ(programFolder(), QStringList{QStringLiteral("tamarel")});
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.first().kind, Kind::Started);
    EXPECT_EQ(events.first().contentLength, release.package.size());
    EXPECT_EQ(events.last().kind, Kind::Finished);
    // The events between the first and the last must all be Progress, and their chunk lengths must
    // add up to the package size, so no byte is counted twice or skipped.
    qint64 received = 0;
    for (qsizetype i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, Kind::Progress);
        received += events[i].chunkLength;
    }
    EXPECT_EQ(received, release.package.size());
}

TEST_F(UpdateFixture, TheRunningVersionOrOlderIsNoUpdate)
{
    for (const char *version : {"1.0.16", "1.0.16.0", "1.0.9"}) {
        Release release;
        release.version = QString::fromLatin1(version);
        // The trusted comment is kept in step with the version, so that only the version
        // comparison can decide the result.
        release.trustedComment = QStringLiteral("version:") + release.version;
        publish(release);
        Updater updater(settings());
        const UpdateCheck check = checkNow(updater);
        EXPECT_TRUE(check.error.isEmpty()) << version;
        EXPECT_FALSE(check.update) << version;
    }
}

// The check step is skipped: a hand-built Update is passed straight to install(), which must still
// refuse it on the version even though its signature is valid.
TEST_F(UpdateFixture, AnOlderPackageIsNeverInstalledEvenWhenValidlySigned)
{
    Release release;
    release.version = QStringLiteral("1.0.15");
    release.trustedComment = QStringLiteral("version:1.0.15");
    publish(release);
    Updater updater(settings());
    // The package URL points at the served file, and its signature is made with the fixture's
    // "release" key over the real bytes, so the version is the only thing wrong.
    const Update older{QStringLiteral("1.0.15"),
                       QStringLiteral("1.0.16"),
                       {},
                       {},
                       {},
                       UpdatePackage{m_server.url("/tamarel-1.0.17"),
                                     keys->sign(QStringLiteral("release"), release.package, release.trustedComment)}};

    EXPECT_EQ(install(updater, older),
              QStringLiteral("Version 1.0.15 is not newer than the running version 1.0.16, so it is not installed."));
    // "old program" is what the fixture's target file holds before any install.
    EXPECT_EQ(targetContents(), QByteArray("old program"));
}

// Each way a package can be untrustworthy; none of them may touch the program.
struct Refusal {
    const char *name;
    std::function<void(UpdateFixture::Release &)> spoil;
    const char *error;
};

class UpdateRefusal : public UpdateFixture, public testing::WithParamInterface<Refusal> {};

TEST_P(UpdateRefusal, IsReportedAndLeavesTheProgramAsItWas)
{
    Release release;
    GetParam().spoil(release);
    publish(release);
    Updater updater(settings());

    // The error is taken from whichever step fails first. If the check neither fails nor offers an
    // update, a fixed text that matches no expected message makes the test fail.
    QString error;
    const UpdateCheck check = checkNow(updater);
    if (!check.error.isEmpty())
        error = check.error;
    else if (check.update)
        error = install(updater, *check.update);
    else
        error = QStringLiteral("no update offered");

    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().error))) << qPrintable(error);
    EXPECT_EQ(targetContents(), QByteArray("old program"));
    // A refused package must also leave the owner-execute flag clear on the old file.
    EXPECT_FALSE(QFileInfo(targetPath()).permissions().testFlag(QFileDevice::ExeOwner));
    EXPECT_EQ(programFolder(), QStringList{QStringLiteral("tamarel")});
}

// Each case spoils one thing. It serves bytes that differ from the signed ones, with or without a
// declared length; it signs with another key; it omits the signature; it uses the legacy signature
// form; or its trusted comment names a different version or none.
INSTANTIATE_TEST_SUITE_P(
    Packages, UpdateRefusal,
    testing::Values(Refusal{"Tampered",
                            [](UpdateFixture::Release &r) {
                                r.servedPackage = r.package;
                                // A single byte in the middle is changed, while the signature
                                // still covers the original package.
                                r.servedPackage[r.servedPackage.size() / 2] = 'X';
                            },
                            "The update package does not match its signature."},
                    Refusal{"TamperedWithoutLength",
                            [](UpdateFixture::Release &r) {
                                r.servedPackage = r.package + "!";
                                // One extra byte is appended and no length is sent, so the
                                // mismatch must be caught from the bytes alone.
                                r.sendLength = false;
                            },
                            "The update package does not match its signature."},
                    Refusal{"WrongKey", [](UpdateFixture::Release &r) { r.signer = QStringLiteral("other"); },
                            "The update was signed with a different key."},
                    Refusal{"MissingSignature", [](UpdateFixture::Release &r) { r.sign = false; },
                            "The update manifest has no signature for test-x86_64."},
                    Refusal{"LegacySignature", [](UpdateFixture::Release &r) { r.legacy = true; },
                            "The update signature uses the legacy minisign form, which is not accepted."},
                    Refusal{"SignedForAnOlderVersion",
                            [](UpdateFixture::Release &r) { r.trustedComment = QStringLiteral("version:1.0.15"); },
                            "The update signature is for version 1.0.15, not for version 1.0.17."},
                    Refusal{"SignedWithoutVersion",
                            [](UpdateFixture::Release &r) { r.trustedComment = QStringLiteral("release build"); },
                            "The update signature is for version (none), not for version 1.0.17."}),
    [](const testing::TestParamInfo<Refusal> &p) { return std::string(p.param.name); });

TEST_F(UpdateFixture, ARedirectAwayFromHttpsIsRefused)
{
    Release release;
    publish(release);
    // The package path is re-served as a 302 redirect to a plain http address, and install() must
    // refuse to follow it.
    m_server.serve("/tamarel-1.0.17", {302, {}, true, "http://downloads.example.com/tamarel"});
    Updater updater(settings());
    const UpdateCheck check = checkNow(updater);
    ASSERT_TRUE(check.update) << qPrintable(check.error);

    EXPECT_EQ(install(updater, *check.update),
              QStringLiteral("The update could not be downloaded: The update server redirected to an address that is "
                             "not https."));
    EXPECT_EQ(targetContents(), QByteArray("old program"));
}

} // namespace
