#pragma once

#include "server/core/Encoding.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace tamarel::bench {

// Runs `bench(location, name)` on a throwaway SQLite file, then on PostgreSQL when
// TAMAREL_TEST_PG_URL names one; a URL given as the first argument runs that alone.
inline int runOnEachDatabase(int argc, char **argv, const std::string &filePrefix,
                             const std::function<void(const std::string &, const char *)> &bench)
{
    if (argc > 1) {
        bench(argv[1], "PostgreSQL");
        return 0;
    }
    const auto file = std::filesystem::temp_directory_path() / (filePrefix + server::randomId() + ".db");
    bench(file.string(), "SQLite");
    for (const auto *suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
    if (const char *url = std::getenv("TAMAREL_TEST_PG_URL"); url != nullptr && *url != '\0') {
        bench(url, "PostgreSQL");
    }
    return 0;
}

} // namespace tamarel::bench
