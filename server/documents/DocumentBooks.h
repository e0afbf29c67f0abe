#pragma once

#include "server/documents/DocumentSettle.h"

namespace tamarel::server::documents {

// What a save of a document books, in the save's transaction: entering a booked
// status posts the kind's entry; leaving it (a void) posts the mirror of what was
// booked; a booked document whose figures, rate, party or date changed is
// reversed and booked anew, so the ledger always shows the document as stored.
// Kinds that book nothing are left alone.
void keepBooks(store::Session &session, const DocumentKind &kind, const Actor &actor, const QJsonObject *before,
               const QJsonObject &record, const PricedDocument &priced);

} // namespace tamarel::server::documents
