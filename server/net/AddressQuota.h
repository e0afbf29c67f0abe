#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tamarel::server::net {

// How many connections one remote address may hold at once, so that one caller
// cannot take every descriptor of the service. Loopback callers are the machine's
// own (the desktop client's embedded service, a proxy in front) and are not counted.
class AddressQuota {
public:
    // `perAddress` 0: no limit.
    explicit AddressQuota(unsigned perAddress);

    // One connection counted against its address until the hold is dropped.
    class Hold {
    public:
        Hold() = default;

    private:
        friend class AddressQuota;
        struct Release;
        std::shared_ptr<Release> release_;
    };

    // A hold for a new connection from `address` (text as the socket names it);
    // nothing when the address already holds its share.
    std::optional<Hold> take(const std::string &address, bool loopback);
    unsigned held(const std::string &address) const;

private:
    void give(const std::string &address);

    unsigned perAddress_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, unsigned> held_;
};

} // namespace tamarel::server::net
