#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Release keys and signatures made with the real minisign program.
class MinisignTool {
public:
    // Creates a password-less key pair under `name`.
    void generate(const QString &name);
    // The update key setting for `name`: base64 of its public key file.
    QByteArray publicKeySetting(const QString &name) const;
    // The .minisig text for `data` signed with `name`; `legacy` makes the old unhashed form.
    QByteArray sign(const QString &name, const QByteArray &data, const QString &trustedComment, bool legacy = false);

private:
    QString path(const QString &file) const { return m_dir.filePath(file); }
    void run(const QStringList &arguments);

    QTemporaryDir m_dir;
};
