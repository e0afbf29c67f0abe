// The client side of the service's load figures (see run-load.sh).
//
//   load_client prepare <port>
//       signs up a fresh account, signs in, creates an organization and one
//       customer; prints `token <t>`, `org <id>` and `record <id>` lines.
//   load_client sockets <port> <token> <org> <service pid> <count> <rounds>
//       opens <count> realtime sockets and reports the service's resident memory
//       per idle socket; then, <rounds> times, creates a customer and times the
//       notice's arrival on every socket, from the moment the create was sent,
//       both as seen by this client and as taken in by the kernel.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
// How often the measuring thread looks for arrivals: the resolution of the times it sees.
constexpr auto kPollEvery = std::chrono::milliseconds(1);

struct Answer {
    int status = 0;
    QJsonObject json;
};

Answer call(std::uint16_t port, http::verb method, const std::string &target, const std::string &body,
            const std::vector<std::pair<std::string, std::string>> &headers = {})
{
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    for (const auto &[name, value] : headers) {
        request.set(name, value);
    }
    request.body() = body;
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {static_cast<int>(response.result_int()),
            QJsonDocument::fromJson(QByteArray::fromStdString(response.body())).object()};
}

std::string dataField(const Answer &answer, const char *field)
{
    return answer.json.value("data").toObject().value(field).toString().toStdString();
}

Answer expect(Answer answer, int status, const char *what)
{
    if (answer.status != status) {
        throw std::runtime_error(std::string(what) + " answered " + std::to_string(answer.status));
    }
    return answer;
}

int prepare(std::uint16_t port)
{
    std::mt19937_64 random(std::random_device{}());
    const auto userId = "bench." + std::to_string(random() % 1000000000);
    const auto account = R"({"userId":")" + userId + R"(","email":")" + userId +
                         R"(@example.com","password":"Secret1!","deviceId":"bench-device-0123456789"})";
    expect(call(port, http::verb::post, "/api/auth/signup", account), 201, "sign-up");
    const auto token =
        expect(call(port, http::verb::post, "/api/auth/signin", account), 200, "sign-in").json.value("token");
    const auto bearer = "Bearer " + token.toString().toStdString();
    const auto org = dataField(expect(call(port, http::verb::post, "/api/organizations", R"({"name":"Bench LLC"})",
                                           {{"Authorization", bearer}}),
                                      201, "organization"),
                               "_id");
    const auto record = dataField(expect(call(port, http::verb::post, "/api/customers",
                                              R"({"customerDisplayName":"Gulf Supplies","customerEmail":"buyer@example.com"})",
                                              {{"Authorization", bearer}, {"X-Org-ID", org}}),
                                         201, "customer"),
                                  "_id");
    std::printf("token %s\norg %s\nrecord %s\n", token.toString().toStdString().c_str(), org.c_str(), record.c_str());
    return 0;
}

long residentKiB(const std::string &pid)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    throw std::runtime_error("no VmRSS for process " + pid);
}

// User and system CPU time a process has used so far, in milliseconds.
double cpuMs(const std::string &pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[index];
}

// The realtime sockets. They are opened through Beast; then each one's descriptor
// goes into one epoll set watched by the measuring thread alone, so that the client
// takes as little of the machine's CPU from the service as it can.
class Fleet {
public:
    Fleet(std::uint16_t port, std::string target, std::size_t count)
        : port_(port)
        , target_(std::move(target))
        , sockets_(count)
        , poll_(::epoll_create1(EPOLL_CLOEXEC))
    {
    }

    ~Fleet()
    {
        for (const int fd : fds_) {
            ::close(fd);
        }
        ::close(poll_);
    }

    // Opens every socket, at most `inFlight` handshakes at a time; returns how many opened.
    std::size_t open(std::size_t inFlight)
    {
        for (std::size_t i = 0; i < std::min(inFlight, sockets_.size()); ++i) {
            openNext();
        }
        std::thread helper([this] { ioc_.run(); });
        ioc_.run();
        helper.join();
        for (auto &socket : sockets_) {
            if (socket && socket->is_open()) {
                const int fd = socket->next_layer().release_socket().release();
                const int on = 1;
                ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
                epoll_event event{};
                event.events = EPOLLIN | EPOLLONESHOT;
                event.data.u32 = static_cast<std::uint32_t>(fds_.size());
                ::epoll_ctl(poll_, EPOLL_CTL_ADD, fd, &event);
                fds_.push_back(fd);
            }
        }
        sockets_.clear();
        return fds_.size();
    }

