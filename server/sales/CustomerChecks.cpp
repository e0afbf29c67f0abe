/*
 * Validates and normalizes a customer's fields before they are stored, refusing any bad value with
 * a 400 error that names the field. checkCustomerFields checks the TRN and every e-mail, rewriting
 * the TRN to its digits. prepareCustomer runs those checks first and then binds the sent documents
 * to stored files in the caller's session. completeCustomer looks at the whole merged record and
 * requires a display name.
 */
#include "server/sales/CustomerChecks.h"

#include "common/checks/ContactChecks.h"
#include "server/core/ApiError.h"
#include "server/sales/CustomerDocuments.h"

#include <QJsonArray>

namespace tamarel::server::sales {

namespace {

[[noreturn]] void refuse(const char *field, const QString &message)
{
    // Every refusal here is a 400 carrying the field key, so the form can mark the field that
    // failed.
    throw ApiError(400, message.toStdString(), field);
}

void checkEmail(const QJsonValue &value, const char *field, const QString &label)
{
    // An absent or null e-mail passes; only a value that is present is checked.
    if (value.isUndefined() || value.isNull())
        return;
    if (const auto problem = checks::emailProblem(value.toString(), label))
        refuse(field, *problem);
}

} // namespace

void checkCustomerFields(QJsonObject &fields)
{
    const auto type = fields.value("customerType");
    const bool business = type.toString() == QStringLiteral("business");
    // The TRN is checked whenever the save sends one, and also when the customer is a business but
    // sends none, which then goes to trnProblem as an empty value with business set.
    if (fields.contains("trnNumber") || business) {
        const auto typed = fields.value("trnNumber").toString();
        if (const auto problem = checks::trnProblem(typed, business))
            refuse("trnNumber", *problem);
        // Stored as digits only; when trnDigits gives nothing, an empty string is stored instead
        // of the typed text.
        fields.insert("trnNumber", checks::trnDigits(typed).value_or(QString()));
    }
    checkEmail(fields.value("customerEmail"), "customerEmail", QStringLiteral("Email Address"));
    const auto contacts = fields.value("contactPersons").toArray();
    for (const auto &person : contacts)
        checkEmail(person.toObject().value("email"), "contactPersons", QStringLiteral("Contact person's email"));
}

void prepareCustomer(store::Session &session, const std::string &orgId, QJsonObject &fields)
{
    checkCustomerFields(fields);
    settleCustomerDocuments(session, orgId, fields);
}

void completeCustomer(const resources::Change &, QJsonObject &record)
{
    if (record.value("customerDisplayName").toString().trimmed().isEmpty())
        refuse("customerDisplayName", QStringLiteral("Customer display name is required"));
}

} // namespace tamarel::server::sales
