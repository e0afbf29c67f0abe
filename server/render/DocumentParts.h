#pragma once

#include "server/documents/DocumentPricing.h"
#include "server/render/PrintedDocument.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <functional>
#include <initializer_list>
#include <string>

namespace tamarel::server::render {

// The pieces every kind's print job is made of.

// A document ready to print with the stationery of the organization that issued it.
struct PrintJob {
    PrintedDocument document;
    Stationery stationery;
};

// The organization's letterhead, its shares and its stamp, as stored.
Stationery stationeryOf(store::Session &session, const std::string &orgId);

// A field as printed: its trimmed text, or a number as written.
QString fieldText(const QJsonObject &object, const char *field);
// The first of `fields` that is not empty.
QString firstText(const QJsonObject &object, std::initializer_list<const char *> fields);
// A document date as "dd MMM yyyy": a day (YYYY-MM-DD) as it is, a timestamp
// (ISO text or milliseconds) as its UAE day; empty when there is none.
QString dateText(const QJsonValue &value);
// The record's number, else its id.
QString documentNumber(const QJsonObject &record, const char *numberField);
// The document's currency, "AED" when it names none.
QString currencyOf(const QJsonObject &record);
// A unit price as the line was priced: "1,234.50", or up to four decimals
// when it was entered finer than the fils ("10.005").
QString priceText(std::int64_t priceMillionths);
// A quantity as written, with its unit when there is one: "1.5 Kg".
QString quantityText(std::int64_t quantityThousandths, const QString &unit = {});
// A purchase line's freight under its description: "Freight 100.00 + VAT 5%".
QString freightText(money::Fils freight, std::int64_t freightTaxRate);
// One paragraph per non-blank line of a text.
QStringList paragraphsOf(const QString &text);

// A fact of the heading, left out when its value is empty.
void addFact(PrintedDocument &document, const QString &label, const QString &value);
// A section under the totals, left out when it has no items.
void addSection(PrintedDocument &document, const QString &title, const QStringList &items,
                TextSection::Marker marker = TextSection::Marker::None);

// The shipping and adjustment rows above the grand total, each when it is not zero.
void addCharges(PrintedDocument &document, money::Fils shipping, money::Fils adjustment);

// A {name, address, trn} block of a record.
Party partyOf(const QJsonValue &block);
// The organization itself: name, address and TRN as set in its settings.
Party organizationParty(store::Session &session, const std::string &orgId);
// The customer master's name, address and TRN; empty when `customerId` names
// none of the organization's customers.
Party customerParty(store::Session &session, const std::string &orgId, const QString &customerId);
// Fills the empty fields of `party` from `fallback`.
void fillEmpty(Party &party, const Party &fallback);
// "Label: value" when the record carries the field.
void addDetail(Party &party, const QString &label, const QString &value);

// Taxable amounts and VAT of the lines summed per rate, rates ascending.
// The lines of a document as the service priced them (what is stored is what is
// printed), with `detail` under each description when given, and the VAT summary
// by rate from the same line nets.
void addPricedLines(PrintedDocument &document, const QJsonArray &lines, const documents::PricedDocument &priced,
                    const std::function<QString(const QJsonObject &)> &detail = {});

} // namespace tamarel::server::render
