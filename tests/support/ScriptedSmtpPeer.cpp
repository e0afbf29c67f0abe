/*
 * Runs a loopback SMTP server on its own thread for tests. The constructor starts an accept loop
 * on an io_context, and each accepted socket gets its own coroutine that answers commands from a
 * fixed script and collects what the client sent. Conversations run interleaved on the one
 * io_context thread. When a conversation ends, by QUIT or a dropped connection, it is appended to
 * a queue under the mutex and the condition variable is signalled. Test code on another thread
 * reads that queue through nextConversation and adds refused recipients through refuseRecipient,
 * both under the same mutex.
 */
#include "ScriptedSmtpPeer.h"

#include <utility>

#include <boost/asio.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Completes only when the whole reply is written; a write error throws system_error, which
// converse treats as a hang-up.
asio::awaitable<void> say(tcp::socket &socket, std::string_view reply)
{
    co_await asio::async_write(socket, asio::buffer(reply.data(), reply.size()), asio::use_awaitable);
}

// The next line from the client, without its CRLF.
asio::awaitable<std::string> nextLine(tcp::socket &socket, std::string &buffer)
{
    // async_read_until may read past the CRLF into buffer, and length counts up to and including
    // the CRLF, so the tail stays in buffer for the next call; e.g. buffer "NOOP\r\nQUIT\r\n"
    // gives length 6, line "NOOP", and leaves "QUIT\r\n".
    const auto length =
        co_await asio::async_read_until(socket, asio::dynamic_buffer(buffer), "\r\n", asio::use_awaitable);
    auto line = buffer.substr(0, length - 2);
    buffer.erase(0, length);
    co_return line;
}

// "MAIL FROM:<a@b.c> SIZE=12" → "MAIL"
std::string verbOf(const std::string &command)
{
    // Takes the text up to the first space or colon, or the whole command when neither occurs, and
    // uppercases it so verbs match without regard to case.
    auto verb = command.substr(0, command.find_first_of(" :"));
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::toupper(c); });
    return verb;
}

// "RCPT TO:<a@b.c> NOTIFY=NEVER" → "<a@b.c>"
std::string pathOf(const std::string &command)
{
    const auto colon = command.find(':');
    if (colon == std::string::npos) {
        return {};
    }
    auto path = command.substr(colon + 1);
    // Skips spaces after the colon, then cuts at the next space so ESMTP parameters are dropped:
    // "MAIL FROM: <x@y> SIZE=5" gives "<x@y>".
    path.erase(0, path.find_first_not_of(' '));
    return path.substr(0, path.find(' '));
}

} // namespace

