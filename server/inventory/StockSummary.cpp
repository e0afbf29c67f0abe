/*
 * Builds the stock summary of an organization's goods items and writes it, or the reorder alerts
 * drawn from it, as JSON text. stockSummary first reads item groups, warehouse balances and
 * ordered stock. It then reads the item documents joined to their kept balances in one query,
 * sorts them newest first, and turns each into a SummaryLine with a status and value while adding
 * to the counts. summaryAnswer and getReorderAlerts write JSON straight into a string through
 * ObjectText, whose constructor and destructor emit the braces, so the end of each scope decides
 * where an object closes. Both handlers check the view right on items before reading.
 */
#include "server/inventory/StockSummary.h"

#include "common/money/Decimal.h"
#include "server/core/Json.h"
#include "server/inventory/OrderedStock.h"
#include "server/inventory/StockStatus.h"
#include "server/inventory/StockSummaryRecord.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/store/Documents.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace tamarel::server::inventory {

namespace {

constexpr std::int64_t kAllGroups = 5000;

// The item fields the summary reads, in this order.
enum class Field { Type, Name, Code, Unit, Category, CostPrice, ReorderPoint, PreferredVendor, Count };
constexpr std::string_view kSummaryFields[] = {"type",     "name",       "item_code",     "unit",
                                               "category", "cost_price", "reorder_point", "preferred_vendor"};
static_assert(std::size(kSummaryFields) == static_cast<std::size_t>(Field::Count));

// Room for one line of the answer: its keys, nine numbers, its texts and its
// warehouses. Texts that need escaping only make the answer grow once more.
constexpr std::size_t kLineRoom = 480;
constexpr std::size_t kWarehouseRoom = 32;

// A catalogue number read exactly from the text the database gives for a JSON
// number or numeric text; anything else counts as 0.
std::int64_t numberOf(const std::string &value, int scale)
{
    // A failed reading gives 0, so a missing or non-numeric cost price or reorder point counts as
    // none.
    const auto reading = money::readDecimal(std::string_view(value), scale);
    return reading.ok() ? reading.units : 0;
}

std::string text(const QJsonObject &record, const char *field)
{
    return ss(record.value(QLatin1String(field)).toString());
}

void appendString(std::string &out, std::string_view value)
{
    // Runs of plain bytes are copied in one append; only quotes, backslashes and bytes below 0x20
    // break a run. Bytes of 0x80 and up pass through unchanged, so UTF-8 text stays intact.
    out.push_back('"');
    std::size_t plain = 0;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const auto c = value[at];
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) {
            continue;
        }
        out.append(value.substr(plain, at - plain));
        plain = at + 1;
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else {
            constexpr char hex[] = "0123456789abcdef";
            out.append("\\u00");
            out.push_back(hex[(c >> 4) & 0xf]);
            out.push_back(hex[c & 0xf]);
        }
    }
    out.append(value.substr(plain));
    out.push_back('"');
}

// `units` of `scale` decimals as exact text without trailing zeros, as
// money::decimalText writes it, straight into `out`: the summary writes a
// quarter of a million numbers, and going through a string each cost a tenth
// of its time.
void appendDecimal(std::string &out, std::int64_t units, int scale)
{
    static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};
    // Scales that kPowers cannot divide by go through money::decimalText instead.
    if (scale < 0 || scale >= static_cast<int>(std::size(kPowers))) {
        out.append(money::decimalText(units, scale));
        return;
    }
    const bool negative = units < 0;
    // Negating in unsigned arithmetic keeps the smallest int64 value in range.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    const auto divisor = kPowers[scale];
    // A sign, at most 20 integer digits, the point and at most six decimals fit in 32 bytes.
    char text[32];
    char *at = text;
    if (negative) {
        *at++ = '-';
    }
    at = std::to_chars(at, text + sizeof text, magnitude / divisor).ptr;
    // E.g. units 12500 at scale 3 give integer part 12 and fraction 500; trailing zeros drop it to
    // 5 with one digit, giving "12.5". Units -7 give "-0.007", because the fraction is written
    // right to left and padded with zeros to its digit count. A zero fraction writes no point.
    if (auto fraction = magnitude % divisor; fraction != 0) {
        int digits = scale;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        *at++ = '.';
        char *end = at + digits;
        for (char *digit = end; digit != at;) {
            *--digit = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        at = end;
    }
    out.append(text, at);
}

