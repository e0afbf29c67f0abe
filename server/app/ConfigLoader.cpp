/*
 * Turns command-line arguments and TAMAREL_* environment variables into a Config, and provides the
 * token secret. One static table pairs each flag with its variable, help text and setter.
 * loadConfig applies the variables first and the arguments after, so a flag overrides its
 * variable; it then fills the data folder and database path and checks that the TLS files come as
 * a pair. usage prints from the same table, so a new setting needs only a new row.
 */
#include "server/app/ConfigLoader.h"

#include "server/core/Encoding.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <map>

namespace tamarel::server {

namespace fs = std::filesystem;

namespace {

// apply parses the text and writes it into the Config, throwing ConfigError when the text is
// unusable.
struct Setting {
    const char *flag;
    const char *variable;
    const char *help;
    std::function<void(Config &, const std::string &)> apply;
};

void parseListen(Config &config, const std::string &value)
{
    // The last colon splits host from port, so a bracketed IPv6 host works: "[::1]:8080" gives
    // host "::1" and port 8080. ":8080", with an empty host, is refused.
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw ConfigError("--listen wants host:port, e.g. 127.0.0.1:8080");
    }
    auto host = value.substr(0, colon);
    // Brackets are stripped only when something lies between them.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const auto portText = value.substr(colon + 1);
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The whole text must be digits and at most 65535; port 0 is allowed and picks a free port.
    if (ec != std::errc{} || end != portText.data() + portText.size() || port > 65535) {
        throw ConfigError("--listen has an invalid port: " + portText);
    }
    config.listenHost = host;
    config.listenPort = static_cast<std::uint16_t>(port);
}

void parseWorkers(Config &config, const std::string &value)
{
    unsigned workers = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), workers);
    // 0 is accepted and leaves the worker count to the Application's default.
    if (ec != std::errc{} || end != value.data() + value.size() || workers > 256) {
        throw ConfigError("--workers wants a number from 0 to 256");
    }
    config.workers = workers;
}

void parseOtp(Config &config, const std::string &value)
{
    // Only the exact lowercase words are accepted, so "On" or "1" throws.
    if (value != "on" && value != "off") {
        throw ConfigError("--otp wants on or off");
    }
    config.otp = value == "on";
}

void parseThreads(Config &config, const std::string &value)
{
    unsigned threads = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (ec != std::errc{} || end != value.data() + value.size() || threads > 256) {
        throw ConfigError("--threads wants a number from 0 to 256");
    }
    config.threads = threads;
}

void parseConnectionsPerAddress(Config &config, const std::string &value)
{
    unsigned count = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    // 0 is accepted; the help text gives it as no limit.
    if (ec != std::errc{} || end != value.data() + value.size() || count > 100000) {
        throw ConfigError("--connections-per-address wants a number from 0 to 100000");
    }
    config.connectionsPerAddress = count;
}

const std::vector<Setting> &settings()
{
    static const std::vector<Setting> list = {
        {"--listen", "TAMAREL_LISTEN", "host:port to listen on (default 127.0.0.1:8080; port 0 picks a free one)",
         parseListen},
        {"--database", "TAMAREL_DATABASE", "SQLite file path or postgresql:// URL (default <data-dir>/tamarel.db)",
         [](Config &c, const std::string &v) { c.database = v; }},
        {"--workers", "TAMAREL_WORKERS",
         "threads that run requests (default: enough for bursts of writes to commit in groups, at least 64)",
         parseWorkers},
        {"--data-dir", "TAMAREL_DATA_DIR", "folder for the database and the token secret",
         [](Config &c, const std::string &v) { c.dataDir = v; }},
        {"--tls-cert", "TAMAREL_TLS_CERT", "PEM certificate chain; with --tls-key serves https",
         [](Config &c, const std::string &v) { c.tlsCert = v; }},
        {"--tls-key", "TAMAREL_TLS_KEY", "PEM private key", [](Config &c, const std::string &v) { c.tlsKey = v; }},
        {"--token-secret", "TAMAREL_TOKEN_SECRET", "secret that signs tokens (default: generated in the data folder)",
         [](Config &c, const std::string &v) { c.tokenSecret = v; }},
        {"--smtp-url", "TAMAREL_SMTP_URL", "smtp://host:587 or smtps://host:465 (default: no mail server)",
         [](Config &c, const std::string &v) { c.smtp.url = v; }},
        {"--mail-folder", "TAMAREL_MAIL_FOLDER",
         "without an SMTP server, write each e-mail as an .eml file into this folder (default: no mail)",
         [](Config &c, const std::string &v) { c.mailFolder = v; }},
        {"--smtp-user", "TAMAREL_SMTP_USER", "SMTP login", [](Config &c, const std::string &v) { c.smtp.user = v; }},
        {"--smtp-password", "TAMAREL_SMTP_PASSWORD", "SMTP password (prefer the environment variable)",
         [](Config &c, const std::string &v) { c.smtp.password = v; }},
        {"--smtp-from", "TAMAREL_SMTP_FROM", "sender address of outgoing mail",
         [](Config &c, const std::string &v) { c.smtp.from = v; }},
        {"--public-site-url", "TAMAREL_PUBLIC_SITE_URL", "address of the product site, used in e-mails",
         [](Config &c, const std::string &v) { c.publicSiteUrl = v; }},
        {"--public-url", "TAMAREL_PUBLIC_URL",
         "address at which customers reach this server, for links to shared documents (default: none, no links)",
         [](Config &c, const std::string &v) { c.publicUrl = v; }},
        {"--otp", "TAMAREL_OTP", "on|off: e-mail a one-time code to sign in from an unknown device (default on)",
         parseOtp},
        {"--threads", "TAMAREL_THREADS", "io threads (default: one per hardware thread)", parseThreads},
        {"--connections-per-address", "TAMAREL_CONNECTIONS_PER_ADDRESS",
         "connections one remote address may hold at once; loopback is not counted (default 256, 0: no limit)",
         parseConnectionsPerAddress},
    };
    return list;
}

