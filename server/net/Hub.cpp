#include "server/net/Hub.h"

#include "server/core/Json.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace tamarel::server::net {

Hub::Hub(MembersOf membersOf, std::function<std::int64_t()> now)
    : membersOf_(std::move(membersOf))
    , now_(std::move(now))
{
}

void Hub::relayTo(Relay relay, std::size_t maxNotice)
{
    relay_ = std::move(relay);
    maxNotice_ = maxNotice;
}

void Hub::deliverThrough(std::vector<Lane> lanes)
{
    std::lock_guard lock(mutex_);
    lanes_ = std::move(lanes);
}

std::uint64_t Hub::join(const Principal &user, std::size_t lane, std::weak_ptr<Subscriber> subscriber)
{
    std::lock_guard lock(mutex_);
    const auto ticket = nextTicket_++;
    userOf_.emplace(ticket, user.userKey);
    byUser_[user.userKey].emplace(ticket, Entry{user.tokenId, user.tokenExpiresAt, lane, std::move(subscriber)});
    return ticket;
}

void Hub::leave(std::uint64_t ticket)
{
    std::lock_guard lock(mutex_);
    const auto found = userOf_.find(ticket);
    if (found == userOf_.end()) {
        return;
    }
    const auto user = byUser_.find(found->second);
    user->second.erase(ticket);
    if (user->second.empty()) {
        byUser_.erase(user);
    }
    userOf_.erase(found);
}

void Hub::publish(const std::string &orgId, const std::string &type)
{
    dispatch(orgId, {}, QJsonObject{{"type", qs(type)}, {"orgId", qs(orgId)}});
}

void Hub::notify(const std::string &orgId, const std::string &userKey, const QJsonObject &payload)
{
    dispatch(orgId, userKey, QJsonObject{{"type", "notification"}, {"orgId", qs(orgId)}, {"payload", payload}});
}

// A relayed notice: `{orgId, userKey?, message}`; the message is what the sockets get.
void Hub::dispatch(const std::string &orgId, const std::string &userKey, const QJsonObject &message)
{
    deliverHere(orgId, userKey, toJson(message));
    if (!relay_) {
        return;
    }
    QJsonObject notice{{"orgId", qs(orgId)}, {"message", message}};
    if (!userKey.empty()) {
        notice.insert("userKey", qs(userKey));
    }
    auto text = toJson(notice);
    if (text.size() > maxNotice_) {
        std::fprintf(stderr, "tamarel-server: a realtime notice of %zu bytes is too long to reach other processes\n",
                     text.size());
        return;
    }
    relay_(std::move(text));
}

void Hub::receive(std::string_view notice)
{
    const auto document = QJsonDocument::fromJson(QByteArray(notice.data(), static_cast<qsizetype>(notice.size())));
    const auto fields = document.object();
    const auto orgId = fields.value("orgId");
    const auto userKey = fields.value("userKey");
    const auto message = fields.value("message").toObject();
    if (!orgId.isString() || orgId.toString().isEmpty() || !(userKey.isUndefined() || userKey.isString()) ||
        !message.value("type").isString()) {
        return;
    }
    deliverHere(ss(orgId.toString()), ss(userKey.toString()), toJson(message));
}

void Hub::deliverHere(const std::string &orgId, const std::string &userKey, const std::string &frame)
{
    if (userKey.empty()) {
        send(membersOf_(orgId), frame);
    } else {
        send({userKey}, frame);
    }
}

namespace {

// Sockets one lane job writes to before it hands the rest back to its lane. The
// writes of a part complete, and free their memory for the next part, before it
// starts, and the thread's other connections are served in between. Jobs run in
// the order they were handed over, so every socket still gets its messages in order.
constexpr std::size_t kPart = 64;

void reachInParts(const Hub::Lane &lane, std::function<void(Subscriber &)> act,
                  std::vector<std::shared_ptr<Subscriber>> targets, std::size_t from)
{
    lane([lane, act = std::move(act), targets = std::move(targets), from]() mutable {
        const auto to = std::min(from + kPart, targets.size());
        for (auto index = from; index < to; ++index) {
            act(*targets[index]);
        }
        if (to < targets.size()) {
            reachInParts(lane, std::move(act), std::move(targets), to);
        }
    });
}

} // namespace

void Hub::send(const std::vector<std::string> &userKeys, const std::string &frame)
{
    // Declared before the lock: a socket's last reference may go with it, and its
    // destructor leaves the hub.
    std::vector<Targets> byLane;
    std::vector<Targets> expired;
    const auto now = now_();
    std::lock_guard lock(mutex_);
    byLane.resize(lanes_.size());
    expired.resize(lanes_.size());
    for (const auto &userKey : userKeys) {
        const auto user = byUser_.find(userKey);
        if (user == byUser_.end()) {
            continue;
        }
        for (const auto &[ticket, entry] : user->second) {
            // A session that ended hears nothing more: its socket closes instead.
            take(entry.tokenExpiresAt != 0 && entry.tokenExpiresAt <= now ? expired : byLane, entry);
        }
    }
    // Encoded once; each lane shares its own copy, so that two threads never
    // count references on the same block.
    reach(byLane, [&frame]() -> Act {
        return [shared = std::make_shared<const std::string>(frame)](Subscriber &target) { target.deliver(shared); };
    });
    reach(expired, []() -> Act { return [](Subscriber &target) { target.close(); }; });
}

void Hub::closeWhere(const std::function<bool(const std::string &userKey, const Entry &)> &which)
{
    std::vector<Targets> byLane; // before the lock, as in send()
    std::lock_guard lock(mutex_);
    byLane.resize(lanes_.size());
    for (const auto &[userKey, entries] : byUser_) {
        for (const auto &[ticket, entry] : entries) {
            if (which(userKey, entry)) {
                take(byLane, entry);
            }
        }
    }
    reach(byLane, []() -> Act { return [](Subscriber &target) { target.close(); }; });
}

void Hub::take(std::vector<Targets> &byLane, const Entry &entry)
{
    if (entry.lane >= byLane.size()) {
        return; // not serving
    }
    if (auto subscriber = entry.subscriber.lock()) {
        byLane[entry.lane].push_back(std::move(subscriber));
    }
}

void Hub::reach(std::vector<Targets> &byLane, const std::function<Act()> &actFor)
{
    for (std::size_t lane = 0; lane < byLane.size(); ++lane) {
        if (!byLane[lane].empty()) {
            reachInParts(lanes_[lane], actFor(), std::move(byLane[lane]), 0);
        }
    }
}

void Hub::dropToken(const std::string &tokenId)
{
    closeWhere([&](const std::string &, const Entry &entry) { return entry.tokenId == tokenId; });
}

void Hub::dropUser(const std::string &userKey)
{
    closeWhere([&](const std::string &key, const Entry &) { return key == userKey; });
}

void Hub::closeAll()
{
    closeWhere([](const std::string &, const Entry &) { return true; });
}

} // namespace tamarel::server::net
