#pragma once

#include "server/core/Identity.h"

#include <QJsonObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tamarel::server::net {

// One open realtime socket, as the hub sees it. Both calls come on the socket's
// own io thread, through the lane it joined with.
class Subscriber {
public:
    virtual ~Subscriber() = default;
    virtual void deliver(std::shared_ptr<const std::string> frame) = 0;
    virtual void close() = 0;
};

// Realtime fan-out: change notices go to the sockets of the organization's
// members, notifications to their user's sockets, and every message names its
// organization. When several service processes share one database, each notice
// is also relayed to the others, which deliver it to their own sockets.
class Hub {
public:
    // User keys of an organization's members, asked at each publish so that a
    // removed member stops receiving at once.
    using MembersOf = std::function<std::vector<std::string>(const std::string &orgId)>;
    // Hands an encoded notice to the other processes (see receive()).
    using Relay = std::function<void(std::string notice)>;
    // Runs jobs one after another on the io thread whose sockets joined with it.
    using Lane = std::function<void(std::function<void()> job)>;

    // `now`: the service's clock in milliseconds; a socket whose token has expired
    // by it is closed instead of being written to.
    Hub(MembersOf membersOf, std::function<std::int64_t()> now);
    std::int64_t nowMs() const { return now_(); }

    // Set once, before serving; notices longer than `maxNotice` bytes stay in this process.
    void relayTo(Relay relay, std::size_t maxNotice);

    // Set by the server while it serves, emptied once it has stopped. A lane
    // reaches its sockets a part at a time (see Hub.cpp); a socket always hears
    // through its own lane, so its messages keep their order.
    void deliverThrough(std::vector<Lane> lanes);

    std::uint64_t join(const Principal &user, std::size_t lane, std::weak_ptr<Subscriber> subscriber);
    void leave(std::uint64_t ticket);

    // `{type, orgId}`, e.g. "invoices_updated", to every member's sockets.
    void publish(const std::string &orgId, const std::string &type);
    // `{type: "notification", orgId, payload}` to one user's sockets, member or not
    // (a removed member still hears of the removal). The payload is the notification
    // as listed, never a business record: it has to cross processes.
    void notify(const std::string &orgId, const std::string &userKey, const QJsonObject &payload);
    // A notice relayed by another process: delivered to this process's sockets only.
    // Anything that is not a well-formed notice is ignored.
    void receive(std::string_view notice);

    // Closes the sockets opened with a revoked token, or all of a user's sockets.
    void dropToken(const std::string &tokenId);
    void dropUser(const std::string &userKey);
    void closeAll();

private:
    struct Entry {
        std::string tokenId;
        std::int64_t tokenExpiresAt; // milliseconds
        std::size_t lane;
        std::weak_ptr<Subscriber> subscriber;
    };
    using Targets = std::vector<std::shared_ptr<Subscriber>>;
    using Act = std::function<void(Subscriber &)>;

    void dispatch(const std::string &orgId, const std::string &userKey, const QJsonObject &message);
    void deliverHere(const std::string &orgId, const std::string &userKey, const std::string &frame);
    void send(const std::vector<std::string> &userKeys, const std::string &frame);
    void closeWhere(const std::function<bool(const std::string &userKey, const Entry &)> &which);
    // Under the lock: the entry's socket, while it lives, among its lane's targets.
    static void take(std::vector<Targets> &byLane, const Entry &entry);
    // Under the lock: each lane with targets applies to them the act `actFor` makes it.
    void reach(std::vector<Targets> &byLane, const std::function<Act()> &actFor);

    MembersOf membersOf_;
    std::function<std::int64_t()> now_;
    Relay relay_;
    std::size_t maxNotice_ = 0;
    std::mutex mutex_;
    std::vector<Lane> lanes_;
    std::uint64_t nextTicket_ = 1;
    // Sockets by user, each under its ticket; a socket leaves by its ticket alone.
    std::unordered_map<std::string, std::unordered_map<std::uint64_t, Entry>> byUser_;
    std::unordered_map<std::uint64_t, std::string> userOf_;
};

} // namespace tamarel::server::net