struct ScriptedSmtpPeer::State {
    asio::io_context ioc;
    // Port 0 lets the system pick a free port; url() reads it back from local_endpoint.
    tcp::acceptor acceptor{ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::mutex mutex;
    std::condition_variable ended;
    std::deque<Conversation> conversations;
    // Paths in angle brackets, matched exactly against what pathOf returns; guarded by mutex
    // because tests add to it from their own thread.
    std::set<std::string> refused;
    std::thread thread;

    asio::awaitable<void> acceptAll()
    {
        while (true) {
            auto socket = co_await acceptor.async_accept(asio::use_awaitable);
            // Detached so accepting continues at once, while each conversation runs interleaved on
            // the same io_context.
            asio::co_spawn(ioc, converse(std::move(socket)), asio::detached);
        }
    }

    asio::awaitable<void> converse(tcp::socket socket)
    {
        Conversation conversation;
        // Empty outside a transaction; MAIL opens one, and RCPT and DATA are accepted only while
        // one is open.
        std::optional<Mail> mail;
        std::string buffer;
        try {
            co_await say(socket, "220 peer.test ESMTP\r\n");
            while (true) {
                const auto command = co_await nextLine(socket, buffer);
                conversation.commands.push_back(command);
                const auto verb = verbOf(command);
                if (verb == "EHLO") {
                    co_await say(socket, "250-peer.test\r\n250-8BITMIME\r\n250 AUTH PLAIN LOGIN\r\n");
                } else if (verb == "HELO") {
                    co_await say(socket, "250 peer.test\r\n");
                } else if (verb == "MAIL") {
                    // A second MAIL replaces an open transaction and drops its recipients.
                    mail = Mail{pathOf(command), {}, {}};
                    co_await say(socket, "250 2.1.0 OK\r\n");
                } else if (verb == "RCPT" && mail) {
                    const auto recipient = pathOf(command);
                    if (isRefused(recipient)) {
                        co_await say(socket, "550 5.1.1 No such mailbox\r\n");
                    } else {
                        mail->recipients.push_back(recipient);
                        co_await say(socket, "250 2.1.5 OK\r\n");
                    }
                } else if (verb == "DATA" && mail && !mail->recipients.empty()) {
                    // Body lines are not recorded as commands. A lone "." ends the body, and one
                    // leading dot is stripped, so "..x" is stored as ".x".
                    co_await say(socket, "354 End data with <CR><LF>.<CR><LF>\r\n");
                    for (auto line = co_await nextLine(socket, buffer); line != ".";
                         line = co_await nextLine(socket, buffer)) {
                        mail->text += (line.starts_with('.') ? line.substr(1) : line) + "\r\n";
                    }
                    conversation.mails.push_back(std::move(*mail));
                    mail.reset();
                    co_await say(socket, "250 2.0.0 Queued\r\n");
                } else if (verb == "RSET") {
                    mail.reset();
                    co_await say(socket, "250 2.0.0 OK\r\n");
                } else if (verb == "NOOP") {
                    co_await say(socket, "250 2.0.0 OK\r\n");
                } else if (verb == "QUIT") {
                    co_await say(socket, "221 2.0.0 Bye\r\n");
                    break;
                } else if (verb == "AUTH") {
                    co_await say(socket, "535 5.7.8 Authentication credentials invalid\r\n");
                } else if (verb == "RCPT" || verb == "DATA") {
                    co_await say(socket, "503 5.5.1 Bad sequence of commands\r\n");
                } else {
                    co_await say(socket, "502 5.5.2 Command not recognized\r\n");
                }
            }
        } catch (const boost::system::system_error &) {
            // The client hung up.
        }
        {
            // Recorded even after a hang-up, so a test sees a partial conversation along with any
            // mails already queued.
            std::lock_guard lock(mutex);
            conversations.push_back(std::move(conversation));
        }
        // Notified after the lock is released; waiters in nextConversation recheck the queue under
        // the lock.
        ended.notify_all();
    }

    bool isRefused(const std::string &path)
    {
        std::lock_guard lock(mutex);
        return refused.contains(path);
    }
};

ScriptedSmtpPeer::ScriptedSmtpPeer()
    : state_(std::make_unique<State>())
{
    asio::co_spawn(state_->ioc, state_->acceptAll(), asio::detached);
    // The io_context runs only on this thread. State is owned by state_ and outlives the thread
    // because the destructor joins it first.
    state_->thread = std::thread([state = state_.get()] { state->ioc.run(); });
}

ScriptedSmtpPeer::~ScriptedSmtpPeer()
{
    // stop makes run return without finishing pending coroutines, so the join does not wait for
    // open connections.
    state_->ioc.stop();
    state_->thread.join();
}

std::string ScriptedSmtpPeer::url() const
{
    return "smtp://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port());
}

void ScriptedSmtpPeer::refuseRecipient(const std::string &address)
{
    std::lock_guard lock(state_->mutex);
    // Brackets are added here so the stored form matches what pathOf returns for "RCPT
    // TO:<address>".
    state_->refused.insert("<" + address + ">");
}

std::optional<ScriptedSmtpPeer::Conversation> ScriptedSmtpPeer::nextConversation(std::chrono::milliseconds within)
{
    std::unique_lock lock(state_->mutex);
    // The predicate guards against spurious wakeups. Conversations come out in the order they
    // ended.
    if (!state_->ended.wait_for(lock, within, [this] { return !state_->conversations.empty(); })) {
        return std::nullopt;
    }
    auto conversation = std::move(state_->conversations.front());
    state_->conversations.pop_front();
    return conversation;
}