    // When one text frame reached each socket, counted from just before `trigger`
    // starts: as the kernel took it in, and as this thread saw it. The two differ
    // by how long this thread waited for one of the two cores the service also
    // uses; a real client reads on its own machine. While the round runs, this
    // thread only collects readiness (each socket reports once), looking every
    // kPollEvery: woken for each frame, it would take a core from the service's
    // sending threads thousands of times a round, on loopback in the middle of
    // their sends. The frames are read, checked and stamped after the round.
    // Waits until every socket has reported or the deadline passes.
    struct Arrivals {
        std::vector<double> seen;
        std::vector<double> received;
    };

    Arrivals round(const std::function<void()> &trigger, std::chrono::milliseconds deadline)
    {
        std::vector<double> seen(fds_.size(), -1.0);
        std::size_t pending = fds_.size();
        const auto start = Clock::now();
        const auto wallStart = std::chrono::system_clock::now();
        std::thread sender(trigger);
        epoll_event events[512];
        while (pending > 0 && Clock::now() - start < deadline) {
            const int ready = ::epoll_wait(poll_, events, 512, 0);
            const auto now = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            for (int i = 0; i < ready; ++i) {
                seen[events[i].data.u32] = now;
            }
            pending -= static_cast<std::size_t>(std::max(ready, 0));
            if (ready < 512) {
                std::this_thread::sleep_for(kPollEvery);
            }
        }
        sender.join();

        Arrivals arrivals;
        char frame[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        for (std::size_t index = 0; index < fds_.size(); ++index) {
            if (seen[index] < 0) {
                continue;
            }
            iovec data{frame, sizeof frame};
            msghdr message{};
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const auto got = ::recvmsg(fds_[index], &message, MSG_DONTWAIT);
            // A final text frame (0x81) first; a ping or a closed socket is no notice.
            const auto *stamp = CMSG_FIRSTHDR(&message);
            if (got <= 0 || static_cast<unsigned char>(frame[0]) != 0x81 || stamp == nullptr ||
                stamp->cmsg_level != SOL_SOCKET || stamp->cmsg_type != SCM_TIMESTAMPNS) {
                continue;
            }
            timespec at{};
            std::memcpy(&at, CMSG_DATA(stamp), sizeof at);
            const auto since =
                std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec) - wallStart.time_since_epoch();
            arrivals.seen.push_back(seen[index]);
            arrivals.received.push_back(std::chrono::duration<double, std::milli>(since).count());
            watch(index);
        }
        return arrivals;
    }

private:
    using Socket = websocket::stream<beast::tcp_stream>;

    // The socket reports its next frame, once.
    void watch(std::size_t index)
    {
        epoll_event event{};
        event.events = EPOLLIN | EPOLLONESHOT;
        event.data.u32 = static_cast<std::uint32_t>(index);
        ::epoll_ctl(poll_, EPOLL_CTL_MOD, fds_[index], &event);
    }

    void openNext()
    {
        const auto index = next_++;
        if (index >= sockets_.size()) {
            return;
        }
        sockets_[index] = std::make_unique<Socket>(asio::make_strand(ioc_));
        auto &socket = *sockets_[index];
        beast::get_lowest_layer(socket).async_connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), [this, index](beast::error_code ec) {
                if (ec) {
                    sockets_[index].reset();
                    return settled();
                }
                sockets_[index]->async_handshake("127.0.0.1", target_, [this, index](beast::error_code handshakeEc) {
                    if (handshakeEc) {
                        sockets_[index].reset();
                    }
                    settled();
                });
            });
    }

    // One more socket opened or failed: the next may start.
    void settled()
    {
        if (++finished_ == sockets_.size()) {
            ioc_.stop();
        }
        openNext();
    }

    asio::io_context ioc_;
    std::uint16_t port_;
    std::string target_;
    std::vector<std::unique_ptr<Socket>> sockets_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> finished_{0};
    std::vector<int> fds_;
    int poll_;
};

