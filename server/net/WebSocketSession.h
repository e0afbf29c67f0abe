#pragma once

// Internal to the net module: one realtime socket. It only sends; what the
// client sends is read and dropped, which also keeps pings and closes flowing.
#include "server/net/ServerState.h"

#include <deque>

namespace tamarel::server::net {

template <class Stream>
class WebSocketSession : public Subscriber, public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    // A socket that cannot keep up with this many queued messages is closed;
    // its client reconnects and reloads.
    static constexpr std::size_t kMaxQueued = 1024;

    WebSocketSession(Server::State &state, std::size_t lane, AddressQuota::Hold hold, Stream &&stream, Principal user)
        : state_(state)
        , lane_(lane)
        , hold_(std::move(hold))
        , ws_(std::move(stream))
        , user_(std::move(user))
        , expiry_(ws_.get_executor())
    {
    }

    ~WebSocketSession() override
    {
        if (ticket_ != 0) {
            state_.hub.leave(ticket_);
        }
    }

    void accept(http::request<http::string_body> request)
    {
        // Joined before the handshake is answered: once the client sees it open,
        // nothing published later can miss this socket. Frames wait for the handshake.
        ticket_ = state_.hub.join(user_, lane_, this->weak_from_this());
        closeWhenTheTokenExpires();
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(64 * 1024);
        // Notices are a few dozen bytes: compressing them socket by socket would
        // cost more than it saves.
        ws_.set_option(websocket::permessage_deflate{});
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) {
                return;
            }
            self->accepted_ = true;
            if (self->closing_) {
                return self->sendClose();
            }
            if (!self->queue_.empty()) {
                self->writeNext();
            }
            self->read();
        });
    }

    // Both come from the hub's job on this socket's io thread.
    void deliver(std::shared_ptr<const std::string> frame) override { enqueue(std::move(frame)); }
    void close() override { closeNow(); }

private:
    // The socket lives no longer than the session that opened it. The timer holds
    // the socket weakly: a socket closed earlier goes at once.
    void closeWhenTheTokenExpires()
    {
        if (user_.tokenExpiresAt == 0) {
            return;
        }
        expiry_.expires_after(
            std::chrono::milliseconds(std::max<std::int64_t>(user_.tokenExpiresAt - state_.hub.nowMs(), 0)));
        expiry_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock(); self && !ec) {
                self->closeNow();
            }
        });
    }

    void read()
    {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                return;
            }
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    void enqueue(std::shared_ptr<const std::string> frame)
    {
        if (closing_) {
            return;
        }
        if (queue_.size() >= kMaxQueued) {
            return closeNow();
        }
        queue_.push_back(std::move(frame));
        if (accepted_ && queue_.size() == 1) {
            writeNext();
        }
    }

    void writeNext()
    {
        ws_.text(true);
        ws_.async_write(asio::buffer(*queue_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->queue_.pop_front();
                            if (ec) {
                                self->queue_.clear();
                                return;
                            }
                            if (self->closing_) {
                                return self->sendClose();
                            }
                            if (!self->queue_.empty()) {
                                self->writeNext();
                            }
                        });
    }

    void closeNow()
    {
        if (closing_) {
            return;
        }
        closing_ = true;
        if (!accepted_) {
            return; // closed once the handshake completes
        }
        if (queue_.empty()) {
            return sendClose();
        }
        queue_.resize(1); // the one being written finishes first
    }

    void sendClose()
    {
        queue_.clear();
        ws_.async_close(websocket::close_code::going_away, [self = this->shared_from_this()](beast::error_code) {});
    }

    Server::State &state_;
    std::size_t lane_;
    AddressQuota::Hold hold_;
    websocket::stream<Stream> ws_;
    Principal user_;
    asio::steady_timer expiry_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::uint64_t ticket_ = 0;
    bool accepted_ = false;
    bool closing_ = false;
};

} // namespace tamarel::server::net
