#pragma once

#include "server/store/Session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <string>

namespace tamarel::server::store {
class Database;
}

namespace tamarel::server::backups {

// Backups of one organization at a time, kept in thirty slots: a UAE day's
// slot is its day number since 1970 modulo 30, plus one, so each slot is
// overwritten every thirty days.
inline constexpr int kSlots = 30;
int slotOfDay(std::int64_t uaeDayNumber);
std::int64_t uaeDayNumber(std::int64_t nowMs);

// Takes the organization's backup into today's slot: the snapshot is read in
// one read transaction, then stored. A failure is stored in the slot as failed,
// with its reason, and thrown again.
void takeBackup(store::Database &db, const std::string &orgId, std::int64_t nowMs);

// The organization's slots as the backups screen lists them, newest first.
QJsonArray listBackups(store::Session &session, const std::string &orgId);

// The stored snapshot of a successful backup in `slot`: {organization, tables,
// takenAt}; none for an empty or failed slot.
std::optional<QJsonObject> loadBackup(store::Session &session, const std::string &orgId, int slot);

// Puts the organization back as the snapshot has it, in the caller's write
// transaction. Who may enter and what they may do (members, invitations,
// roles and their permissions) stay as they are now.
void restoreBackup(store::Session &session, const std::string &orgId, const QJsonObject &snapshot, std::int64_t nowMs);

} // namespace tamarel::server::backups