// Members of one JSON object, written in order; numbers as their exact decimal text.
class ObjectText {
public:
    explicit ObjectText(std::string &out)
        : out_(out)
    {
        out_.push_back('{');
    }
    ~ObjectText() { out_.push_back('}'); }
    ObjectText(const ObjectText &) = delete;
    ObjectText &operator=(const ObjectText &) = delete;

    // Writes a comma before every key but the first, then returns the output so the caller writes
    // the value right after the colon. A nested ObjectText on that reference writes a nested
    // object.
    std::string &key(std::string_view name)
    {
        if (!first_) {
            out_.push_back(',');
        }
        first_ = false;
        appendString(out_, name);
        out_.push_back(':');
        return out_;
    }
    void string(std::string_view name, std::string_view value) { appendString(key(name), value); }
    void number(std::string_view name, std::int64_t units, int scale) { appendDecimal(key(name), units, scale); }

private:
    std::string &out_;
    bool first_ = true;
};

void appendLine(std::string &out, const SummaryLine &line, Milli shortfall = -1)
{
    // Members are written in this order; the warehouses object comes last, and its ObjectText
    // closes before the line's.
    ObjectText object(out);
    object.string("_id", line.itemId);
    object.string("name", line.name);
    object.string("item_code", line.code);
    object.string("unit", line.unit);
    object.string("categoryName", line.categoryName);
    object.string("preferredVendor", line.preferredVendor);
    object.number("quantity", line.quantity, money::kQuantityScale);
    object.number("committed", line.committed, money::kQuantityScale);
    // On hand less committed; negative when more is committed than held.
    object.number("available", line.quantity - line.committed, money::kQuantityScale);
    object.number("requested", line.requested, money::kQuantityScale);
    object.number("reorderPoint", line.reorderPoint, money::kQuantityScale);
    object.number("unitCost", line.unitCost, money::kFilsScale);
    object.number("stockValue", line.value, money::kFilsScale);
    object.string("status", line.status);
    // The default of -1 leaves out the reorder members, but a shortfall of 0 is still written.
    if (shortfall >= 0) {
        object.number("shortfall", shortfall, money::kQuantityScale);
        object.number("refillValue", receiptValue(shortfall, line.unitCost), money::kFilsScale);
    }
    auto &held = object.key("warehouseStock");
    ObjectText warehouses(held);
    for (const auto &[warehouseId, quantity] : line.warehouseStock) {
        warehouses.number(warehouseId, quantity, money::kQuantityScale);
    }
}

// Item id → its warehouses' stock, by warehouse id: the rows of the whole
// organization, read in that order in one pass.
class WarehouseStock {
public:
    // Ordering by item then warehouse puts each item's rows side by side; zero balances and the ""
    // warehouse are left out.
    WarehouseStock(store::Session &session, const std::string &orgId)
        : rows_(session.query("SELECT item_id, warehouse_id, quantity_milli FROM stock_balances "
                              "WHERE org_id = ? AND quantity_milli <> 0 AND warehouse_id <> '' "
                              "ORDER BY item_id, warehouse_id",
                              {orgId}))
    {
        // Each item is indexed at its first row, the one where the item id differs from the row
        // before.
        items_.reserve(rows_.size());
        for (std::size_t at = 0; at < rows_.size(); ++at) {
            if (at == 0 || rows_[at].text(0) != rows_[at - 1].text(0)) {
                items_.emplace(rows_[at].text(0), at);
            }
        }
    }

    std::vector<std::pair<std::string, Milli>> of(const std::string &itemId) const
    {
        std::vector<std::pair<std::string, Milli>> held;
        const auto first = items_.find(itemId);
        if (first == items_.end()) {
            return held;
        }
        auto end = first->second;
        // From the first row, the walk goes on while the item id stays the same; an item without
        // rows gets an empty list.
        while (end < rows_.size() && rows_[end].text(0) == itemId) {
            ++end;
        }
        held.reserve(end - first->second);
        for (auto at = first->second; at < end; ++at) {
            held.emplace_back(rows_[at].text(1), rows_[at].integer(2));
        }
        return held;
    }

private:
    store::Rows rows_;
    std::unordered_map<std::string_view, std::size_t> items_;
};

