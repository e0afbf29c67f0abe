/*
 * Sends each request to the service through one network manager, adds the bearer token and
 * organization header, and hands a ServiceReply to a callback tied to the lifetime of a context
 * object. Every public verb funnels into send(), which queues the call while holding, checks the
 * base URL and the token's expiry, and issues the request. finish() turns the network reply into a
 * ServiceReply and may start sessionExpired(). Shared state is the hold queue and the m_expiring
 * guard, with the token and active organization read from AuthStore on every call.
 */
#include "core/service/ServiceClient.h"

#include "core/notify/Notifier.h"
#include "core/session/AuthStore.h"
#include "core/session/TokenClaims.h"

#include <QDateTime>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace tamarel::core {
namespace {

// The wait between the expiry notice and the clearing of the session.
constexpr int kExpiryDelayMs = 1500;

// Any value that is neither an array nor an object becomes the empty object "{}".
QByteArray toBody(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

ServiceClient::ServiceClient(AuthStore &auth, QUrl baseUrl, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_baseUrl(std::move(baseUrl))
{
    // Redirects are followed, except one that goes from https down to http.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void ServiceClient::setBaseUrl(const QUrl &url)
{
    m_baseUrl = url;
    m_holding = false;
    // Holding is switched off and the queue is emptied before the replay, so each replayed call is
    // sent rather than queued again.
    for (const auto &call : std::exchange(m_held, {}))
        call();
}

void ServiceClient::holdUntilBaseUrl()
{
    m_holding = true;
}

bool ServiceClient::isAllowedBaseUrl(const QUrl &url)
{
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QString host = url.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

void ServiceClient::get(const QString &path, QObject *context, Callback callback, Scope scope)
{
    send("GET", path, {}, nullptr, context, std::move(callback), scope);
}

void ServiceClient::getUnparsed(const QString &path, QObject *context, Callback callback)
{
    send("GET", path, {}, nullptr, context, std::move(callback), Scope::Organization, Parse::UnlessOk);
}

void ServiceClient::post(const QString &path, const QJsonValue &body, QObject *context, Callback callback, Scope scope)
{
    send("POST", path, toBody(body), nullptr, context, std::move(callback), scope);
}

void ServiceClient::put(const QString &path, const QJsonValue &body, QObject *context, Callback callback, Scope scope)
{
    send("PUT", path, toBody(body), nullptr, context, std::move(callback), scope);
}

void ServiceClient::patch(const QString &path, const QJsonValue &body, QObject *context, Callback callback, Scope scope)
{
    send("PATCH", path, toBody(body), nullptr, context, std::move(callback), scope);
}

void ServiceClient::remove(const QString &path, QObject *context, Callback callback, Scope scope)
{
    send("DELETE", path, {}, nullptr, context, std::move(callback), scope);
}

void ServiceClient::upload(const QString &path, QHttpMultiPart *form, QObject *context, Callback callback)
{
    send("POST", path, {}, form, context, std::move(callback), Scope::Organization);
}

void ServiceClient::download(const QString &path, QObject *context, Callback callback)
{
    send("GET", path, {}, nullptr, context, std::move(callback), Scope::Organization);
}

void ServiceClient::send(const QByteArray &method, const QString &path, const QByteArray &body, QHttpMultiPart *form,
                         QObject *context, Callback callback, Scope scope, Parse parse)
{
    if (m_holding) {
        // The context is watched through a QPointer; if it has gone by the time the call is
        // replayed, the call is dropped and the form it owns is deleted.
        m_held.push_back([this, method, path, body, form, alive = QPointer<QObject>(context), callback, scope, parse] {
            if (alive)
                send(method, path, body, form, alive, callback, scope, parse);
            else
                delete form;
        });
        return;
    }
    // Early failures reach the callback through a zero-delay timer on the context, so the callback
    // never runs inside send() and is skipped if the context goes first.
    auto failLater = [context, callback](ServiceReply reply) {
        QTimer::singleShot(0, context, [callback, reply] { callback(reply); });
    };
    // This is checked on every call, so a base URL using plain http to a non-loopback host makes
    // every call fail here.
    if (!isAllowedBaseUrl(m_baseUrl)) {
        delete form;
        ServiceReply reply;
        reply.transportError = QStringLiteral("The service address must use https");
        reply.body.insert(QStringLiteral("message"), reply.transportError);
        failLater(reply);
        return;
    }

    QNetworkRequest request(m_baseUrl.resolved(QUrl(path)));
    // The transfer is aborted once 60 seconds pass with no data moving.
    request.setTransferTimeout(60000);
    // A multipart form sets its own content type with the boundary.
    if (!form)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QString token = m_auth.token();
    if (!token.isEmpty()) {
        // Organization calls with an expired token are cancelled before any traffic and marked
        // cancelled, so ok() is false; account calls still send the token.
        if (scope == Scope::Organization && tokenExpired(token, QDateTime::currentMSecsSinceEpoch())) {
            delete form;
            sessionExpired();
            ServiceReply reply;
            reply.cancelled = true;
            failLater(reply);
            return;
        }
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    // Only the active organization's _id is used; with none chosen, the header is left out.
    const QString orgId = m_auth.activeOrg().value(u"_id").toString();
    if (scope == Scope::Organization && !orgId.isEmpty())
        request.setRawHeader("X-Org-ID", orgId.toUtf8());

    // A form is always sent with POST, whatever the method is.
    QNetworkReply *reply = form ? m_network.post(request, form) : m_network.sendCustomRequest(request, method, body);
    if (form)
        form->setParent(reply);
    // With the context as receiver, the connection goes away with the context and the callback is
    // never reached.
    const auto answer =
        connect(reply, &QNetworkReply::finished, context,
                [this, reply, callback = std::move(callback), scope, parse] { finish(reply, callback, scope, parse); });
    // The reply goes when it ends, and is abandoned when its screen goes first
    // (without answering: the abort would otherwise finish it synchronously).
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(context, &QObject::destroyed, reply, [reply, answer] {
        QObject::disconnect(answer);
        reply->abort();
    });
}

void ServiceClient::finish(QNetworkReply *reply, const Callback &callback, Scope scope, Parse parse)
{
    ServiceReply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.bytes = reply->readAll();
    // UnlessOk leaves the body empty on 200 so the caller can read the bytes itself; error answers
    // are still parsed so that errorText() works.
    if (parse == Parse::Always || out.status != 200)
        out.body = QJsonDocument::fromJson(out.bytes).object();
    if (out.status == 0)
        out.transportError = reply->errorString();

    if (scope == Scope::Organization) {
        if (out.status == 202 && out.data().toObject().value(u"status").toString() == u"pending_approval") {
            out.pendingApproval = true;
            notify().info(QStringLiteral("Submitted for approval"));
        }
    }
    // The callback sees the 401 reply before the session is ended.
    callback(out);
    if (scope == Scope::Organization && out.status == 401)
        sessionExpired();
}

void ServiceClient::sessionExpired(const QString &message)
{
    // Many 401s from parallel calls lead to one notice and one clearing.
    if (m_expiring)
        return;
    m_expiring = true;
    notify().error(message);
    QTimer::singleShot(kExpiryDelayMs, this, [this] {
        m_expiring = false;
        m_auth.clearAuth();
        Q_EMIT sessionEnded();
    });
}

} // namespace tamarel::core
