#pragma once

#include "server/store/Database.h"

namespace tamarel::server::store {

// One SQLite file in WAL mode; each pooled connection keeps its prepared statements.
class SqliteDatabase : public Database {
public:
    SqliteDatabase(std::string path, unsigned maxConnections);
    Dialect dialect() const override { return Dialect::Sqlite; }
    // In WAL mode readers work on their snapshot beside the one writer.
    bool readsNeverWait() const override { return true; }

protected:
    std::unique_ptr<Connection> connect() override;
    bool groupsWrites() const override { return true; }

private:
    std::string path_;
};

} // namespace tamarel::server::store
