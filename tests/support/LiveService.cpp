#include "support/LiveService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace tamarel;

// m_dir is declared before m_process, so the folder exists by the time its paths are built into
// the arguments.
LiveService::LiveService(bool oneTimeCodes)
    : m_process(QStringLiteral(TAMAREL_SERVER_BINARY),
                {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"), m_dir.path(),
                 QStringLiteral("--database"), m_dir.filePath(QStringLiteral("t.db")), QStringLiteral("--mail-folder"),
                 m_dir.filePath(QStringLiteral("outbox")), QStringLiteral("--otp"),
                 oneTimeCodes ? QStringLiteral("on") : QStringLiteral("off")})
{
    // The spy is attached before start, so a ready signal sent during start is still caught.
    QSignalSpy ready(&m_process, &core::LocalService::ready);
    m_process.start();
    if (ready.wait(20000))
        m_url = ready.first().first().toUrl();
}

namespace {

// The newest mail to `email` whose text matches `pattern`: its first capture.
QString newestMatch(const QString &outboxPath, const QString &email, const QRegularExpression &pattern)
{
    // Outbox files are named by the time they were written, so the last name is the newest.
    QDir outbox(outboxPath);
    // Names sorted in reverse order, so the loop meets the latest file first.
    const QStringList names = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        QFile file(outbox.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const auto match = pattern.match(text);
        // The address is matched without regard to case; a mail counts only when it has both the
        // recipient and a match, and unreadable files are skipped.
        if (text.contains(QStringLiteral("To: ") + email, Qt::CaseInsensitive) && match.hasMatch())
            return match.captured(1);
    }
    return {};
}

} // namespace

QString LiveService::lastCodeFor(const QString &email) const
{
    // A line made only of spaces and six digits.
    static const QRegularExpression codeLine(QStringLiteral(R"(\n[ ]+(\d{6})\r?\n)"));
    return newestMatch(m_dir.filePath(QStringLiteral("outbox")), email, codeLine);
}

QString LiveService::lastAppLinkFor(const QString &email) const
{
    static const QRegularExpression link(QStringLiteral(R"((tamarel://\S+))"));
    return newestMatch(m_dir.filePath(QStringLiteral("outbox")), email, link);
}

QString LiveService::lastMailTo(const QString &email) const
{
    // [\s\S]* also matches newlines, so the first capture is the mail's whole text.
    static const QRegularExpression whole(QStringLiteral(R"(^([\s\S]*)$)"));
    return newestMatch(m_dir.filePath(QStringLiteral("outbox")), email, whole);
}
