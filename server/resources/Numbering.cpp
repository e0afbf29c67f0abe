#include "server/resources/Numbering.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/store/Counters.h"
#include "server/store/Database.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ctime>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace tamarel::server::resources {

namespace {

constexpr std::int64_t kUaeOffsetMs = 4 * 60 * 60 * 1000;
constexpr qsizetype kMaxInitials = 4;

// Written as pieces: 'text' a literal, Y/M/D with their digits, C a digit counter of that width.
const std::map<std::string, std::string> &defaultFormats()
{
    static const std::map<std::string, std::string> formats = {
        {"customer", "M2 Y2 C2"},
        {"invoice", "'INV-' Y4 '-' C4"},
        {"quote", "'QUO-' Y4 '-' C4"},
        {"sales_order", "'SO' M2 Y2 C4"},
        {"delivery_note", "'DN-' Y4 '-' C4"},
        {"purchase_order", "'PO' M2 Y2 C4"},
        {"lpo", "'LPO-' C4"},
        {"grn", "'GRN-' C4"},
        {"bill", "'BILL-' Y4 M2 '-' C4"},
        {"payment", "'PAY-' Y4 M2 '-' C4"},
        {"advance", "'ADV-' Y4 M2 '-' C4"},
        {"vendor", "'VEN-' C4"},
        {"vendor_payment", "'VPAY-' Y4 M2 '-' C4"},
        {"vendor_credit", "'VCR-' Y4 M2 '-' C4"},
        {"credit_note", "'CN-' C4"},
        {"debit_note", "'DN-' C4"},
        {"journal_entry", "'JE-' Y4 M2 '-' C4"},
        {"project", "'PRJ-' Y4 '-' C4"},
        // Kinds that once borrowed another kind's counter or had none at all.
        {"enquiry", "'ENQ-' Y4 '-' C4"},
        {"proforma", "'PRO-' Y4 '-' C4"},
        {"sales_return", "'RET-' Y4 '-' C4"},
        {"back_order", "'BO-' Y4 '-' C4"},
        {"expense", "'EXP-' Y4 M2 '-' C4"},
    };
    return formats;
}

QJsonObject pieceOf(const std::string &token)
{
    if (token.front() == '\'') {
        return {{"type", "literal"}, {"value", qs(token.substr(1, token.size() - 2))}};
    }
    const int digits = std::stoi(token.substr(1));
    switch (token.front()) {
    case 'Y':
        return {{"type", "year"}, {"digits", digits}};
    case 'M':
        return {{"type", "month"}, {"digits", digits}};
    case 'D':
        return {{"type", "day"}, {"digits", digits}};
    default:
        return {{"type", "sequence"}, {"mode", "digit"}, {"digits", digits}, {"start", 1}};
    }
}

std::string padded(std::int64_t value, int width)
{
    auto text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return text;
}

int digitsOf(const QJsonObject &piece, int fallback)
{
    const int digits = piece.value("digits").toInt(0);
    return digits <= 0 ? fallback : digits;
}

bool hasSequence(const QJsonArray &segments)
{
    for (const auto &piece : segments) {
        if (piece.toObject().value("type").toString() == "sequence") {
            return true;
        }
    }
    return false;
}

std::int64_t startOf(const QJsonArray &segments)
{
    for (const auto &piece : segments) {
        const auto object = piece.toObject();
        if (object.value("type").toString() == "sequence") {
            return std::max<std::int64_t>(1, object.value("start").toInteger(1));
        }
    }
    return 1;
}

QJsonObject settingsOf(store::Session &session, const std::string &orgId)
{
    const auto rows = session.query("SELECT body FROM organizations WHERE id = ?", {orgId});
    if (rows.empty()) {
        return {};
    }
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
    return hasSequence(stored) ? stored : defaultFormat(key);
}

// A counter value of the pieces not yet held by a record of `kind`: a format
// changed back and forth may come round to numbers already issued.
std::string unusedNumber(store::Session &session, const std::string &orgId, const std::string &kind,
                         const std::string &counter, std::int64_t start,
                         const std::function<std::string(std::int64_t)> &form)
{
    for (;;) {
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
    QJsonArray segments;
    const auto found = defaultFormats().find(key);
    if (found == defaultFormats().end()) {
        return segments;
    }
    std::istringstream tokens(found->second);
    std::string token;
    while (tokens >> token) {
        segments.append(pieceOf(token));
    }
    return segments;
}

CivilDate uaeDate(std::int64_t nowMs)
{
    const std::time_t seconds = static_cast<std::time_t>((nowMs + kUaeOffsetMs) / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

std::string letterForm(std::int64_t value, int width)
{
    std::string out;
    do {
        out.insert(out.begin(), static_cast<char>('A' + value % 26));
        value /= 26;
    } while (value > 0 || static_cast<int>(out.size()) < width);
    return out;
}

std::string formNumber(const QJsonArray &segments, std::int64_t value, const CivilDate &date)
{
    std::string out;
    for (const auto &item : segments) {
        const auto piece = item.toObject();
        const auto type = piece.value("type").toString();
        if (type == "literal") {
            out += ss(piece.value("value").toString());
        } else if (type == "year") {
            const int digits = digitsOf(piece, 4);
            const auto year = padded(date.year, 4);
            out += year.substr(year.size() - static_cast<std::size_t>(std::min(digits, 4)));
        } else if (type == "month") {
            out += padded(date.month, digitsOf(piece, 2));
        } else if (type == "day") {
            out += padded(date.day, digitsOf(piece, 2));
        } else if (type == "sequence") {
            const int width = std::clamp(digitsOf(piece, 4), 1, 6);
            out += piece.value("mode").toString() == "alpha" ? letterForm(value - startOf(segments), width)
                                                             : padded(value, width);
        }
    }
    return out;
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
            break;
        }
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
    return key + "|" + period;
}

std::string signatoryInitials(const QJsonObject &quote)
{
    auto name = quote.value("signatory").toObject().value("name").toString().trimmed();
    if (name.isEmpty()) {
        name = quote.value("salesperson").toString().trimmed();
    }
    QString initials;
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
    if (!hasSequence(segments)) {
        throw std::invalid_argument("no numbering format for " + key);
    }
    return unusedNumber(session, orgId, kind, counterKey(key, segments, date), startOf(segments),
                        [&](std::int64_t value) { return formNumber(segments, value, date); });
}

net::HttpResponse previewNumber(net::Context &context)
{
    const auto key = context.query("key").value_or("");
    if (defaultFormat(key).isEmpty()) {
        throw ApiError::invalidField("key", "is not a numbering key");
    }
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    const auto number = services.db.read([&](store::Session &session) {
        const auto segments = formatOf(settingsOf(session, context.orgId()), key);
        const auto date = uaeDate(now);
        return formNumber(
            segments,
            store::peekCounterValue(session, context.orgId(), counterKey(key, segments, date), startOf(segments)),
            date);
    });
    return net::ok(QJsonObject{{"key", qs(key)}, {"number", qs(number)}});
}

} // namespace tamarel::server::resources
