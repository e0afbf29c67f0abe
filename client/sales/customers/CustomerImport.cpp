/*
 * Builds the import description for customer files: a dialog title, the list of importable fields,
 * the upload endpoint and a trailing "customers" string. Each field carries a record key, a column
 * label and the header aliases accepted for it. The customer list export reuses this same field
 * list, so entries here also set the export's columns.
 */
#include "sales/customers/CustomerImport.h"

namespace tamarel::sales {

core::csv::ImportTarget customerImportTarget()
{
    using core::csv::ImportField;
    // Converts the Latin-1 literals to QString and moves the alias list into place. The fourth
    // member is false for every field built through this helper, so no field differs in it.
    auto field = [](const char *key, const char *label, QStringList aliases) {
        return ImportField{QString::fromLatin1(key), QString::fromLatin1(label), std::move(aliases), false};
    };
    // Order matters beyond import, because CustomerListModel::exportCsv writes one column per
    // entry in this order. It reads each record by the entry's key, so every key must match the
    // record's JSON key exactly.
    return {QStringLiteral("Import Customers"),
            {
                field("customerDisplayName", "Display Name",
                      {QStringLiteral("name"), QStringLiteral("customer name"), QStringLiteral("display name")}),
                field("companyName", "Company", {QStringLiteral("company"), QStringLiteral("company name")}),
                field("trnNumber", "TRN",
                      {QStringLiteral("trn"), QStringLiteral("trn number"), QStringLiteral("tax registration number")}),
                field("customerEmail", "Email", {QStringLiteral("email"), QStringLiteral("e-mail")}),
                field("customerPhone", "Phone", {QStringLiteral("phone"), QStringLiteral("telephone")}),
                field("mobile", "Mobile", {QStringLiteral("mobile"), QStringLiteral("cell")}),
                field("streetAddress", "Address",
                      {QStringLiteral("address"), QStringLiteral("street"), QStringLiteral("street address")}),
                field("city", "City", {QStringLiteral("city")}),
                field("country", "Country", {QStringLiteral("country")}),
            },
            QStringLiteral("/api/customers/import"),
            QStringLiteral("customers")};
}

} // namespace tamarel::sales
