#pragma once

#include <QJsonObject>
#include <QString>

namespace tamarel::server::sales {

// What a document prints about a customer from the customer master.

// The customer's display name, else its company name.
QString customerName(const QJsonObject &customer);
// The record's own `trnNumber`, else the `trlNumber` custom field that older
// records and imports carry; its 15 digits, or empty when it is not a TRN.
QString customerTrn(const QJsonObject &customer);
// Street, then city, postal code and country on one line.
QString customerAddress(const QJsonObject &customer);

} // namespace tamarel::server::sales
