#pragma once

#include "server/core/Identity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tamarel::server::net {

// One open realtime socket, as the hub sees it. Both calls may come from any thread.
class Subscriber {
public:
    virtual ~Subscriber() = default;
    virtual void deliver(std::shared_ptr<const std::string> frame) = 0;
    virtual void close() = 0;
};

// Realtime fan-out: change notices go to the sockets of the organization's
// members, and every message names its organization.
class Hub {
public:
    // User keys of an organization's members, asked at each publish so that a
    // removed member stops receiving at once.
    using MembersOf = std::function<std::vector<std::string>(const std::string &orgId)>;

    explicit Hub(MembersOf membersOf);

    std::uint64_t join(const Principal &user, std::weak_ptr<Subscriber> subscriber);
    void leave(std::uint64_t ticket);

    // `{type, orgId}`, e.g. "invoices_updated", to every member's sockets.
    void publish(const std::string &orgId, const std::string &type);

    // Closes the sockets opened with a revoked token, or all of a user's sockets.
    void dropToken(const std::string &tokenId);
    void dropUser(const std::string &userKey);
    void closeAll();

private:
    struct Entry {
        std::string userKey;
        std::string tokenId;
        std::weak_ptr<Subscriber> subscriber;
    };

    void send(const std::vector<std::string> &userKeys, const std::string &frame);
    void closeWhere(const std::function<bool(const Entry &)> &which);

    MembersOf membersOf_;
    std::mutex mutex_;
    std::uint64_t nextTicket_ = 1;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_multimap<std::string, std::uint64_t> byUser_;
};

} // namespace tamarel::server::net
