#pragma once

#include "server/resources/Resource.h"

#include <QJsonObject>
#include <string>

namespace tamarel::server::sales {

// The fields a customer create, update or imported row sets: a TRN is 15
// digits and is kept as digits; every e-mail has a name, an "@" and a dotted
// domain; a save that names the customer a business carries its TRN. Refusals
// name the field as the form labels it.
void checkCustomerFields(QJsonObject &fields);

// Every customer save: the fields above, then the attached documents.
void prepareCustomer(store::Session &session, const std::string &orgId, QJsonObject &fields);

// The whole record as it will be stored: it has a display name.
void completeCustomer(const resources::Change &change, QJsonObject &record);

} // namespace tamarel::server::sales
