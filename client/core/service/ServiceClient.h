#pragma once

#include "core/service/ServiceReply.h"

#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <functional>

class QHttpMultiPart;
class QNetworkReply;

namespace tamarel::core {

class AuthStore;

// The one HTTP client towards the ERP service. Organization calls carry the
// bearer token and X-Org-ID, are cancelled when the token has expired, and end
// the session on a 401. Account calls carry only the token, if any.
class ServiceClient : public QObject {
    Q_OBJECT
public:
    enum class Scope { Organization, Account };
    using Callback = std::function<void(const ServiceReply &)>;

    ServiceClient(AuthStore &auth, QUrl baseUrl, QObject *parent = nullptr);

    const QUrl &baseUrl() const { return m_baseUrl; }
    // Sends the calls held since holdUntilBaseUrl(), in order.
    void setBaseUrl(const QUrl &url);
    // Calls wait until setBaseUrl() names the service: the embedded service is still
    // starting while the first screen is built. A call whose context goes first is dropped.
    void holdUntilBaseUrl();

    // The answer reaches `callback` on the interface thread, and only while
    // `context` exists: a screen that has closed never sees it.
    void get(const QString &path, QObject *context, Callback callback, Scope scope = Scope::Organization);
    // A GET whose 200 answer is left unparsed in `ServiceReply::bytes`, for long
    // lists read straight from their bytes; any other answer is read as usual.
    void getUnparsed(const QString &path, QObject *context, Callback callback);
    void post(const QString &path, const QJsonValue &body, QObject *context, Callback callback,
              Scope scope = Scope::Organization);
    void put(const QString &path, const QJsonValue &body, QObject *context, Callback callback,
             Scope scope = Scope::Organization);
    void patch(const QString &path, const QJsonValue &body, QObject *context, Callback callback,
               Scope scope = Scope::Organization);
    void remove(const QString &path, QObject *context, Callback callback, Scope scope = Scope::Organization);
    // Multipart form data; the transport chooses the content type. Takes `form`.
    void upload(const QString &path, QHttpMultiPart *form, QObject *context, Callback callback);
    // The answer's raw bytes in `ServiceReply::bytes`.
    void download(const QString &path, QObject *context, Callback callback);

    // One notice and, 1500 ms later, a cleared session and a fresh start at "/".
    // Further calls during that wait add nothing.
    void sessionExpired(const QString &message = QStringLiteral("Your session has expired. Please log in again."));

    // Plain http is allowed only towards loopback addresses.
    static bool isAllowedBaseUrl(const QUrl &url);

Q_SIGNALS:
    // The session ended; the window loads "/" afresh.
    void sessionEnded();

private:
    enum class Parse { Always, UnlessOk };

    void send(const QByteArray &method, const QString &path, const QByteArray &body, QHttpMultiPart *form,
              QObject *context, Callback callback, Scope scope, Parse parse = Parse::Always);
    void finish(QNetworkReply *reply, const Callback &callback, Scope scope, Parse parse);

    AuthStore &m_auth;
    QUrl m_baseUrl;
    QNetworkAccessManager m_network;
    bool m_expiring = false;
    bool m_holding = false;
    std::vector<std::function<void()>> m_held;
};

} // namespace tamarel::core