fs::path defaultDataDir(const std::function<const char *(const char *)> &environment)
{
    // An empty variable counts as unset. XDG_DATA_HOME=/x gives /x/tamarel-server; otherwise
    // HOME=/h gives /h/.local/share/tamarel-server; otherwise a relative folder under the working
    // directory is used.
    if (const char *xdg = environment("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "tamarel-server";
    }
    if (const char *home = environment("HOME"); home && *home) {
        return fs::path(home) / ".local/share/tamarel-server";
    }
    return "tamarel-data";
}

} // namespace

bool wantsHelp(const std::vector<std::string> &arguments)
{
    // Scans every argument, so "--help" is found even after an unknown flag or where it would be
    // another flag's value.
    for (const auto &argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return true;
        }
    }
    return false;
}

std::string usage()
{
    std::string text = "Usage: tamarel-server [options]\n\n"
                       "The Tamarel ERP service. Each option may also come from the environment variable shown.\n"
                       "With port 0 the first line written to standard output is \"listening <host>:<port>\".\n\n";
    for (const auto &setting : settings()) {
        text += "  " + std::string(setting.flag) + " <value>  (" + setting.variable + ")\n      " + setting.help + "\n";
    }
    return text;
}

Config loadConfig(const std::vector<std::string> &arguments,
                  const std::function<const char *(const char *)> &environment)
{
    Config config;
    for (const auto &setting : settings()) {
        // An empty variable is skipped, which is the same as leaving it unset.
        if (const char *value = environment(setting.variable); value && *value) {
            setting.apply(config, value);
        }
    }
    // Each flag takes "--flag=value" or "--flag value". In the second form the next argument is
    // consumed even if it starts with dashes, so "--listen --otp" sets listen to "--otp" and fails
    // there.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto flag = arguments[i];
        std::string value;
        const auto eq = flag.find('=');
        if (eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw ConfigError(flag + " needs a value");
        }
        const Setting *match = nullptr;
        for (const auto &setting : settings()) {
            if (flag == setting.flag) {
                match = &setting;
            }
        }
        if (!match) {
            throw ConfigError("Unknown option " + flag + " (see --help)");
        }
        // A flag given twice is applied twice, so the last one wins.
        match->apply(config, value);
    }
    // Defaults that depend on other settings are filled only after every source is applied, so the
    // database follows the final data folder: --data-dir /srv/t gives /srv/t/tamarel.db.
    if (config.dataDir.empty()) {
        config.dataDir = defaultDataDir(environment);
    }
    if (config.database.empty()) {
        config.database = (config.dataDir / "tamarel.db").string();
    }
    // Exactly one of the two set is an error; both or neither pass.
    if (config.tlsCert.empty() != config.tlsKey.empty()) {
        throw ConfigError("--tls-cert and --tls-key go together");
    }
    return config;
}

std::string tokenSecret(const Config &config)
{
    // A configured secret is used as given, without the length check applied to a stored one.
    if (!config.tokenSecret.empty()) {
        return config.tokenSecret;
    }
    fs::create_directories(config.dataDir);
    const auto path = config.dataDir / "token-secret";
    if (!fs::exists(path)) {
        // Written aside, then linked into place: of two services starting on one
        // folder, one secret wins and both read it whole.
        const auto partial = config.dataDir / ("token-secret." + randomId());
        // The random suffix and O_EXCL keep two starting processes from sharing one temporary
        // file; mode 0600 limits it to the owner.
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw ConfigError("Cannot create the token secret in " + config.dataDir.string());
        }
        // 32 random bytes hex-encode to 64 characters, well above the 32 the read-back demands.
        const auto secret = hexEncode(randomBytes(32));
        const bool written =
            ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) && ::fsync(fd) == 0;
        ::close(fd);
        // link never replaces an existing file. EEXIST means another process linked its secret
        // first, which counts as success, since that file is what gets read below.
        const bool linked = written && (::link(partial.c_str(), path.c_str()) == 0 || errno == EEXIST);
        ::unlink(partial.c_str());
        if (!linked) {
            throw ConfigError("Cannot write the token secret to " + path.string());
        }
    }
    std::ifstream file(path);
    std::string secret;
    // Only the first line is the secret; a missing file leaves secret empty and fails the size
    // check.
    std::getline(file, secret);
    if (secret.size() < 32) {
        throw ConfigError("The token secret in " + path.string() + " is missing or too short");
    }
    return secret;
}

} // namespace tamarel::server
