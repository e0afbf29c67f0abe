#pragma once

#include "server/store/Database.h"

namespace tamarel::server::store {

// A PostgreSQL database reached by a postgresql:// URL (libpq).
class PostgresDatabase final : public Database {
public:
    PostgresDatabase(std::string url, unsigned maxConnections);
    Dialect dialect() const override { return Dialect::Postgres; }

protected:
    std::unique_ptr<Connection> connect() override;

private:
    std::string url_;
};

// `?` placeholders become $1, $2 ...; quoted text is left alone.
std::string numberPlaceholders(std::string_view sql);

} // namespace tamarel::server::store
