/*
 * Supplies the shared pieces of every print job. It reads the issuing organization's letterhead,
 * stamp and margins, and turns record fields, dates, prices and quantities into printed text.
 * Heading facts, sections, charge rows and party details are added only when they have content.
 * Priced lines are laid out with a VAT summary by rate. Print-job builders call these in turn on
 * one PrintedDocument.
 */
#include "server/render/DocumentParts.h"

#include "common/money/Decimal.h"
#include "server/core/Json.h"
#include "server/orgs/Organizations.h"
#include "server/render/AmountInWords.h"
#include "server/resources/Records.h"
#include "server/sales/CustomerDetails.h"
#include "server/store/Documents.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QLocale>

#include <QJsonArray>

#include <algorithm>
#include <map>

namespace tamarel::server::render {

namespace {

// A fixed four hours ahead of UTC, so a timestamp at 21:30 UTC prints as the next day.
constexpr int kUaeOffsetSeconds = 4 * 3600;

QByteArray imageBytes(const QJsonValue &dataUrl)
{
    // Everything after the first comma of a data URL is read as base64; a value with no comma, or
    // one that is not text, gives empty bytes.
    const auto text = dataUrl.toString().toLatin1();
    const auto comma = text.indexOf(',');
    return comma < 0 ? QByteArray() : QByteArray::fromBase64(text.mid(comma + 1));
}

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("dd MMM yyyy"));
}

} // namespace

Stationery stationeryOf(store::Session &session, const std::string &orgId)
{
    const auto organization = orgs::loadOrganization(session, orgId);
    QJsonObject images;
    orgs::addImages(session, orgId, images);
    Stationery stationery;
    stationery.letterhead = imageBytes(images.value("letterheadImage"));
    stationery.stamp = imageBytes(images.value("stampImage"));
    // Shares default to 13 and 8 when unset and are clamped to 0–50, so a stored 70 prints as 50.
    stationery.topShare = std::clamp(organization.body.value("letterheadTopPad").toInt(13), 0, 50);
    stationery.bottomShare = std::clamp(organization.body.value("letterheadBottomPad").toInt(8), 0, 50);
    return stationery;
}

QString fieldText(const QJsonObject &object, const char *field)
{
    const auto value = object.value(QLatin1String(field));
    // Numbers print with up to 15 significant digits, so 12.5 prints "12.5" and 3.0 prints "3".
    // Values that are neither number nor string give empty text.
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString().trimmed();
}

QString firstText(const QJsonObject &object, std::initializer_list<const char *> fields)
{
    for (const auto *field : fields) {
        if (auto text = fieldText(object, field); !text.isEmpty()) {
            return text;
        }
    }
    return {};
}

QString dateText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const auto at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(value.toDouble()), Qt::UTC);
        return dayText(at.toOffsetFromUtc(kUaeOffsetSeconds).date());
    }
    const auto text = value.toString().trimmed();
    // Ten characters are read as a plain day and printed with no time-zone shift; if they do not
    // parse, the text prints unchanged.
    if (text.size() == 10) {
        const auto day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? dayText(day) : text;
    }
    // Anything else is tried as an ISO date-time and moved to the UAE day. Text that does not
    // parse, empty text included, is returned as it came.
    const auto at = QDateTime::fromString(text, Qt::ISODateWithMs);
    return at.isValid() ? dayText(at.toOffsetFromUtc(kUaeOffsetSeconds).date()) : text;
}

QString documentNumber(const QJsonObject &record, const char *numberField)
{
    const auto number = fieldText(record, numberField);
    return number.isEmpty() ? fieldText(record, "_id") : number;
}

QString currencyOf(const QJsonObject &record)
{
    const auto currency = fieldText(record, "currency").toUpper();
    return currency.isEmpty() ? QStringLiteral("AED") : currency;
}

QString priceText(std::int64_t priceMillionths)
{
    // Grouped whole part, then two to six decimals: finer than the fils only when entered so.
    const bool negative = priceMillionths < 0;
    const auto whole = (negative ? -priceMillionths : priceMillionths) / 1'000'000;
    auto fraction = QString::number((negative ? -priceMillionths : priceMillionths) % 1'000'000).rightJustified(6, '0');
    // Trailing zeros go but two decimals stay: 1,234,500,000 millionths print "1,234.50", and
    // 10,005,000 print "10.005".
    while (fraction.size() > 2 && fraction.endsWith('0')) {
        fraction.chop(1);
    }
    // The fixed English locale gives comma grouping whatever the server's locale is.
    return (negative ? QStringLiteral("-") : QString()) +
           QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(whole)) + '.' + fraction;
}

QString quantityText(std::int64_t quantityThousandths, const QString &unit)
{
    const auto number = QString::fromStdString(money::decimalText(quantityThousandths, money::kQuantityScale));
    return unit.trimmed().isEmpty() ? number : number + ' ' + unit.trimmed();
}

