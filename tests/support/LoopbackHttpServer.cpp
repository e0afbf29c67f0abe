/*
 * Runs a scripted HTTP peer inside Qt's event loop on a system-chosen loopback port. Request bytes
 * are gathered per socket until the blank line that ends the headers; the path and headers are
 * then parsed and recorded. A request for a held path is parked until release; any other gets the
 * response routed for its path, or a 404. Every reply closes the connection, and request bodies
 * are never read.
 */
#include "support/LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Sockets delete themselves on disconnect, so held ones are kept through QPointer and
            // any that are gone are skipped in release.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

QUrl LoopbackHttpServer::url(const QByteArray &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
}

void LoopbackHttpServer::answer(QTcpSocket *socket)
{
    // Headers can arrive over several readyRead calls, so the bytes gathered so far are kept on
    // the socket as a property.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Lines keep their trailing carriage return, so the values are trimmed; the path is the second
    // word of the request line, e.g. "GET /a HTTP/1.1" gives "/a".
    const QList<QByteArray> lines = head.first(end).split('\n');
    Request request;
    request.path = lines.value(0).split(' ').value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines with no name before a colon are ignored; names are stored in lower case.
        if (colon > 0)
            request.headers.insert(lines[i].first(colon).trimmed().toLower(), lines[i].sliced(colon + 1).trimmed());
    }
    // Requests are recorded before the hold check, so held requests appear in requests() too.
    m_requests << request;
    if (const auto held = m_held.find(request.path); held != m_held.end()) {
        held->append(QPointer<QTcpSocket>(socket));
        return;
    }
    reply(socket, request.path);
}

void LoopbackHttpServer::release(const QByteArray &path)
{
    // take clears the hold as well, so later requests for the path are answered at once.
    const auto waiting = m_held.take(path);
    for (const QPointer<QTcpSocket> &socket : waiting) {
        if (socket)
            reply(socket, path);
    }
}

void LoopbackHttpServer::reply(QTcpSocket *socket, const QByteArray &path)
{
    // A path with no route gets 404 with the body "not found".
    const Response response = m_routes.value(path, Response{404, "not found", true, {}});
    // The reason phrase is always "Status", and Connection: close matches the disconnect after the
    // write.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\nConnection: close\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    if (response.sendLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "\r\n" + response.body;
    socket->write(head);
    socket->disconnectFromHost();
}
