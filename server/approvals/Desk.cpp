/*
 * Maps document types to the Runner that carries out their decided requests; adding a type twice
 * replaces its runner, and asking for an unknown type fails with 422 naming that type.
 */
#include "server/approvals/Desk.h"

#include "server/core/ApiError.h"

namespace tamarel::server::approvals {

void Desk::add(const std::string &docType, Runner runner)
{
    runners_.insert_or_assign(docType, std::move(runner));
}

const Runner &Desk::runnerFor(const std::string &docType) const
{
    const auto found = runners_.find(docType);
    if (found == runners_.end()) {
        throw ApiError::unprocessable("Requests about a " + docType + " cannot be carried out by this service");
    }
    return found->second;
}

} // namespace tamarel::server::approvals
