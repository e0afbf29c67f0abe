#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tamarel::shell {

// Turns "<scheme>://<rest>" into "/<rest>"; the scheme is matched without
// regard to case. Text without a leading scheme is returned unchanged.
QString deepLinkPath(const QString &url);

// True when `argument` is a link of our own URL scheme.
bool isOwnSchemeLink(const QString &argument, const QString &scheme);

// Receives link lists from the launch and from open-URL events. Only the first
// link counts, and a link equal to the last one handled is ignored, so a link
// delivered both at start and as an event opens its screen once.
class DeepLinkHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void handle(const QStringList &urls);

Q_SIGNALS:
    void navigate(const QString &path);

private:
    QString m_lastUrl;
};

} // namespace tamarel::shell