std::size_t answerRoom(const StockSummary &summary)
{
    // An estimate for a single reserve: 128 for the envelope and totals, fixed room per line and
    // per warehouse, plus the lengths of the texts.
    std::size_t room = 128;
    for (const auto &line : summary.lines) {
        room += kLineRoom + line.itemId.size() + line.name.size() + line.code.size() + line.unit.size() +
                line.categoryName.size() + line.preferredVendor.size() + line.status.size() +
                line.warehouseStock.size() * kWarehouseRoom;
        for (const auto &[warehouseId, quantity] : line.warehouseStock) {
            room += warehouseId.size();
        }
    }
    return room;
}

} // namespace

StockSummary stockSummary(store::Session &session, const std::string &orgId)
{
    std::map<std::string, std::string> groups;
    // Group id → name, so a line's category, stored as a group id, is shown as the group's name.
    for (const auto &group : store::listDocuments(session, orgId, "item_group", {}, kAllGroups)) {
        groups.emplace(group.id, text(resources::recordOf(group), "name"));
    }
    const WarehouseStock warehouses(session, orgId);
    const auto ordered = orderedStockByItem(session, orgId);
    // Each table is read in one pass, the kept balances with the items: looking
    // them up item by item costs more than reading them all. Of each item record
    // only the fields shown are read: PostgreSQL picks them from its parsed
    // records itself, while SQLite would parse the record's text again for each
    // field, so there the text is read once here. Newest first, sorted here on the
    // kept keys.
    constexpr std::size_t kFirstField = 4;
    const bool pickedHere = session.dialect() == store::Dialect::Sqlite;
    std::string sql = "SELECT d.id, d.created_at, s.quantity_milli, s.value_fils";
    std::vector<store::Value> params;
    if (pickedHere) {
        sql += ", d.body";
    } else {
        for (const auto name : kSummaryFields) {
            sql += ", ";
            // Each field is an expression that takes its JSON path as a parameter, so the paths go
            // into params before the org id and kind, matching the order of the placeholders.
            sql += session.jsonFieldExpression(name);
            params.emplace_back(session.jsonFieldPath(name));
        }
    }
    // The LEFT JOIN keeps items that were never moved, with null stock columns.
    sql += " FROM documents d LEFT JOIN stock_items s ON s.org_id = d.org_id AND s.item_id = d.id "
           "WHERE d.org_id = ? AND d.kind = ?";
    params.emplace_back(orgId);
    params.emplace_back(std::string("item"));
    const auto rows = session.query(sql, params);
    // Sorting pointers to the rows, keyed on created_at, avoids copying the rows.
    std::vector<std::pair<std::int64_t, const store::Row *>> order;
    order.reserve(rows.size());
    for (const auto &row : rows) {
        order.emplace_back(row.integer(1), &row);
    }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        // Newest created first; equal times fall back to id, descending, so the order is total.
        return a.first != b.first ? a.first > b.first : a.second->text(0) > b.second->text(0);
    });
    StockSummary summary;
    summary.lines.reserve(order.size());
    std::vector<std::string> fields(std::size(kSummaryFields));
    const auto field = [&fields](Field which) -> std::string & { return fields[static_cast<std::size_t>(which)]; };
    for (const auto &[createdAt, row] : order) {
        if (pickedHere) {
            // readTopFields clears every field first, so a field missing from this record does not
            // keep the previous item's value.
            readTopFields(row->text(kFirstField), kSummaryFields, fields);
        } else {
            for (std::size_t at = 0; at < fields.size(); ++at) {
                // Null fields read as "", so every slot is overwritten, including those moved from
                // for the previous line.
                fields[at] = row->optionalText(kFirstField + at).value_or("");
            }
        }
        // Services hold no stock and get no line.
        if (field(Field::Type) == "service") {
            continue;
        }
        const auto itemStock =
            row->isNull(2) ? ItemStock{} : ItemStock{.quantity = row->integer(2), .value = row->integer(3)};
        const auto costPrice =
            std::max<money::Fils>(0, money::rescale(numberOf(field(Field::CostPrice), money::kPriceScale),
                                                    money::kPriceScale, money::kFilsScale));
        // Name, code, unit and vendor are moved out of the field buffers; category and reorder
        // point are not moved, so they can still be read afterwards.
        SummaryLine line{.itemId = row->text(0),
                         .name = std::move(field(Field::Name)),
                         .code = std::move(field(Field::Code)),
                         .unit = std::move(field(Field::Unit)),
                         .preferredVendor = std::move(field(Field::PreferredVendor)),
                         .quantity = itemStock.quantity,
                         .reorderPoint = numberOf(field(Field::ReorderPoint), money::kQuantityScale),
                         .unitCost = itemStock.value != 0 ? averageUnitCost(itemStock, costPrice) : costPrice,
                         .value = stockValue(itemStock, costPrice),
                         .warehouseStock = warehouses.of(row->text(0))};
        // A category that names no known group leaves categoryName empty.
        if (const auto group = groups.find(field(Field::Category)); group != groups.end()) {
            line.categoryName = group->second;
        }
        if (const auto orders = ordered.find(line.itemId); orders != ordered.end()) {
            line.committed = orders->second.committed;
            line.requested = orders->second.requested;
        }
        line.status = stockStatus(line.quantity, line.reorderPoint);
        // Each line has exactly one of the three statuses, so the three counts add up to the
        // number of lines.
        summary.inStock += line.status == "in_stock";
        summary.lowStock += line.status == "low_stock";
        summary.outOfStock += line.status == "out";
        summary.totalValue += line.value;
        summary.lines.push_back(std::move(line));
    }
    return summary;
}

