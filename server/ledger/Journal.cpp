#include "server/ledger/Journal.h"

#include "server/core/Encoding.h"
#include "server/resources/Numbering.h"

#include <stdexcept>

namespace tamarel::server::ledger {

std::string postEntry(store::Session &session, const std::string &orgId, const JournalEntry &entry, std::int64_t now)
{
    money::Fils sum = 0;
    for (const auto &posting : entry.postings) {
        sum += posting.amount;
    }
    if (sum != 0) {
        throw std::logic_error("Unbalanced journal entry for " + entry.refType + " " + entry.refId + ": off by " +
                               std::to_string(sum) + " fils");
    }
    const auto id = randomId();
    const auto number = resources::takeNumber(session, orgId, "journal_entry", "journal_entry", now);
    session.execute("INSERT INTO journal_entries (id, org_id, entry_number, entry_date, ref_type, ref_id, reference, "
                    "description, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, orgId, number, entry.date, entry.refType, entry.refId, entry.reference, entry.description,
                     entry.createdBy, now});
    std::int64_t lineNo = 0;
    for (const auto &posting : entry.postings) {
        if (posting.amount == 0) {
            continue;
        }
        session.execute("INSERT INTO journal_lines (entry_id, line_no, org_id, account_id, debit_fils, credit_fils, "
                        "description) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {id, ++lineNo, orgId, posting.accountId, posting.amount > 0 ? posting.amount : 0,
                         posting.amount < 0 ? -posting.amount : 0, posting.description});
    }
    return id;
}

int reverseEntries(store::Session &session, const std::string &orgId, const std::string &originalRefType,
                   const std::string &refId, const JournalEntry &reversal, std::int64_t now)
{
    const auto originals =
        session.query("SELECT e.id FROM journal_entries e WHERE e.org_id = ? AND e.ref_type = ? AND e.ref_id = ? "
                      "AND e.reverses IS NULL AND NOT EXISTS (SELECT 1 FROM journal_entries r "
                      "WHERE r.org_id = e.org_id AND r.reverses = e.id) ORDER BY e.created_at, e.id",
                      {orgId, originalRefType, refId});
    for (const auto &original : originals) {
        const auto &originalId = original.text(0);
        auto mirror = reversal;
        for (const auto &line :
             session.query("SELECT account_id, debit_fils, credit_fils, description FROM journal_lines "
                           "WHERE entry_id = ? ORDER BY line_no",
                           {originalId})) {
            mirror.postings.push_back({line.text(0), line.integer(2) - line.integer(1), line.text(3)});
        }
        const auto id = postEntry(session, orgId, mirror, now);
        session.execute("UPDATE journal_entries SET reverses = ? WHERE id = ?", {originalId, id});
    }
    return static_cast<int>(originals.size());
}

} // namespace tamarel::server::ledger
