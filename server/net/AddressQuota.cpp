/*
 * Counts the open connections of each remote address under a mutex and hands out a Hold for each
 * one accepted. A Hold shares a Release whose destructor gives the count back, so the share ends
 * when the last copy of that Hold goes. An empty Hold counts nothing.
 */
#include "server/net/AddressQuota.h"

namespace tamarel::server::net {

struct AddressQuota::Hold::Release {
    AddressQuota &quota;
    std::string address;
    ~Release() { quota.give(address); }
};

AddressQuota::AddressQuota(unsigned perAddress)
    : perAddress_(perAddress)
{
}

std::optional<AddressQuota::Hold> AddressQuota::take(const std::string &address, bool loopback)
{
    // With no limit, or for a loopback caller, the hold is empty and the map is never touched.
    if (perAddress_ == 0 || loopback) {
        return Hold{};
    }
    {
        std::lock_guard lock(mutex_);
        auto &count = held_[address];
        // A new address starts at 0. With a limit of 2, a third take while two holds are alive
        // returns nothing until one of them is dropped.
        if (count >= perAddress_) {
            return std::nullopt;
        }
        ++count;
    }
    Hold hold;
    // Made in place: a temporary Release would give the count back as it goes.
    hold.release_.reset(new Hold::Release{*this, address});
    return hold;
}

unsigned AddressQuota::held(const std::string &address) const
{
    std::lock_guard lock(mutex_);
    const auto found = held_.find(address);
    return found == held_.end() ? 0 : found->second;
}

void AddressQuota::give(const std::string &address)
{
    std::lock_guard lock(mutex_);
    const auto found = held_.find(address);
    // An entry that reaches zero is erased, so the map keeps only addresses that have open
    // connections.
    if (found != held_.end() && --found->second == 0) {
        held_.erase(found);
    }
}

} // namespace tamarel::server::net
