#pragma once

#include "server/render/DocumentParts.h"

namespace tamarel::server::render {

// Stored quotes, orders and bills as printed. Whatever totals a record carries,
// the lines are priced again by their kind's own rule and the totals summed in fils.
PrintJob quotePrintJob(store::Session &session, const std::string &orgId, const QJsonObject &quote);
PrintJob salesOrderPrintJob(store::Session &session, const std::string &orgId, const QJsonObject &order);
PrintJob purchaseOrderPrintJob(store::Session &session, const std::string &orgId, const QJsonObject &order);
PrintJob billPrintJob(store::Session &session, const std::string &orgId, const QJsonObject &bill);

} // namespace tamarel::server::render
