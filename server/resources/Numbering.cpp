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
#include <map>
#include <sstream>

namespace tamarel::server::resources {

namespace {

constexpr std::int64_t kUaeOffsetMs = 4 * 60 * 60 * 1000;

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

// The organization's stored pieces for `key`, else the default.
QJsonArray formatOf(store::Session &session, const std::string &orgId, const std::string &key)
{
    const auto rows = session.query("SELECT body FROM organizations WHERE id = ?", {orgId});
    if (!rows.empty()) {
        const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(rows.front().text(0))).object();
        const auto stored = body.value("settings")
                                .toObject()
                                .value("numberingFormats")
                                .toObject()
                                .value(qs(key))
                                .toObject()
                                .value("segments")
                                .toArray();
        if (hasSequence(stored)) {
            return stored;
        }
    }
    return defaultFormat(key);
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
    std::string period;
    for (const auto &item : segments) {
        const auto type = item.toObject().value("type").toString();
        if (type == "sequence") {
            break;
        }
        if (type == "year") {
            period += "Y" + std::to_string(date.year);
        } else if (type == "month") {
            period += "M" + padded(date.month, 2);
        }
    }
    return key + "|" + period;
}

std::string takeNumber(store::Session &session, const std::string &orgId, const std::string &key,
                       const std::string &kind, std::int64_t nowMs)
{
    const auto segments = formatOf(session, orgId, key);
    const auto date = uaeDate(nowMs);
    const auto counter = counterKey(key, segments, date);
    // A format changed back and forth may come round to numbers already issued.
    for (;;) {
        const auto number =
            formNumber(segments, store::takeCounterValue(session, orgId, counter, startOf(segments)), date);
        if (session.query("SELECT 1 FROM documents WHERE org_id = ? AND kind = ? AND number = ?", {orgId, kind, number})
                .empty()) {
            return number;
        }
    }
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
        const auto segments = formatOf(session, context.orgId(), key);
        const auto date = uaeDate(now);
        return formNumber(
            segments,
            store::peekCounterValue(session, context.orgId(), counterKey(key, segments, date), startOf(segments)),
            date);
    });
    return net::ok(QJsonObject{{"key", qs(key)}, {"number", qs(number)}});
}

} // namespace tamarel::server::resources
