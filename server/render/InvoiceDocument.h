#pragma once

#include "server/render/PrintedDocument.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <string>

namespace tamarel::server::render {

// A document ready to print with the stationery of the organization that issued it.
struct PrintJob {
    PrintedDocument document;
    Stationery stationery;
};

// The organization's letterhead, its shares and its stamp, as stored.
Stationery stationeryOf(store::Session &session, const std::string &orgId);

// A stored invoice as printed: its amounts from the fils the service keeps, each
// line priced by the same rules that booked it, VAT summed by rate.
PrintJob invoicePrintJob(store::Session &session, const std::string &orgId, const QJsonObject &invoice);

} // namespace tamarel::server::render