int sockets(std::uint16_t port, const std::string &token, const std::string &org, const std::string &pid,
            std::size_t count, int rounds)
{
    const auto before = residentKiB(pid);
    Fleet fleet(port, "/ws?token=" + token, count);
    const auto opened = fleet.open(256);
    const auto after = residentKiB(pid);
    std::printf("sockets open: %zu of %zu\n", opened, count);
    std::printf("service memory: %ld KiB before, %ld KiB after; %.1f KiB per idle socket\n", before, after,
                static_cast<double>(after - before) / static_cast<double>(std::max<std::size_t>(opened, 1)));

    std::vector<double> everySight;
    std::vector<double> everyReceipt;
    std::vector<double> firstArrivals;
    std::vector<double> lastArrivals;
    std::size_t missed = 0;
    const std::vector<std::pair<std::string, std::string>> headers{{"Authorization", "Bearer " + token},
                                                                   {"X-Org-ID", org}};
    const auto serviceBefore = cpuMs(pid);
    const auto clientBefore = cpuMs(std::to_string(::getpid()));
    for (int r = 0; r < rounds; ++r) {
        const auto arrivals = fleet.round(
            [&] {
                expect(call(port, http::verb::post, "/api/customers", R"({"customerDisplayName":"Fan-out probe"})", headers),
                       201, "create");
            },
            std::chrono::seconds(10));
        missed += opened - arrivals.seen.size();
        everySight.insert(everySight.end(), arrivals.seen.begin(), arrivals.seen.end());
        everyReceipt.insert(everyReceipt.end(), arrivals.received.begin(), arrivals.received.end());
        firstArrivals.push_back(percentile(arrivals.received, 0.0));
        lastArrivals.push_back(percentile(arrivals.seen, 1.0));
    }
    const auto serviceCpu = (cpuMs(pid) - serviceBefore) / rounds;
    const auto clientCpu = (cpuMs(std::to_string(::getpid())) - clientBefore) / rounds;
    std::printf("fan-out of one notice to %zu sockets, %d rounds, from the create being sent:\n", opened, rounds);
    std::printf("  per socket, as seen here: p50 %.1f ms, p95 %.1f ms, p99 %.1f ms\n", percentile(everySight, 0.50),
                percentile(everySight, 0.95), percentile(everySight, 0.99));
    std::printf("  per socket, as received by the kernel: p50 %.1f ms, p95 %.1f ms, p99 %.1f ms\n",
                percentile(everyReceipt, 0.50), percentile(everyReceipt, 0.95), percentile(everyReceipt, 0.99));
    std::printf("  first socket of a round (create answered, fan-out starts): p50 %.1f ms, worst %.1f ms\n",
                percentile(firstArrivals, 0.50), percentile(firstArrivals, 1.0));
    std::printf("  last socket of a round, as seen here: p50 %.1f ms, p95 %.1f ms, worst %.1f ms\n",
                percentile(lastArrivals, 0.50), percentile(lastArrivals, 0.95), percentile(lastArrivals, 1.0));
    std::printf("  CPU per round: service %.1f ms, this client %.1f ms\n", serviceCpu, clientCpu);
    std::printf("  missed: %zu\n", missed);
    return missed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 2 && args[0] == "prepare") {
            return prepare(static_cast<std::uint16_t>(std::stoul(args[1])));
        }
        if (args.size() == 7 && args[0] == "sockets") {
            return sockets(static_cast<std::uint16_t>(std::stoul(args[1])), args[2], args[3], args[4],
                           std::stoul(args[5]), std::stoi(args[6]));
        }
        std::fprintf(stderr, "usage: load_client prepare <port>\n"
                             "       load_client sockets <port> <token> <org> <service pid> <count> <rounds>\n");
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "load_client: %s\n", error.what());
        return 1;
    }
}
