#pragma once

#include "server/store/Session.h"

namespace tamarel::server::store {

// Brings the schema to the newest version inside the caller's write transaction.
// Each version runs once; the applied versions are listed in schema_migrations.
void migrate(Session &session);

// The newest schema version this build knows.
int schemaVersion();

} // namespace tamarel::server::store
