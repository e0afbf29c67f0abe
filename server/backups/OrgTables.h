#pragma once

#include "server/store/Session.h"

#include <QJsonObject>

#include <string>
#include <vector>

namespace tamarel::server::backups {

// The tables that hold an organization's business data, parents first, so that
// rows go back in this order and come out in the reverse one. Every row of
// them carries `org_id`; a snapshot and a restore touch no other rows.
const std::vector<std::string> &backedUpTables();
// Tables with `org_id` that a backup leaves alone: who may enter (members,
// invitations), what belongs to a person (notifications), mail already sent,
// and the backups themselves.
const std::vector<std::string> &tablesLeftOut();

// Every row of the organization in the backed-up tables, read in the caller's
// (read) transaction, as {tables: [{name, columns, bytes, rows}]} with every
// value as text, null, or base64 for byte columns.
QJsonObject snapshotRows(store::Session &session, const std::string &orgId);

// Replaces the organization's rows with the snapshot's, in the caller's (write)
// transaction. A column the snapshot lacks takes its default; one the table no
// longer has is dropped. Rows are always written under `orgId`.
void restoreRows(store::Session &session, const std::string &orgId, const QJsonObject &snapshot);

} // namespace tamarel::server::backups
