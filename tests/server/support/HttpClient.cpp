/*
 * Blocking Boost.Beast clients for the tests. HttpClient::send and sendRaw each open a new TCP
 * connection bound to the chosen source address, write one request and read one response into a
 * Reply. sendOverTls does the same over a verified TLS stream. SplitRequest keeps its connection
 * in State between the constructor and finish. WebSocketClient keeps its io_context so that each
 * next call can drive a pending read for a bounded time. A failed read yields a default Reply with
 * status 0.
 */
#include <utility>

#include "HttpClient.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <QJsonDocument>

#include <optional>

namespace tamarel::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

QJsonObject parse(const std::string &text)
{
    // An invalid body, or one that is not a JSON object, gives an empty object, so the json
    // accessors return empty values for plain-text bodies.
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

template <class Stream> Reply readReply(Stream &stream)
{
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    beast::error_code ec;
    // The error code form does not throw, so a closed or reset connection shows up as a Reply with
    // status 0.
    http::read(stream, buffer, response, ec);
    Reply reply;
    if (ec) {
        return reply;
    }
    reply.status = static_cast<int>(response.result_int());
    reply.body = response.body();
    reply.json = parse(reply.body);
    // closed is true when the response does not keep the connection alive, for example when it
    // sends Connection: close.
    reply.closed = !response.keep_alive();
    // Headers are kept in order with duplicates, and header() returns the first match.
    for (const auto &field : response) {
        reply.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    return reply;
}

} // namespace

std::string Reply::message() const
{
    return json.value("message").toString().toStdString();
}

std::string Reply::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (beast::iequals(key, name)) {
            return value;
        }
    }
    return {};
}

std::string Reply::data(const char *field) const
{
    // This is empty when "data" is absent or the field is not a string, for example a number.
    return json.value("data").toObject().value(field).toString().toStdString();
}

namespace {

// The socket is bound to `source` with port 0 (any free port) before connecting, so the server
// sees that address. It is opened as IPv4, and the target is always 127.0.0.1.
void connectFrom(beast::tcp_stream &stream, const std::string &source, std::uint16_t port)
{
    auto &socket = stream.socket();
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(asio::ip::make_address(source), 0));
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
}

} // namespace

Reply HttpClient::send(const std::string &method, const std::string &target, const std::string &body,
                       const Headers &headers) const
{
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    connectFrom(stream, source_, port_);
    // 11 is HTTP/1.1. Content-Type is set to JSON even with no body, but a caller's header of the
    // same name replaces it in the loop below.
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    for (const auto &[name, value] : headers) {
        request.set(name, value);
    }
    request.body() = body;
    request.prepare_payload();
    http::write(stream, request);
    return readReply(stream);
}

Reply HttpClient::send(const std::string &method, const std::string &target, const QJsonObject &body,
                       const Headers &headers) const
{
    return send(method, target, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), headers);
}

Reply HttpClient::sendRaw(const std::string &raw) const
{
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    connectFrom(stream, source_, port_);
    beast::error_code ec;
    // A write error is not checked. If nothing comes back, readReply gives status 0.
    asio::write(stream, asio::buffer(raw), ec);
    return readReply(stream);
}

Reply sendOverTls(std::uint16_t port, const std::filesystem::path &certificate, const std::string &method,
                  const std::string &target)
{
    asio::io_context ioc;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    // Only this certificate file is trusted. Its name must match "localhost" even though the
    // connection goes to 127.0.0.1.
    tls.load_verify_file(certificate.string());
    tls.set_verify_mode(asio::ssl::verify_peer);
    tls.set_verify_callback(asio::ssl::host_name_verification("localhost"));
    beast::ssl_stream<beast::tcp_stream> stream(ioc, tls);
    beast::get_lowest_layer(stream).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::error_code ec;
    stream.handshake(asio::ssl::stream_base::client, ec);
    if (ec) {
        // A failed handshake gives a default Reply, with status 0.
        return {};
    }
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "localhost");
    request.prepare_payload();
    http::write(stream, request, ec);
    return ec ? Reply{} : readReply(stream);
}

// State keeps the io_context and stream alive between the constructor and finish.
struct SplitRequest::State {
    asio::io_context ioc;
    beast::tcp_stream stream{ioc};
    bool started = false;
};

SplitRequest::SplitRequest(std::uint16_t port, const std::string &target, std::size_t bodySize)
    : state_(std::make_unique<State>())
{
    state_->stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // "Expect: 100-continue" asks the server to answer before any body is sent. The body must
    // later be exactly bodySize bytes.
    const auto header = "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
                        "Expect: 100-continue\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n";
    beast::error_code ec;
    asio::write(state_->stream, asio::buffer(header), ec);
    beast::flat_buffer buffer;
    http::response<http::empty_body> interim;
    // If the server answers with a final status instead of 100 Continue, or the read fails,
    // started stays false.
    http::read(state_->stream, buffer, interim, ec);
    state_->started = !ec && interim.result() == http::status::continue_;
}

SplitRequest::~SplitRequest() = default;

bool SplitRequest::started() const
{
    return state_->started;
}

Reply SplitRequest::finish(const std::string &body)
{
    beast::error_code ec;
    asio::write(state_->stream, asio::buffer(body), ec);
    return readReply(state_->stream);
}

// reading marks an async_read still outstanding, so the next call does not start a second one.
// done holds its result once it completes.
struct WebSocketClient::State {
    asio::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    bool open = false;
    bool reading = false;
    std::optional<beast::error_code> done;
    beast::flat_buffer buffer;
};

WebSocketClient::WebSocketClient(std::uint16_t port, const std::string &token)
    : state_(std::make_unique<State>())
{
    beast::get_lowest_layer(state_->ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::error_code ec;
    // The token travels in the query string. A failed handshake leaves open false, so next returns
    // empty at once.
    state_->ws.handshake("127.0.0.1", "/ws?token=" + token, ec);
    state_->open = !ec;
}

WebSocketClient::~WebSocketClient()
{
    beast::error_code ec;
    // Only the TCP socket is closed; no WebSocket close frame is sent.
    beast::get_lowest_layer(state_->ws).close();
}

bool WebSocketClient::connected() const
{
    return state_->open;
}

QJsonObject WebSocketClient::next(std::chrono::milliseconds within)
{
    auto &state = *state_;
    if (!state.open) {
        return {};
    }
    if (!state.reading) {
        state.reading = true;
        state.done.reset();
        state.ws.async_read(state.buffer, [&state](beast::error_code ec, std::size_t) { state.done = ec; });
    }
    // restart is needed because run_for leaves the io_context stopped once it runs out of work or
    // time. If time runs out, the read's handler is still pending, and the next call keeps running
    // the same read.
    state.ioc.restart();
    state.ioc.run_for(within);
    if (!state.done) {
        return {};
    }
    state.reading = false;
    // Any read error marks the socket closed, and later calls return empty without reading.
    if (*state.done) {
        state.open = false;
        return {};
    }
    // One async_read fills the buffer with one whole message. Consuming it leaves the buffer empty
    // for the next frame.
    auto frame = parse(beast::buffers_to_string(state.buffer.data()));
    state.buffer.consume(state.buffer.size());
    return frame;
}

} // namespace tamarel::test
