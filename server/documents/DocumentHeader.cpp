/*
 * Reads a document's common header fields from its record using the field names its kind declares,
 * trimming text and settling the emirate of supply.
 */
#include "server/documents/DocumentHeader.h"

#include "server/core/Json.h"

#include <array>

namespace tamarel::server::documents {

namespace {

constexpr std::array kEmirates{"Abu Dhabi", "Dubai", "Sharjah", "Ajman", "Umm Al Quwain", "Ras Al Khaimah", "Fujairah"};

std::string text(const QJsonObject &record, const std::string &field)
{
    // A kind that declares no such field, for example no number, gives an empty string.
    return field.empty() ? std::string() : ss(record.value(QString::fromStdString(field)).toString().trimmed());
}

QString firstOf(const QJsonObject &record, std::initializer_list<const char *> fields)
{
    // Only the first non-blank field counts: a placeOfSupply of "Al Ain" hides an emirate of
    // "Sharjah" and the result is Dubai.
    for (const auto *field : fields) {
        const auto value = record.value(QLatin1String(field)).toString().trimmed();
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

QString emirateOf(const QJsonObject &record)
{
    const auto named = firstOf(record, {"placeOfSupply", "emirate", "deliveryLocation"});
    for (const auto *emirate : kEmirates) {
        // Case-insensitive, returning the canonical spelling: "sharjah" gives "Sharjah".
        if (named.compare(QLatin1String(emirate), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(emirate);
        }
    }
    return QStringLiteral("Dubai");
}

} // namespace

DocumentHeader headerOf(const DocumentKind &kind, const QJsonObject &record)
{
    DocumentHeader header;
    header.id = text(record, "_id");
    header.number = text(record, kind.numberField);
    header.status = text(record, "status");
    header.date = text(record, kind.dateField);
    header.partyId = text(record, kind.partyField);
    header.currency = text(record, "currency");
    header.emirate = emirateOf(record);
    // Purchase kinds read the vendor's flat fields; every other side reads the billTo block,
    // falling back to customerName for the name but not for the TRN.
    if (kind.side == Side::Purchase) {
        header.partyName = firstOf(record, {"vendorName"});
        header.partyTrn = firstOf(record, {"vendorTrn"});
    } else {
        const auto billTo = record.value("billTo").toObject();
        header.partyName = firstOf(billTo, {"name"});
        if (header.partyName.isEmpty()) {
            header.partyName = firstOf(record, {"customerName"});
        }
        header.partyTrn = firstOf(billTo, {"trn"});
    }
    return header;
}

} // namespace tamarel::server::documents
