/*
 * Validates and merges the organization settings document kept under `settings` in the
 * organization record. settingsOf reads a stored document and fills each missing key from
 * defaultSettings. withChanges takes that result and a request body, runs each key present through
 * its own check, and returns the updated copy. Numbering formats go through checkedFormats, which
 * checks every piece with isPiece and checkWidth and demands one counter per format. Every refusal
 * is an ApiError naming the offending key.
 */
#include "server/orgs/OrgSettings.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"

#include <QJsonArray>

namespace tamarel::server::orgs {

namespace {

// Trims each entry and keeps the first of any repeat, in order: ["Mr.", " Mr. ", "Dr."] gives
// ["Mr.", "Dr."]. The comparison is case sensitive, and an empty list is accepted.
QJsonArray checkedSalutations(const QJsonValue &value)
{
    if (!value.isArray()) {
        throw ApiError::invalidField("salutations", "must be a list of texts");
    }
    QJsonArray list;
    for (const auto &item : value.toArray()) {
        const auto text = item.toString().trimmed();
        // A non-string item is refused just like a blank one, so numbers are never turned into
        // text.
        if (!item.isString() || text.isEmpty()) {
            throw ApiError::invalidField("salutations", "must be a list of texts");
        }
        if (!list.contains(text)) {
            list.append(text);
        }
    }
    return list;
}

// Only these five piece types are known; any other type, or a missing one, gets the format
// refused.
bool isPiece(const QJsonObject &piece)
{
    const auto type = piece.value("type").toString();
    return type == "literal" || type == "year" || type == "month" || type == "day" || type == "sequence";
}

constexpr qsizetype kMaxPieces = 12;
constexpr qsizetype kMaxLiteral = 40;

// A number stays a number: widths as the settings screen offers them, short texts.
void checkWidth(const QJsonObject &piece)
{
    const auto type = piece.value("type").toString();
    if (type == "literal") {
        if (piece.value("value").toString().size() > kMaxLiteral) {
            throw ApiError::invalidField("numberingFormats", "holds a text piece longer than 40 characters");
        }
        return;
    }
    const auto digits = piece.value("digits");
    if (digits.isUndefined()) {
        return;
    }
    // toInt returns -1 for a fractional number, so 2.5 fails every range below.
    const int width = digits.toInt(-1);
    // Years take 2 or 4 digits, counters 1 to 6, months and days 1 to 3, so a 3-digit year or a
    // 7-digit counter is refused. The isDouble check refuses a width sent as text, such as "4".
    const bool fits = type == "year"       ? (width == 2 || width == 4)
                      : type == "sequence" ? (width >= 1 && width <= 6)
                                           : (width >= 1 && width <= 3);
    if (!digits.isDouble() || !fits) {
        throw ApiError::invalidField("numberingFormats", "holds a " + ss(type) + " piece of an unknown width");
    }
}

// Each kind's format must hold a counter: without one every record would get the same number.
QJsonObject checkedFormats(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw ApiError::invalidField("numberingFormats", "must be an object of formats");
    }
    const auto formats = value.toObject();
    for (auto it = formats.begin(); it != formats.end(); ++it) {
        // A format that is not an object reads as empty, so it has no segments and is refused
        // here.
        const auto segments = it.value().toObject().value("segments");
        if (!segments.isArray()) {
            throw ApiError::invalidField("numberingFormats", "each format needs its segments");
        }
        bool counted = false;
        if (segments.toArray().size() > kMaxPieces) {
            throw ApiError::invalidField("numberingFormats", "holds more than 12 pieces");
        }
        for (const auto &item : segments.toArray()) {
            if (!item.isObject() || !isPiece(item.toObject())) {
                throw ApiError::invalidField("numberingFormats", "holds a piece of an unknown type");
            }
            checkWidth(item.toObject());
            counted = counted || item.toObject().value("type").toString() == "sequence";
        }
        if (!counted) {
            throw ApiError::invalidField("numberingFormats",
                                         "Add a Counter piece so each record gets a unique number.");
        }
    }
    // The object is returned as sent, so any kind name and any extra fields of a format are kept.
    // An empty object clears all formats.
    return formats;
}

} // namespace

QJsonObject defaultSettings()
{
    return QJsonObject{{"salutations", QJsonArray{"Mr.", "Mrs.", "Ms.", "Miss", "Dr."}},
                       {"yearlySalesTarget", 0},
                       {"numberingFormats", QJsonObject{}},
                       {"quoteNumberBySalesperson", false},
                       {"allowNegativeStock", false},
                       {"version", 1}};
}

QJsonObject settingsOf(const QJsonObject &organizationBody)
{
    // A stored `settings` that is missing or not an object reads as empty, so every key comes from
    // the defaults. Keys already present are kept as stored, whatever their type.
    auto settings = organizationBody.value("settings").toObject();
    const auto defaults = defaultSettings();
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (!settings.contains(it.key())) {
            settings.insert(it.key(), it.value());
        }
    }
    return settings;
}

QJsonObject withChanges(QJsonObject current, const QJsonObject &changes)
{
    if (changes.contains("salutations")) {
        current.insert("salutations", checkedSalutations(changes.value("salutations")));
    }
    if (changes.contains("yearlySalesTarget")) {
        const auto target = changes.value("yearlySalesTarget");
        // Fractional targets such as 1500.5 are accepted; negative ones and numbers sent as text
        // are not.
        if (!target.isDouble() || target.toDouble() < 0) {
            throw ApiError::invalidField("yearlySalesTarget", "must be a number of at least 0");
        }
        current.insert("yearlySalesTarget", target);
    }
    if (changes.contains("numberingFormats")) {
        current.insert("numberingFormats", checkedFormats(changes.value("numberingFormats")));
    }
    if (changes.contains("quoteNumberBySalesperson")) {
        const auto flag = changes.value("quoteNumberBySalesperson");
        if (!flag.isBool()) {
            throw ApiError::invalidField("quoteNumberBySalesperson", "must be true or false");
        }
        current.insert("quoteNumberBySalesperson", flag);
    }
    if (changes.contains("allowNegativeStock")) {
        const auto flag = changes.value("allowNegativeStock");
        if (!flag.isBool()) {
            throw ApiError::invalidField("allowNegativeStock", "must be true or false");
        }
        current.insert("allowNegativeStock", flag);
    }
    return current;
}

} // namespace tamarel::server::orgs
