#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tamarel::core {

// The outcome of one service call, handed to the caller as a value.
struct ServiceReply {
    int status = 0;         // HTTP status; 0 when no answer arrived
    QJsonObject body;       // the JSON body, when there was one
    QByteArray bytes;       // the raw body (downloads)
    bool cancelled = false; // never sent (the session had expired)
    bool pendingApproval = false;
    QString transportError; // a network failure, in words

    bool ok() const { return !cancelled && status >= 200 && status < 300; }
    QJsonValue data() const { return body.value(u"data"); }

    // The text shown for a failure: `message`, else `error`, else `fallback`.
    QString errorText(const QString &fallback) const;
    // The same with `error` read first, for the calls that say so.
    QString errorTextErrorFirst(const QString &fallback) const;
};

} // namespace tamarel::core
