/*
 * Drives one HTTP/1.1 connection, plain or TLS, as a chain of asynchronous callbacks on its io
 * thread: handshake, header, route plan, declared-length check, optional 100 Continue, body,
 * dispatch, write, then the next header or close. Each callback holds a shared_ptr to the session,
 * which keeps it alive while an operation is pending. Handlers that must leave the io thread are
 * posted to a pool, and their response is posted back. A WebSocket upgrade authenticates on the
 * workers before the stream moves into a WebSocketSession, and a refusal answers once and then
 * closes.
 */
#pragma once

// Internal to the net module: one HTTP/1.1 connection, plain or TLS.
#include "server/net/Reply.h"
#include "server/net/ServerState.h"
#include "server/net/Url.h"
#include "server/net/WebSocketSession.h"

#include <limits>
#include <string>

namespace tamarel::server::net {

// Converts a Beast string view to a standard one without copying.
inline std::string_view sv(beast::string_view text)
{
    return {text.data(), text.size()};
}

template <class Stream>
class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    template <class... StreamArgs>
    HttpSession(Server::State &state, std::size_t lane, AddressQuota::Hold hold, std::string remote,
                StreamArgs &&...streamArgs)
        : state_(state)
        , lane_(lane)
        , hold_(std::move(hold))
        , remote_(std::move(remote))
        , stream_(std::forward<StreamArgs>(streamArgs)...)
    {
    }

    ~HttpSession() override { state_.untrack(id_); }

    void run()
    {
        // run() must be called on a session already owned by a shared_ptr, since it uses
        // weak_from_this and shared_from_this.
        id_ = state_.track(this->weak_from_this());
        // Starts on the stream's executor so that every later step runs on the connection's own
        // thread.
        asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->begin(); });
    }

    void shutdown() override
    {
        // Posted to the connection's thread, where waiting_ and the buffer are touched; a
        // connection that is busy finishes its request and then closes, because write() sees
        // stopping.
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
            // Idle between requests: nothing in flight to finish.
            if (self->waiting_ && self->buffer_.size() == 0) {
                // Cancelling the pending header read makes onHeader receive an error and close.
                self->lowest().cancel();
            }
        });
    }

