#include "server/net/Hub.h"

#include "server/core/Json.h"

#include <QJsonDocument>

#include <cstdio>

namespace tamarel::server::net {

Hub::Hub(MembersOf membersOf)
    : membersOf_(std::move(membersOf))
{
}

void Hub::relayTo(Relay relay, std::size_t maxNotice)
{
    relay_ = std::move(relay);
    maxNotice_ = maxNotice;
}

std::uint64_t Hub::join(const Principal &user, std::weak_ptr<Subscriber> subscriber)
{
    std::lock_guard lock(mutex_);
    const auto ticket = nextTicket_++;
    userOf_.emplace(ticket, user.userKey);
    byUser_[user.userKey].emplace(ticket, Entry{user.tokenId, std::move(subscriber)});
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

void Hub::send(const std::vector<std::string> &userKeys, const std::string &frame)
{
    const auto shared = std::make_shared<const std::string>(frame);
    std::vector<std::shared_ptr<Subscriber>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto &userKey : userKeys) {
            const auto user = byUser_.find(userKey);
            if (user == byUser_.end()) {
                continue;
            }
            for (const auto &[ticket, entry] : user->second) {
                if (auto subscriber = entry.subscriber.lock()) {
                    targets.push_back(std::move(subscriber));
                }
            }
        }
    }
    for (const auto &target : targets) {
        target->deliver(shared);
    }
}

void Hub::closeWhere(const std::function<bool(const std::string &userKey, const Entry &)> &which)
{
    std::vector<std::shared_ptr<Subscriber>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto &[userKey, entries] : byUser_) {
            for (const auto &[ticket, entry] : entries) {
                if (which(userKey, entry)) {
                    if (auto subscriber = entry.subscriber.lock()) {
                        targets.push_back(std::move(subscriber));
                    }
                }
            }
        }
    }
    for (const auto &target : targets) {
        target->close();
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
