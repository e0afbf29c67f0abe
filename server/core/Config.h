#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tamarel::server {

struct SmtpSettings {
    std::string url; // smtp://host:587 or smtps://host:465
    std::string user;
    std::string password;
    std::string from = "Tamarel <no-reply@tamarel.ae>";
};

struct Config {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8080;
    std::string database; // SQLite file path or postgresql:// URL; empty: tamarel.db in the data folder
    unsigned workers = 0; // handler threads; 0: enough for bursts of writes to commit in groups
    std::filesystem::path dataDir;
    std::filesystem::path tlsCert;
    std::filesystem::path tlsKey;
    std::string tokenSecret;
    SmtpSettings smtp;
    // Without SMTP, mail is written as .eml files here when set; else there is no mail.
    std::filesystem::path mailFolder;
    int mailPerOrganizationHour = 200;
    std::string publicSiteUrl = "https://tamarel.ae";
    // Where customers reach this server, e.g. https://erp.example.ae; empty: no public links.
    std::string publicUrl;
    bool otp = true;
    bool scheduledBackups = true;         // the daily backup of every organization
    unsigned threads = 0;                 // 0: one per hardware thread
    unsigned connectionsPerAddress = 256; // 0: no limit; loopback callers are not counted
};

} // namespace tamarel::server
