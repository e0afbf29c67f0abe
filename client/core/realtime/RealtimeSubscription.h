#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>

class QWebSocket;

namespace tamarel::core {

class AuthStore;

// One screen's subscription to change messages. It holds its own WebSocket,
// reconnects after every close while wanted, and reconnects with the new token
// whenever the token changes. Destroying it (with its screen) ends it.
class RealtimeSubscription : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonObject &message)>;

    RealtimeSubscription(AuthStore &auth, QUrl serviceUrl, QStringList types, Handler handler,
                         QObject *parent = nullptr, int reconnectDelayMs = 3000);
    ~RealtimeSubscription() override;

    // The newest handler receives the messages; the connection stays as it is.
    void setHandler(Handler handler);

    // The socket address for a token: http(s) becomes ws(s), path "/ws".
    static QUrl endpoint(const QUrl &serviceUrl, const QString &token);

    // True when `message` passes the filter for the active organization `orgId`.
    static bool passes(const QJsonObject &message, const QStringList &types, const QString &activeOrgId);

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    void open();
    void closeSocket();
    void scheduleReconnect();
    void receive(const QString &frame);

    AuthStore &m_auth;
    QUrl m_serviceUrl;
    QStringList m_types;
    Handler m_handler;
    QWebSocket *m_socket = nullptr;
    QTimer m_reconnect;
};

} // namespace tamarel::core
