// The ceiling for the service's load figures: the least an HTTP/1.1 server on
// Beast can do per request (keep-alive, "Hello, world!"), on as many io threads
// as the service uses. Prints `listening 127.0.0.1:<port>` like the service.
//
//   hello_beast [--threads n]
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Session owns one connection. Each async callback captures shared_from_this, so the session lives
// while a read or write is pending and is freed once the chain stops, on an error or when
// keep-alive ends.
class Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(tcp::socket socket)
        : stream_(std::move(socket))
    {
    }

    void read()
    {
        // The request is cleared so that each request on a kept-alive connection is parsed fresh;
        // buffer_ keeps any bytes already read past the last one.
        request_ = {};
        http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) {
                self->answer();
            }
        });
    }

private:
    void answer()
    {
        response_ = {};
        response_.result(http::status::ok);
        response_.version(request_.version());
        response_.set(http::field::content_type, "text/plain");
        // The client's keep-alive choice is echoed; when it is off, the write's callback starts no
        // read, and the session ends.
        response_.keep_alive(request_.keep_alive());
        response_.body() = "Hello, world!";
        response_.prepare_payload();
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec && self->response_.keep_alive()) {
                self->read();
            }
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
};

void acceptNext(asio::io_context &ioc, tcp::acceptor &acceptor)
{
    // Each connection gets its own strand, so its handlers never run at once even with several
    // threads running ioc.
    acceptor.async_accept(asio::make_strand(ioc), [&ioc, &acceptor](beast::error_code ec, tcp::socket socket) {
        if (!ec) {
            std::make_shared<Session>(std::move(socket))->read();
        }
        // Accepting is re-armed even after an error, so the listener keeps taking connections.
        acceptNext(ioc, acceptor);
    });
}

} // namespace

int main(int argc, char **argv)
{
    // hardware_concurrency may report 0, hence the floor of 1.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (argc == 3 && std::string(argv[1]) == "--threads") {
        threads = static_cast<unsigned>(std::stoul(argv[2]));
    }
    asio::io_context ioc(static_cast<int>(threads));
    // Port 0 lets the system pick a free port, which is printed for the caller to read.
    tcp::acceptor acceptor(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::printf("listening 127.0.0.1:%u\n", static_cast<unsigned>(acceptor.local_endpoint().port()));
    // Flushed at once because stdout may be a pipe, and the caller waits for this line.
    std::fflush(stdout);
    acceptNext(ioc, acceptor);
    std::vector<std::thread> pool;
    // The count starts at 1 because the main thread also runs ioc, giving `threads` runners in
    // all.
    for (unsigned i = 1; i < threads; ++i) {
        pool.emplace_back([&ioc] { ioc.run(); });
    }
    ioc.run();
    for (auto &thread : pool) {
        thread.join();
    }
}
