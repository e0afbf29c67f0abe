#pragma once

#include "core/service/LocalService.h"

#include <QTemporaryDir>
#include <QUrl>

// A real tamarel-server on loopback with its own data folder and database.
class LiveService {
public:
    explicit LiveService(bool oneTimeCodes);

    QUrl url() const { return m_url; }
    // The newest one-time code mailed to `email`.
    QString lastCodeFor(const QString &email) const;
    // The newest `tamarel://` link mailed to `email`.
    QString lastAppLinkFor(const QString &email) const;
    // The whole text of the newest mail to `email`; empty when none was sent.
    QString lastMailTo(const QString &email) const;

private:
    QTemporaryDir m_dir;
    tamarel::core::LocalService m_process;
    QUrl m_url;
};
