#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::backups {

// The active organization's backups, for its owners and admins.
net::HttpResponse listBackups(net::Context &context);    // GET /api/backups/
net::HttpResponse runBackup(net::Context &context);      // POST /api/backups/run
net::HttpResponse downloadBackup(net::Context &context); // GET /api/backups/:slot/download
net::HttpResponse restoreBackup(net::Context &context);  // POST /api/backups/:slot/restore

} // namespace tamarel::server::backups
