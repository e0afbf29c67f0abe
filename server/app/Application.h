#pragma once

#include "server/core/Config.h"

#include <cstdint>
#include <memory>

namespace tamarel::server {

class Clock;
namespace net {
class Hub;
}
namespace mail {
class Mailer;
}

// The service put together: database (migrated), secret, mail, accounts, the
// handler table and the network server. Tests start it in-process on port 0.
class Application {
public:
    Application(Config config, const Clock &clock);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Listens; returns the port bound.
    std::uint16_t start(bool handleSignals);
    // Blocks until stopped by a signal or by stop().
    void wait();
    void stop();

    const Config &config() const;
    net::Hub &hub();
    mail::Mailer &mailer();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace tamarel::server
