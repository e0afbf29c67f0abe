#pragma once

#include "server/documents/DocumentKind.h"

#include <QJsonObject>
#include <QString>

#include <string>

namespace tamarel::server::documents {

// What every document says about itself, read once from its record under the
// names its kind declares, so that postings, checks and reports never spell a
// kind's field names themselves.
struct DocumentHeader {
    std::string id;
    std::string number;
    std::string status;
    std::string date;
    std::string partyId;
    std::string currency;
    QString partyName;
    QString partyTrn;
    QString emirate; // of supply: one of the seven, Dubai when the record names none
};

DocumentHeader headerOf(const DocumentKind &kind, const QJsonObject &record);

} // namespace tamarel::server::documents