QString freightText(money::Fils freight, std::int64_t freightTaxRate)
{
    return QStringLiteral("Freight %1 + VAT %2%")
        .arg(moneyText(freight), QString::fromStdString(money::decimalText(freightTaxRate, money::kPercentScale)));
}

QStringList paragraphsOf(const QString &text)
{
    QStringList paragraphs;
    // Lines that are blank after trimming are dropped; the rest are kept trimmed and in order.
    for (const auto &line : text.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            paragraphs.append(line.trimmed());
        }
    }
    return paragraphs;
}

void addFact(PrintedDocument &document, const QString &label, const QString &value)
{
    if (!value.isEmpty()) {
        document.facts.emplace_back(label, value);
    }
}

void addSection(PrintedDocument &document, const QString &title, const QStringList &items, TextSection::Marker marker)
{
    if (!items.isEmpty()) {
        document.sections.push_back({title, items, marker});
    }
}

void addCharges(PrintedDocument &document, money::Fils shipping, money::Fils adjustment)
{
    // Zero rows are left out; negative amounts still print.
    if (shipping != 0) {
        document.totals.emplace_back(QStringLiteral("Shipping"), shipping);
    }
    if (adjustment != 0) {
        document.totals.emplace_back(QStringLiteral("Adjustment"), adjustment);
    }
}

Party partyOf(const QJsonValue &block)
{
    // A value that is not an object gives a party with every field empty; details are never filled
    // here.
    const auto object = block.toObject();
    return {fieldText(object, "name"), fieldText(object, "address"), fieldText(object, "trn"), {}};
}

Party organizationParty(store::Session &session, const std::string &orgId)
{
    return partyOf(orgs::loadOrganization(session, orgId).body);
}

Party customerParty(store::Session &session, const std::string &orgId, const QString &customerId)
{
    if (customerId.isEmpty()) {
        return {};
    }
    // An empty id, or a customer the organization does not have, gives an empty party rather than
    // an error.
    const auto customer = store::findDocument(session, orgId, "customer", ss(customerId));
    if (!customer) {
        return {};
    }
    const auto fields = resources::recordOf(*customer);
    return {sales::customerName(fields), sales::customerAddress(fields), sales::customerTrn(fields), {}};
}

void fillEmpty(Party &party, const Party &fallback)
{
    // Only name, address and TRN are filled, each on its own; details stay as they are.
    for (auto [field, from] : {std::pair{&party.name, &fallback.name}, std::pair{&party.address, &fallback.address},
                               std::pair{&party.trn, &fallback.trn}}) {
        if (field->isEmpty()) {
            *field = *from;
        }
    }
}

void addDetail(Party &party, const QString &label, const QString &value)
{
    if (!value.isEmpty()) {
        party.details.append(label + QStringLiteral(": ") + value);
    }
}

void addPricedLines(PrintedDocument &document, const QJsonArray &lines, const documents::PricedDocument &priced,
                    const std::function<QString(const QJsonObject &)> &detail)
{
    // Each priced line is paired with the stored line at the same index, which supplies the unit
    // and the detail callback's input.
    for (std::size_t index = 0; index < priced.lines.size(); ++index) {
        const auto line = lines.at(static_cast<qsizetype>(index)).toObject();
        const auto &booked = priced.lines[index];
        const auto &figures = booked.figures;
        // The callback's text wins; freight text appears only when the callback gives nothing and
        // the line has freight.
        auto under = detail ? detail(line) : QString();
        if (under.isEmpty() && figures.freight != 0) {
            under = freightText(figures.freight, booked.input.freightTaxRate);
        }
        // The tax column adds the freight's VAT to the line's own.
        document.lines.push_back({.description = booked.description,
                                  .detail = under,
                                  .quantity = quantityText(booked.input.quantity, fieldText(line, "unit")),
                                  .unitPrice = priceText(booked.input.unitPrice),
                                  .discount = figures.discount,
                                  .taxRate = booked.input.taxRate,
                                  .tax = figures.tax + figures.freightTax,
                                  .total = figures.total});
    }
    // The printed summary is by rate; the ledger keeps the treatments apart.
    std::map<std::int64_t, VatSummaryRow> byRate;
    for (const auto &group : priced.figures.taxGroups) {
        // Groups with the same rate merge: 5% groups with nets 1,000 and 400 and VAT 50 and 20
        // become one row of 1,400 and 70. The map keeps rates ascending.
        auto &row = byRate[group.rate];
        row.rate = group.rate;
        row.taxable += group.net;
        row.vat += group.tax;
    }
    for (const auto &[rate, row] : byRate) {
        document.vatSummary.push_back(row);
    }
}

} // namespace tamarel::server::render
