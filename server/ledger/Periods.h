#pragma once

#include <QJsonValue>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamarel::server::ledger {

// Whether `text` is a calendar date written YYYY-MM-DD.
bool isCalendarDate(std::string_view text);

// Today in the UAE, YYYY-MM-DD.
std::string uaeToday(std::int64_t nowMs);

// A date of a request body; a missing, empty or malformed one is a 400 naming `field`.
std::string readDate(const QJsonValue &value, const std::string &field);

// A statement's period, both days included. Without dates it is the current month
// up to today (UAE), as the screens open; a start alone runs to today, an end alone
// from the first day of its month. Malformed dates, and a start after the end, are
// a 400 naming the field.
struct Period {
    std::string start;
    std::string end;
};
Period periodOf(const std::optional<std::string> &startDate, const std::optional<std::string> &endDate,
                std::int64_t nowMs);

// A balance sheet's day: `asOf`, else today (UAE); malformed is a 400.
std::string asOfDate(const std::optional<std::string> &asOf, std::int64_t nowMs);

} // namespace tamarel::server::ledger
