/*
 * Issues document numbers from an organization's numbering formats, which are kept in its settings
 * JSON. takeNumber reads the settings and works out the UAE calendar date. It then picks either
 * the signatory scheme for quotes or the configured pieces, and draws counter values until the
 * formed number is not already held by a document of that kind. counterKey puts the period into
 * the counter's name, so a counter restarts each year, month or day. previewNumber forms the same
 * kind of number from a peeked counter value without taking it, and all database work runs in the
 * caller's session.
 */
#include "server/resources/Numbering.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/store/Counters.h"
#include "server/store/Database.h"

#include "common/numbering/NumberFormats.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ctime>
#include <functional>
#include <stdexcept>

namespace tamarel::server::resources {

namespace {

// Four hours in milliseconds, added as a fixed offset to reach UTC+4.
constexpr std::int64_t kUaeOffsetMs = 4 * 60 * 60 * 1000;
constexpr qsizetype kMaxInitials = 4;

// Zero-pads on the left up to `width` and leaves longer text whole: padded(7, 2) gives "07" and
// padded(123, 2) gives "123".
std::string padded(std::int64_t value, int width)
{
    auto text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return text;
}

QJsonObject settingsOf(store::Session &session, const std::string &orgId)
{
    const auto rows = session.query("SELECT body FROM organizations WHERE id = ?", {orgId});
    // A missing organization yields empty settings, so every key falls back to its default format.
    if (rows.empty()) {
        return {};
    }
    // A body that is not valid JSON, or has no settings object, also gives an empty object here.
    return QJsonDocument::fromJson(QByteArray::fromStdString(rows.front().text(0)))
        .object()
        .value("settings")
        .toObject();
}

// The organization's stored pieces for `key`, else the default.
QJsonArray formatOf(const QJsonObject &settings, const std::string &key)
{
    const auto stored =
        settings.value("numberingFormats").toObject().value(qs(key)).toObject().value("segments").toArray();
    // Stored pieces without a counter piece are ignored in favour of the default.
    return numbering::hasCounter(stored) ? stored : defaultFormat(key);
}

// A counter value of the pieces not yet held by a record of `kind`: a format
// changed back and forth may come round to numbers already issued.
std::string unusedNumber(store::Session &session, const std::string &orgId, const std::string &kind,
                         const std::string &counter, std::int64_t start,
                         const std::function<std::string(std::int64_t)> &form)
{
    for (;;) {
        // Each pass takes, and so uses up, a fresh counter value; the loop ends only at a number
        // that no document of this kind in the organization holds.
        const auto number = form(store::takeCounterValue(session, orgId, counter, start));
        if (session.query("SELECT 1 FROM documents WHERE org_id = ? AND kind = ? AND number = ?", {orgId, kind, number})
                .empty()) {
            return number;
        }
    }
}

} // namespace

QJsonArray defaultFormat(const std::string &key)
{
    return numbering::defaultFormat(qs(key));
}

CivilDate uaeDate(std::int64_t nowMs)
{
    // Shifting by the offset before gmtime_r reads the UTC+4 wall clock: 22:00 UTC on 31 December
    // is already 1 January of the next year.
    const std::time_t seconds = static_cast<std::time_t>((nowMs + kUaeOffsetMs) / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // tm_year counts from 1900 and tm_mon from 0.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

std::string formNumber(const QJsonArray &segments, std::int64_t value, const CivilDate &date)
{
    return ss(numbering::formNumber(segments, value, date.year, date.month, date.day));
}

std::string counterKey(const std::string &key, const QJsonArray &segments, const CivilDate &date)
{
    // A month or day piece names a month or day of one year: June 2026 and June
    // 2027 are different periods even when the year is not printed.
    bool year = false;
    bool month = false;
    bool day = false;
    for (const auto &item : segments) {
        const auto type = item.toObject().value("type").toString();
        if (type == "sequence") {
            // Only pieces before the first sequence piece name the period; date pieces after it do
            // not reset the counter.
            break;
        }
        // A day piece implies month and year, and a month piece implies year.
        year = year || type == "year" || type == "month" || type == "day";
        month = month || type == "month" || type == "day";
        day = day || type == "day";
    }
    std::string period;
    if (year) {
        period += "Y" + padded(date.year, 4);
    }
    if (month) {
        period += "M" + padded(date.month, 2);
    }
    if (day) {
        period += "D" + padded(date.day, 2);
    }
    // Key "invoice" with year and month pieces in June 2026 gives "invoice|Y2026M06". With no date
    // piece before the sequence it gives "invoice|", a counter that never restarts.
    return key + "|" + period;
}

std::string signatoryInitials(const QJsonObject &quote)
{
    auto name = quote.value("signatory").toObject().value("name").toString().trimmed();
    if (name.isEmpty()) {
        name = quote.value("salesperson").toString().trimmed();
    }
    QString initials;
    // Takes the uppercased first character of each space-separated word, skipping words that start
    // with anything but a letter or digit, up to four: "ann b. cole" gives "ABC".
    for (const auto &word : name.split(u' ', Qt::SkipEmptyParts)) {
        const auto first = word.front();
        if (first.isLetterOrNumber() && initials.size() < kMaxInitials) {
            initials += first.toUpper();
        }
    }
    return ss(initials);
}

std::string signatoryNumber(const std::string &initials, std::int64_t value, const CivilDate &date)
{
    const auto month = padded(date.month, 2);
    // Past 99 the counter widens rather than wrapping onto a number already given.
    return initials + "/" + month + padded(date.year % 100, 2) + "/" + month + padded(value, 2);
}

std::string takeNumber(store::Session &session, const std::string &orgId, const std::string &key,
                       const std::string &kind, std::int64_t nowMs, const QJsonObject &record)
{
    const auto settings = settingsOf(session, orgId);
    const auto date = uaeDate(nowMs);
    // The signatory scheme applies only to the "quote" key with the setting on, and only when
    // initials are found; otherwise the quote falls through to the ordinary format.
    if (key == "quote" && settings.value("quoteNumberBySalesperson").toBool()) {
        const auto initials = signatoryInitials(record);
        if (!initials.empty()) {
            // One counter per printed initials: two signatories who print alike share it.
            const auto counter =
                "quote_signatory|" + initials + "|Y" + padded(date.year, 4) + "M" + padded(date.month, 2);
            return unusedNumber(session, orgId, kind, counter, 1,
                                [&](std::int64_t value) { return signatoryNumber(initials, value, date); });
        }
    }
    const auto segments = formatOf(settings, key);
    if (!numbering::hasCounter(segments)) {
        // Reached when neither the stored pieces nor the default hold a counter, as for an unknown
        // key.
        throw std::invalid_argument("no numbering format for " + key);
    }
    return unusedNumber(session, orgId, kind, counterKey(key, segments, date), numbering::startOf(segments),
                        [&](std::int64_t value) { return formNumber(segments, value, date); });
}

net::HttpResponse previewNumber(net::Context &context)
{
    const auto key = context.query("key").value_or("");
    // An unknown key has an empty default format, so it is refused before any read.
    if (defaultFormat(key).isEmpty()) {
        throw ApiError::invalidField("key", "is not a numbering key");
    }
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    const auto number = services.db.read([&](store::Session &session) {
        const auto segments = formatOf(settingsOf(session, context.orgId()), key);
        const auto date = uaeDate(now);
        return formNumber(segments,
                          store::peekCounterValue(session, context.orgId(), counterKey(key, segments, date),
                                                  numbering::startOf(segments)),
                          date);
    });
    return net::ok(QJsonObject{{"key", qs(key)}, {"number", qs(number)}});
}

} // namespace tamarel::server::resources
