/*
 * Turns approval request JSON into display strings: type names, action words, the amount, the
 * requester, progress and a status tone. It also pulls out the held payload's scalar fields and
 * its line items. Each function maps only its input, with fixed fallbacks ("—", the raw type,
 * "Create") when a value is missing or unknown.
 */
#include "approvals/ApprovalTexts.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace tamarel::approvals {

namespace {

// The most fields plainFields returns.
constexpr int kPlainFields = 14;

QString firstPresent(const QJsonObject &line, std::initializer_list<const char *> keys, bool money)
{
    for (const char *key : keys) {
        const QJsonValue value = line.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return money ? core::formatAed(value.toString().toDouble()) : value.toString();
        if (value.isDouble())
            return money ? core::formatAed(value.toDouble()) : QString::number(value.toDouble());
    }
    return QStringLiteral("—");
}

} // namespace

QString typeLabel(const QString &docType)
{
    static const QHash<QString, QString> labels{
        {"po", "Purchase Order"},
        {"purchase_order", "Purchase Order"},
        {"bill", "Bill"},
        {"vendor_payment", "Vendor Payment"},
        {"payment", "Customer Payment"},
        {"invoice", "Invoice"},
        {"quote", "Quote"},
        {"sales_order", "Sales Order"},
        {"customer", "Customer"},
        {"vendor", "Vendor"},
    };
    // An unknown type comes back unchanged.
    return labels.value(docType, docType);
}

QString actionBadge(const QString &action)
{
    if (action == u"delete")
        return QStringLiteral("Void");
    if (action == u"finalize")
        return QStringLiteral("Finalize");
    if (action == u"update")
        return QStringLiteral("Edit");
    return {};
}

QString actionText(const QString &action)
{
    const QString badge = actionBadge(action);
    return badge.isEmpty() ? QStringLiteral("Create") : badge;
}

QString amountText(const QJsonObject &request)
{
    // Always two decimals after "AED "; a missing amount reads "AED 0.00".
    return QStringLiteral("AED ") + QString::number(request.value(u"amount").toDouble(), 'f', 2);
}

QString requesterText(const QJsonObject &request)
{
    // requestedByName is used when it is present, then requestedBy; if both are empty the result
    // is "—".
    for (const char *key : {"requestedByName", "requestedBy"}) {
        const QString text = request.value(QLatin1String(key)).toString();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("—");
}

QString progressText(const QJsonObject &request)
{
    if (request.value(u"status").toString() != u"pending")
        return core::formatDate(request.value(u"requestedAt").toString().left(10));
    // At least one step, so a missing or empty steps list still reads "Step 1 of 1".
    const int total = std::max(1, static_cast<int>(request.value(u"steps").toArray().size()));
    // currentStep counts from zero and is capped at the total, so currentStep 5 with 3 steps reads
    // "Step 3 of 3".
    const int current = std::min(request.value(u"currentStep").toInt(0) + 1, total);
    return QStringLiteral("Step %1 of %2").arg(current).arg(total);
}

QString statusTone(const QString &status)
{
    if (status == u"approved")
        return QStringLiteral("green");
    if (status == u"rejected")
        return QStringLiteral("red");
    return QStringLiteral("amber");
}

QString fieldLabel(const QString &key)
{
    QString label;
    for (const QChar c : key) {
        // A space goes before each capital that is not the first character, and underscores and
        // hyphens become spaces. Then runs of spaces collapse, the text is lowered and its first
        // letter is raised. "dueDate" gives "Due date", "line_total" gives "Line total", and "ABC"
        // gives "A b c".
        if (c.isUpper() && !label.isEmpty())
            label += u' ';
        label += (c == u'_' || c == u'-') ? QChar(u' ') : c;
    }
    label = label.simplified().toLower();
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

QList<QPair<QString, QString>> plainFields(const QJsonObject &payload)
{
    static const QSet<QString> hidden{"_id",        "id",         "orgId",        "orgID",
                                      "createdBy",  "updatedBy",  "createdAt",    "updatedAt",
                                      "created_at", "updated_at", "publicToken",  "stockDeducted",
                                      "customerId", "vendorId",   "customerCode", "vendorCode"};
    QList<QPair<QString, QString>> fields;
    // Stops at 14 collected fields, so the keys after them are dropped.
    for (auto it = payload.begin(); it != payload.end() && fields.size() < kPlainFields; ++it) {
        const QJsonValue value = it.value();
        // Hidden bookkeeping keys, nulls and nested objects or arrays are skipped.
        if (hidden.contains(it.key()) || value.isNull() || value.isUndefined() || value.isObject() || value.isArray())
            continue;
        QString text;
        if (value.isBool())
            text = value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        else if (value.isDouble())
            text = QString::number(value.toDouble());
        else
            text = value.toString();
        // Empty strings are skipped and do not count toward the cap.
        if (text.isEmpty())
            continue;
        fields.append({fieldLabel(it.key()), text});
    }
    return fields;
}

QList<ItemRow> itemRows(const QJsonObject &payload)
{
    // lineItems is used whenever the key exists; if it is not an array, no rows result even when
    // items has some.
    const QJsonArray lines =
        payload.contains(u"lineItems") ? payload.value(u"lineItems").toArray() : payload.value(u"items").toArray();
    QList<ItemRow> rows;
    for (const QJsonValue &each : lines) {
        // An entry that is not an object becomes an empty object, which gives a row of "—".
        const QJsonObject line = each.toObject();
        rows.append(
            {firstPresent(line, {"details", "name", "description", "desc", "itemName", "item", "partNumber"}, false),
             firstPresent(line, {"quantity", "qty"}, false), firstPresent(line, {"rate", "price", "unitPrice"}, true),
             firstPresent(line, {"amount", "total", "lineTotal"}, true)});
    }
    return rows;
}

} // namespace tamarel::approvals
