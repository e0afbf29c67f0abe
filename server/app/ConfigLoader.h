#pragma once

#include "server/core/Config.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamarel::server {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Settings from the command line, else from TAMAREL_* environment variables,
// else the defaults. `environment` returns nullptr for an unset variable.
// Throws ConfigError for an unknown flag or an unusable value.
Config loadConfig(const std::vector<std::string> &arguments,
                  const std::function<const char *(const char *)> &environment);

// Whether the arguments ask for the usage text.
bool wantsHelp(const std::vector<std::string> &arguments);
std::string usage();

// The secret that signs tokens: the configured one, else the one stored in the
// data folder, created there (readable by the owner only) on first start.
std::string tokenSecret(const Config &config);

} // namespace tamarel::server
