/*
 * Drives the minisign command-line program to make key pairs and signatures inside the tool's
 * temporary folder. generate writes name.pub and name.key there, and publicKeySetting reads the
 * public file back as base64. sign writes the data to a file named package and signs it into
 * package.minisig, so a key must be generated before it is used. Each sign call overwrites the
 * previous package and signature.
 */
#include "MinisignTool.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

} // namespace

void MinisignTool::run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("minisign"), arguments);
    // Waits up to 60 seconds. A failed ASSERT returns only from this helper, and the caller's test
    // carries on with the failure recorded.
    ASSERT_TRUE(process.waitForFinished(60000)) << "minisign did not run";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

void MinisignTool::generate(const QString &name)
{
    // -W leaves the secret key without a password, and -f overwrites an existing pair with the
    // same name.
    run({QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-f"), QStringLiteral("-p"), path(name + ".pub"),
         QStringLiteral("-s"), path(name + ".key")});
}

QByteArray MinisignTool::publicKeySetting(const QString &name) const
{
    return readAll(path(name + ".pub")).toBase64();
}

QByteArray MinisignTool::sign(const QString &name, const QByteArray &data, const QString &trustedComment, bool legacy)
{
    QFile file(path(QStringLiteral("package")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    QStringList arguments{QStringLiteral("-S"),
                          QStringLiteral("-s"),
                          path(name + ".key"),
                          QStringLiteral("-m"),
                          file.fileName(),
                          QStringLiteral("-x"),
                          path(QStringLiteral("package.minisig")),
                          QStringLiteral("-t"),
                          trustedComment};
    if (legacy)
        arguments << QStringLiteral("-l");
    run(arguments);
    return readAll(path(QStringLiteral("package.minisig")));
}
