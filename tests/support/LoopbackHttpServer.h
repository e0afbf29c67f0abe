#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small scripted HTTP peer on 127.0.0.1: each path answers with a
// fixed response, and every request is recorded.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        bool sendLength = true; // without it the body ends when the connection closes
        QByteArray location;    // for redirects
    };
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    LoopbackHttpServer();

    void serve(const QByteArray &path, Response response) { m_routes.insert(path, std::move(response)); }
    // Requests for `path` wait unanswered until release(path): a state that lasts
    // only while an answer is on its way can then be looked at.
    void hold(const QByteArray &path) { m_held.insert(path, {}); }
    void release(const QByteArray &path);
    QUrl url(const QByteArray &path) const;
    const QList<Request> &requests() const { return m_requests; }

private:
    void answer(QTcpSocket *socket);
    void reply(QTcpSocket *socket, const QByteArray &path);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    QList<Request> m_requests;
    QHash<QByteArray, QList<QPointer<QTcpSocket>>> m_held;
};
