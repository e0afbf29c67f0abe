/*
 * Keeps one WebSocket per subscription to the service's "/ws" endpoint, with the token in the
 * query. open() builds a socket and wires its signals; a disconnect deletes the socket and starts
 * the single-shot reconnect timer while a token exists; a token change closes the socket and opens
 * a new one at once. Incoming frames are parsed, filtered by passes() and handed to the current
 * handler.
 */
#include "core/realtime/RealtimeSubscription.h"

#include "core/session/AuthStore.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <QWebSocket>

namespace tamarel::core {

RealtimeSubscription::RealtimeSubscription(AuthStore &auth, QUrl serviceUrl, QStringList types, Handler handler,
                                           QObject *parent, int reconnectDelayMs)
    : QObject(parent)
    , m_auth(auth)
    , m_serviceUrl(std::move(serviceUrl))
    , m_types(std::move(types))
    , m_handler(std::move(handler))
{
    m_reconnect.setSingleShot(true);
    m_reconnect.setInterval(reconnectDelayMs);
    connect(&m_reconnect, &QTimer::timeout, this, &RealtimeSubscription::open);
    connect(&m_auth, &AuthStore::tokenChanged, this, [this] {
        m_reconnect.stop();
        // The timer is stopped first so a pending reconnect cannot open a second socket beside the
        // new one.
        closeSocket();
        open();
    });
    open();
}

RealtimeSubscription::~RealtimeSubscription()
{
    m_reconnect.stop();
    // The handler is cleared before closing so nothing reaches it during teardown.
    m_handler = nullptr;
    closeSocket();
}

void RealtimeSubscription::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

QUrl RealtimeSubscription::endpoint(const QUrl &serviceUrl, const QString &token)
{
    QUrl url = serviceUrl;
    // Any scheme but "https" gives "ws", and the service URL's own path is replaced by "/ws".
    url.setScheme(serviceUrl.scheme() == u"https" ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setPath(QStringLiteral("/ws"));
    // The token is percent-encoded so that "+" and "/" of its base64 survive the query.
    url.setQuery(QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(token)), QUrl::StrictMode);
    return url;
}

bool RealtimeSubscription::passes(const QJsonObject &message, const QStringList &types, const QString &activeOrgId)
{
    const QString type = message.value(u"type").toString();
    if (type.isEmpty())
        return false;
    const QString orgId = message.value(u"orgId").toString();
    // The organization test applies only when both the message and the active organization name
    // one: "orgId" "A" with active "B" is dropped, and a message without an orgId passes.
    if (!orgId.isEmpty() && !activeOrgId.isEmpty() && orgId != activeOrgId)
        return false;
    return types.isEmpty() || types.contains(type);
}

void RealtimeSubscription::open()
{
    const QString token = m_auth.token();
    // Without a token nothing opens, and no reconnect is scheduled from here.
    if (token.isEmpty())
        return;
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    connect(socket, &QWebSocket::textMessageReceived, this, &RealtimeSubscription::receive);
    connect(socket, &QWebSocket::connected, this, [this] { Q_EMIT connectedChanged(true); });
    // Closing a socket whose handshake failed raises the error again: close it once.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket, [socket] {
        if (socket->property("closing").toBool())
            return;
        socket->setProperty("closing", true);
        socket->close();
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        m_socket = nullptr;
        Q_EMIT connectedChanged(false);
        scheduleReconnect();
    });
    socket->open(endpoint(m_serviceUrl, token));
}

void RealtimeSubscription::closeSocket()
{
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    // Cutting this object's connections first keeps the disconnected handler from scheduling a
    // reconnect for a socket closed on purpose.
    socket->disconnect(this);
    // A socket still connecting is aborted; Qt closes it as soon as it can.
    socket->close();
    socket->deleteLater();
}

void RealtimeSubscription::scheduleReconnect()
{
    // After logout the token is empty, so the connection stays closed until a token change opens
    // it again.
    if (!m_auth.token().isEmpty())
        m_reconnect.start();
}

void RealtimeSubscription::receive(const QString &frame)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject message = doc.object();
    if (!passes(message, m_types, m_auth.activeOrg().value(u"_id").toString()))
        return;
    if (m_handler)
        m_handler(message);
}

} // namespace tamarel::core
