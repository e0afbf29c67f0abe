#pragma once

#include "server/render/PrintedDocument.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <initializer_list>
#include <map>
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
QString priceText(double price);
// A quantity as written, with its unit when there is one: "1.5 Kg".
QString quantityText(double quantity, const QString &unit = {});
// A purchase line's freight under its description: "Freight 100.00 + VAT 5%".
QString freightText(double freight, double freightTaxRate);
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
class VatByRate {
public:
    void add(double rate, money::Fils taxable, money::Fils vat);
    std::vector<VatSummaryRow> rows() const;

private:
    std::map<double, VatSummaryRow> byRate_;
};

} // namespace tamarel::server::render