net::HttpResponse summaryAnswer(const StockSummary &summary)
{
    net::HttpResponse answer;
    auto &out = answer.body;
    // One reserve from answerRoom, so the body rarely reallocates while it grows.
    out.reserve(answerRoom(summary));
    {
        // This block closes object and then envelope before the body is returned, which writes the
        // final "}}".
        ObjectText envelope(out);
        ObjectText object(envelope.key("data"));
        // The items array is written by hand between brackets, each line through appendLine.
        auto &items = object.key("items");
        items.push_back('[');
        for (std::size_t at = 0; at < summary.lines.size(); ++at) {
            if (at > 0) {
                items.push_back(',');
            }
            appendLine(items, summary.lines[at]);
        }
        items.push_back(']');
        // Counts use scale 0, so they are written as whole numbers.
        object.number("totalItems", static_cast<std::int64_t>(summary.lines.size()), 0);
        object.number("inStock", summary.inStock, 0);
        object.number("lowStock", summary.lowStock, 0);
        object.number("outOfStock", summary.outOfStock, 0);
        object.number("totalValue", summary.totalValue, money::kFilsScale);
    }
    return answer;
}

net::HttpResponse getStockSummary(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    return summaryAnswer(context.read([&](store::Session &session) { return stockSummary(session, context.orgId()); }));
}

net::HttpResponse getReorderAlerts(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    // The alerts use the same summary but keep only lines with a positive reorder point at or
    // above the quantity: the low lines, and the out-of-stock lines that have a reorder point.
    const auto summary = context.read([&](store::Session &session) { return stockSummary(session, context.orgId()); });
    std::string out;
    money::Fils refillTotal = 0;
    {
        ObjectText object(out);
        auto &items = object.key("items");
        items.push_back('[');
        bool first = true;
        for (const auto &line : summary.lines) {
            if (line.reorderPoint <= 0 || line.quantity > line.reorderPoint) {
                continue;
            }
            if (!first) {
                items.push_back(',');
            }
            first = false;
            // E.g. reorder point 10000 and quantity 2500 (thousandths) give a shortfall of 7500;
            // its refill value at the line's unit cost is added to refillTotal.
            const auto shortfall = line.reorderPoint - line.quantity;
            refillTotal += receiptValue(shortfall, line.unitCost);
            appendLine(items, line, shortfall);
        }
        items.push_back(']');
        // Written after the items array, so the total follows every line that adds to it.
        object.number("refillValue", refillTotal, money::kFilsScale);
    }
    return net::okStored(out);
}

} // namespace tamarel::server::inventory
