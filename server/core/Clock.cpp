/*
 * Reads the wall clock in milliseconds and formats such times as UTC text with millisecond
 * precision.
 */
#include "server/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tamarel::server {

std::int64_t Clock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoTime(std::int64_t ms)
{
    // Whole seconds go to gmtime_r and the remainder becomes the fraction: 1500 gives
    // "1970-01-01T00:00:01.500Z".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

} // namespace tamarel::server
