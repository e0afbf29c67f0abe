#pragma once

namespace tamarel::server {

class Clock;
struct Config;
namespace store {
class Database;
}
namespace net {
class Hub;
}
namespace mail {
class Mailer;
}
namespace auth {
class TokenSigner;
class PasswordHasher;
class Throttle;
} // namespace auth

// What a handler may reach. Built once by the application and handed to every
// request context; handlers include the headers of the parts they use.
struct Services {
    const Config &config;
    const Clock &clock;
    store::Database &db;
    net::Hub &hub;
    mail::Mailer &mailer;
    auth::TokenSigner &tokens;
    auth::PasswordHasher &passwords;
    auth::Throttle &throttle;
};

} // namespace tamarel::server
