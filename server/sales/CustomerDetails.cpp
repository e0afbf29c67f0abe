/*
 * Derives what a printed document shows about a customer (name, TRN and address), reading the
 * record's JSON fields and trimming each one.
 */
#include "server/sales/CustomerDetails.h"

#include "common/checks/ContactChecks.h"

#include <QStringList>

namespace tamarel::server::sales {

QString customerName(const QJsonObject &customer)
{
    const auto name = customer.value("customerDisplayName").toString().trimmed();
    // The company name is used only when the display name is empty after trimming.
    return name.isEmpty() ? customer.value("companyName").toString().trimmed() : name;
}

QString customerTrn(const QJsonObject &customer)
{
    auto trn = customer.value("trnNumber").toString().trimmed();
    // The first non-empty source wins: trnNumber, then custom_fields.trlNumber, then
    // customFields.trlNumber; the isEmpty check stops later sources from overwriting an earlier
    // one.
    for (const auto *fields : {"custom_fields", "customFields"}) {
        if (trn.isEmpty()) {
            trn = customer.value(QLatin1String(fields)).toObject().value("trlNumber").toString().trimmed();
        }
    }
    // Older records hold placeholders such as "N/A"; a tax invoice prints none.
    return checks::trnDigits(trn).value_or(QString());
}

QString customerAddress(const QJsonObject &customer)
{
    QStringList place;
    for (const auto *field : {"city", "postalCode", "country"}) {
        const auto part = customer.value(QLatin1String(field)).toString().trimmed();
        if (!part.isEmpty()) {
            place.append(part);
        }
    }
    const auto street = customer.value("streetAddress").toString().trimmed();
    const auto rest = place.join(", ");
    // Empty parts are skipped, so no stray commas appear; for example street "1 Main St" with city
    // "Dubai" and country "UAE" gives "1 Main St", a newline, then "Dubai, UAE".
    return street.isEmpty() ? rest : (rest.isEmpty() ? street : street + u'\n' + rest);
}

} // namespace tamarel::server::sales
