/*
 * Validates request dates and fills in defaults, keeping every date as YYYY-MM-DD text.
 * isCalendarDate checks the shape and then the calendar through std::chrono. readDate, periodOf
 * and asOfDate throw ApiError naming the field, and fall back to uaeToday when a date is not
 * given. Fixed width and zero padding let dates be compared as strings.
 */
#include "server/ledger/Periods.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/resources/Numbering.h"

#include <chrono>
#include <cstdio>

namespace tamarel::server::ledger {

namespace {

std::string dateText(int year, int month, int day)
{
    char text[16];
    // Zero-padded to a fixed width: year 7, month 3, day 5 gives "0007-03-05".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string checkedDate(const std::optional<std::string> &text, const char *field)
{
    // Callers reach this only after given() is true, so the optional holds a value.
    if (!isCalendarDate(*text)) {
        throw ApiError::invalidField(field, "must be a date written YYYY-MM-DD");
    }
    return *text;
}

bool given(const std::optional<std::string> &text)
{
    // An empty query value counts as not given and takes the default.
    return text && !text->empty();
}

} // namespace

bool isCalendarDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (const auto at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
    }
    const auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (auto at = from; at < from + count; ++at) {
            value = value * 10 + (text[at] - '0');
        }
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year{number(0, 4)},
                                          std::chrono::month{static_cast<unsigned>(number(5, 2))},
                                          std::chrono::day{static_cast<unsigned>(number(8, 2))}};
    // ok() refuses month 13, day 31 of a 30-day month and 29 February outside leap years; year
    // 0000 is refused separately.
    return day.ok() && number(0, 4) >= 1;
}

std::string uaeToday(std::int64_t nowMs)
{
    const auto today = resources::uaeDate(nowMs);
    return dateText(today.year, today.month, today.day);
}

std::string readDate(const QJsonValue &value, const std::string &field)
{
    if (!value.isString() || value.toString().isEmpty()) {
        throw ApiError::invalidField(field, "is required, as a date written YYYY-MM-DD");
    }
    const auto text = ss(value.toString());
    if (!isCalendarDate(text)) {
        throw ApiError::invalidField(field, "must be a date written YYYY-MM-DD");
    }
    return text;
}

Period periodOf(const std::optional<std::string> &startDate, const std::optional<std::string> &endDate,
                std::int64_t nowMs)
{
    Period period;
    period.end = given(endDate) ? checkedDate(endDate, "endDate") : uaeToday(nowMs);
    // The end is settled first because the default start is built from it: the "YYYY-MM-" part of
    // the end, plus "01".
    period.start = given(startDate) ? checkedDate(startDate, "startDate") : period.end.substr(0, 8) + "01";
    // String order equals date order here because both are validated fixed-width dates.
    if (period.start > period.end) {
        throw ApiError::invalidField("startDate", "must not be after endDate");
    }
    return period;
}

std::string asOfDate(const std::optional<std::string> &asOf, std::int64_t nowMs)
{
    return given(asOf) ? checkedDate(asOf, "asOf") : uaeToday(nowMs);
}

} // namespace tamarel::server::ledger