private:
    PlainStream &lowest() { return beast::get_lowest_layer(stream_); }
    // Keeps this connection's io thread alive while a handler runs on a worker.
    auto work() { return asio::make_work_guard(stream_.get_executor()); }

    void begin()
    {
        if constexpr (kTls) {
            // The handshake shares the header timeout; on failure the callback just ends, and the
            // session is released with its last reference.
            lowest().expires_after(state_.options.headerTimeout);
            stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (!ec) {
                    self->readHeader();
                }
            });
        } else {
            readHeader();
        }
    }

    void readHeader()
    {
        if (state_.stopping) {
            return close();
        }
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(state_.options.headerLimit));
        // The route's limit is set once the header names the route; the parser
        // would otherwise refuse a large Content-Length before we can answer 413.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        // The first request gets the header timeout; later ones wait on the idle timeout between
        // keep-alive requests.
        lowest().expires_after(firstRequest_ ? state_.options.headerTimeout : state_.options.idleTimeout);
        firstRequest_ = false;
        waiting_ = true;
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec)
    {
        waiting_ = false;
        if (ec == http::error::header_limit) {
            return refuse(431, "The request headers are too large");
        }
        if (ec == http::error::body_limit) {
            return refuse(413, "The request body is too large");
        }
        if (ec) {
            return close();
        }
        auto &header = parser_->get();
        upgrade_ = websocket::is_upgrade(header);
        // An upgrade request skips the route plan and gets a body limit of zero.
        const auto plan = upgrade_ ? Dispatcher::Plan{0, Runs::OnWorkers}
                                   : state_.dispatcher.plan(sv(header.method_string()), sv(header.target()));
        const auto limit = plan.bodyLimit;
        runs_ = plan.runs;
        // Refused on the declared length, before a byte of the body is read.
        if (const auto length = parser_->content_length(); length && *length > limit) {
            return refuse(413, "The request body is too large");
        }
        parser_->body_limit(limit);
        lowest().expires_after(state_.options.bodyTimeout);
        // Answers a client that waits for permission to send its body; the interim response stays
        // alive because the callback captures it.
        if (header[http::field::expect] == "100-continue") {
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(stream_, *interim,
                              [self = this->shared_from_this(), interim](beast::error_code writeEc, std::size_t) {
                                  if (writeEc) {
                                      return self->close();
                                  }
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    void readBody()
    {
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
    }

    void onBody(beast::error_code ec)
    {
        if (ec == http::error::body_limit) {
            return refuse(413, "The request body is too large");
        }
        if (ec) {
            return close();
        }
        if (upgrade_) {
            return upgrade();
        }
        // release() takes the message out of the parser, which stays unused until readHeader makes
        // a new one.
        auto message = parser_->release();
        HttpRequest request;
        request.method = std::string(sv(message.method_string()));
        request.target = std::string(sv(message.target()));
        for (const auto &field : message) {
            request.headers.emplace_back(std::string(sv(field.name_string())), std::string(sv(field.value())));
        }
        request.body = std::move(message.body());
        request.remoteAddress = remote_;
        // Kept in members because write() builds the response later, after the request has been
        // handed away.
        keepAlive_ = message.keep_alive();
        version_ = message.version();
        switch (runs_) {
        case Runs::AtOnce:
            return write(state_.dispatcher.handle(request));
        case Runs::OnRenderers:
            return answerOn(state_.renderers, std::move(request));
        case Runs::OnWorkers:
            return answerOn(state_.workers, std::move(request));
        }
    }

    void answerOn(asio::thread_pool &pool, HttpRequest request)
    {
        // The work guard keeps the io context running while the connection has no io operation
        // pending, and the response is posted back so the write happens on the connection's
        // thread.
        asio::post(pool, [self = this->shared_from_this(), request = std::move(request), guard = work()]() mutable {
            auto response = self->state_.dispatcher.handle(request);
            asio::post(self->stream_.get_executor(),
                       [self, response = std::move(response)]() mutable { self->write(std::move(response)); });
        });
    }

    void upgrade()
    {
        auto message = parser_->release();
        const auto target = splitTarget(sv(message.target()));
        // Only /ws can be upgraded; the token comes from the query string, the last `token` item
        // wins, and a malformed query leaves it empty.
        if (target.path != "/ws") {
            return refuse(404, "No such endpoint");
        }
        std::string token;
        if (const auto items = parseQuery(target.query)) {
            for (const auto &[key, value] : *items) {
                if (key == "token") {
                    token = value;
                }
            }
        }
        asio::post(state_.workers, [self = this->shared_from_this(), message = std::move(message),
                                    token = std::move(token), guard = work()]() mutable {
            // Looking up the token reads the database, so it runs on the workers.
            auto user = token.empty() ? std::nullopt : self->state_.dispatcher.authenticate(token);
            asio::post(self->stream_.get_executor(),
                       [self, message = std::move(message), user = std::move(user)]() mutable {
                           // A server that began stopping while the lookup ran refuses instead of
                           // opening a socket.
                           if (!user || self->state_.stopping) {
                               return self->refuse(401, "Your session has expired. Please log in again.");
                           }
                           // The stream moves into the WebSocket session, and nothing here starts
                           // another read, so this session ends when its last reference goes.
                           std::make_shared<WebSocketSession<Stream>>(self->state_, self->lane_, self->hold_,
                                                                      std::move(self->stream_), std::move(*user))
                               ->accept(std::move(message));
                       });
        });
    }

    void write(HttpResponse response)
    {
        // Reset because the response member is reused for every request on the connection.
        response_ = {};
        response_.version(version_);
        response_.result(static_cast<unsigned>(response.status));
        response_.set(http::field::content_type, response.contentType);
        response_.set(http::field::cache_control, "no-store");
        // A browser never reads an answer as anything but its declared type.
        response_.set("X-Content-Type-Options", "nosniff");
        for (const auto &[name, value] : response.headers) {
            response_.set(name, value);
        }
        response_.body() = std::move(response.body);
        // While the server is stopping, every response closes the connection once it is written.
        response_.keep_alive(keepAlive_ && !state_.stopping);
        response_.prepare_payload();
        lowest().expires_after(state_.options.writeTimeout);
        http::async_write(stream_, response_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            // A refusal closes with linger, so a client that is still uploading can read the error
            // first.
            if (ec || !self->response_.keep_alive()) {
                return self->close(self->refused_);
            }
            self->readHeader();
        });
    }

    // Answers a request that cannot be read to the end, then closes.
    void refuse(int status, std::string_view message)
    {
        // With keepAlive_ false, write() closes after sending, because the unread body leaves the
        // stream out of step with the next request.
        keepAlive_ = false;
        refused_ = true;
        write(failure(status, message));
    }

    // `linger`: after a refusal, drain what the client still sends for a while, so
    // that a refused upload is not answered with a reset that swallows the refusal.
    void close(bool linger = false)
    {
        if constexpr (kTls) {
            // TLS connections do not drain: the close_notify exchange is bounded by five seconds,
            // and the socket closes whether or not it succeeds.
            lowest().expires_after(std::chrono::seconds(5));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->lowest().close(); });
        } else {
            beast::error_code ec;
            // Half-closing sends FIN, so the client sees the end of the response while its data
            // can still be read.
            lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            if (!linger) {
                return lowest().close();
            }
            lowest().expires_after(std::chrono::seconds(5));
            drain();
        }
    }

    void drain()
    {
        // Discards whatever was read; the loop stops on the five-second timeout, on an error, or
        // when the client closes.
        buffer_.consume(buffer_.size());
        lowest().async_read_some(buffer_.prepare(64 * 1024),
                                 [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (!ec) {
                                         self->drain();
                                     }
                                 });
    }

    Server::State &state_;
    std::size_t lane_;
    AddressQuota::Hold hold_;
    std::string remote_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::uint64_t id_ = 0;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool upgrade_ = false;
    bool refused_ = false;
    // True only while a header read is pending, the one state in which shutdown may cancel.
    bool waiting_ = false;
    bool firstRequest_ = true;
    Runs runs_ = Runs::OnWorkers;
};

} // namespace tamarel::server::net
