#pragma once

#include "server/core/Identity.h"
#include "server/store/Session.h"

#include <QJsonArray>

#include <string>
#include <vector>

namespace tamarel::server::search {

// A kind of business record the global search looks through.
struct SearchKind {
    std::string type;   // result `type`, e.g. "customer"
    std::string kind;   // documents.kind
    std::string module; // permission module
    // Fields are named by their path in the record, dotted inside nested objects.
    std::vector<std::string> titleFields;    // first present one is the title
    std::vector<std::string> subtitleFields; // present ones joined with " · "
    std::vector<std::string> matchFields;    // fields the text is looked for in
};

inline constexpr std::size_t kMinQueryLength = 2;
inline constexpr std::int64_t kResultsPerKind = 10;

// Results `{type, id, title, subtitle}` of the organization's records whose
// fields contain `text` (any letter case), within the member's rights: kinds
// whose module the member may not view are skipped, and a role limited to its
// own records finds only those. Members of the organization come last.
QJsonArray searchOrganization(store::Session &session, const std::vector<SearchKind> &kinds, const Membership &member,
                              const Principal &user, const std::string &text);

// `text` for a LIKE pattern that finds it anywhere, with its wildcards escaped by '\'.
std::string containsPattern(const std::string &text);

} // namespace tamarel::server::search
