/*
 * Helpers for the updater tests. One pair of signing keys serves the whole suite, and each test
 * gets a fresh program file. A manifest and package are served on the loopback server. The
 * updater's asynchronous check and install are wrapped so they run to an answer. settings names
 * only the release key, so a Release whose signer is other is signed by a key the updater is not
 * given.
 */
#include "UpdateFixture.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace tamarel::shell;

namespace {

constexpr int answerTimeoutMs = 60000;

} // namespace

void UpdateFixture::SetUpTestSuite()
{
    // Keys are made once per suite because each test signs with them. Resetting keys in
    // TearDownTestSuite removes their temporary folder.
    keys = std::make_unique<MinisignTool>();
    keys->generate(QStringLiteral("release"));
    keys->generate(QStringLiteral("other"));
}

void UpdateFixture::TearDownTestSuite()
{
    keys.reset();
}

void UpdateFixture::SetUp()
{
    QFile target(targetPath());
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("old program");
    target.close();
    // The target is a small file the owner can read and write, and targetContents compares it
    // after an install.
    target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void UpdateFixture::publish(Release release)
{
    QJsonObject entry{{QStringLiteral("url"), m_server.url("/tamarel-1.0.17").toString()}};
    // The signature is base64 of the whole .minisig text. It is left out when release.sign is
    // false, which gives an unsigned release.
    if (release.sign) {
        const QByteArray signature =
            keys->sign(release.signer, release.package, release.trustedComment, release.legacy);
        entry.insert(QStringLiteral("signature"), QString::fromLatin1(signature.toBase64()));
    }
    const QJsonObject manifest{{QStringLiteral("version"), release.version},
                               {QStringLiteral("notes"), QStringLiteral("Faster reports.\nNew VAT return layout.")},
                               {QStringLiteral("pub_date"), QStringLiteral("2025-03-01T09:00:00Z")},
                               {QStringLiteral("platforms"), QJsonObject{{QLatin1String(platform), entry}}}};
    m_server.serve("/latest.json", {200, QJsonDocument(manifest).toJson(), true, {}});
    // When servedPackage is set, the server returns it while the signature still covers package,
    // so the download no longer matches.
    const QByteArray served = release.servedPackage.isEmpty() ? release.package : release.servedPackage;
    // release.sendLength goes into the response. The prompt tests switch it to serve the package
    // with or without a known total.
    m_server.serve("/tamarel-1.0.17", {200, served, release.sendLength, {}});
}

Updater::Settings UpdateFixture::settings() const
{
    return Updater::Settings{m_server.url("/latest.json"), keys->publicKeySetting(QStringLiteral("release")),
                             QString::fromLatin1(running), QString::fromLatin1(platform), targetPath()};
}

QByteArray UpdateFixture::targetContents() const
{
    QFile file(targetPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList UpdateFixture::programFolder() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
}

UpdateCheck UpdateFixture::checkNow(Updater &updater)
{
    // Starts with no update and the "no answer" error, so a timeout returns that error rather than
    // an empty result.
    UpdateCheck answer{std::nullopt, QStringLiteral("no answer")};
    QEventLoop loop;
    QObject context;
    updater.check(&context, [&](const UpdateCheck &result) {
        answer = result;
        loop.quit();
    });
    QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return answer;
}

QString UpdateFixture::install(Updater &updater, const Update &update)
{
    QString error = QStringLiteral("no answer");
    QEventLoop loop;
    QObject context;
    QObject::connect(&updater, &Updater::installed, &context, [&] {
        error.clear();
        loop.quit();
    });
    QObject::connect(&updater, &Updater::installFailed, &context, [&](const QString &message) {
        error = message;
        loop.quit();
    });
    QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
    updater.downloadAndInstall(update);
    // The loop runs only if no signal arrived inside downloadAndInstall itself, because a quit
    // made before exec would not stop a later exec.
    if (error == QStringLiteral("no answer"))
        loop.exec();
    return error;
}
