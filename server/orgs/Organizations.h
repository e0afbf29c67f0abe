#pragma once

#include "server/core/Identity.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <cstdint>
#include <string>

namespace tamarel::server::orgs {

// An organization as stored: its record (name, description, address, trn,
// baseCurrency, rolePermissions, customRoles, letterhead pads, the settings
// document under `settings` ...) and the version every whole save bumps.
struct Organization {
    std::string id;
    QJsonObject body;
    std::int64_t version = 1;
};

// A new organization with its creator as owner, its default roles and settings.
Organization insertOrganization(store::Session &session, const Principal &creator, const std::string &name,
                                const std::string &description, std::int64_t now);

// 404 when there is none. `forUpdate` holds the row until the transaction ends,
// so that saves made together apply one after the other.
Organization loadOrganization(store::Session &session, const std::string &orgId, bool forUpdate = false);
// Stores `organization.body` as the next version.
void saveOrganization(store::Session &session, Organization &organization, std::int64_t now);
// Removes the organization and everything it holds.
void deleteOrganization(store::Session &session, const std::string &orgId);

// A save that names the version it was made from is refused (409) once another
// save came between; one that names none applies to the current version.
void checkVersion(const QJsonObject &body, std::int64_t current);

// The record as the client reads it: `_id`, the caller's `role`, the defaults
// of the fields it relies on, and `version`.
QJsonObject organizationRecord(const Organization &organization, const std::string &role);

// The letterhead and stamp, kept apart from the record.
enum class Image { Letterhead, Stamp };
void setImage(store::Session &session, const std::string &orgId, Image image, const std::string &dataUrl,
              std::int64_t now);
// `letterheadImage` and `stampImage`, empty when there is none.
void addImages(store::Session &session, const std::string &orgId, QJsonObject &record);

} // namespace tamarel::server::orgs
