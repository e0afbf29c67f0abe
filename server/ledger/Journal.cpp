/*
 * Writes journal entries and their lines through the caller's session and keeps per-account daily
 * totals in step with them. postEntry checks the balance, inserts the entry head and its lines,
 * then adds the same lines into ledger_day_totals. reverseEntries reads back a document's
 * unreversed entries and builds sign-flipped copies. It posts each copy through postEntry and
 * links it to its original with the reverses column, so a second call finds nothing left to
 * reverse.
 */
#include "server/ledger/Journal.h"

#include "server/core/Encoding.h"
#include "server/resources/Numbering.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace tamarel::server::ledger {

namespace {

// Each account's debits and credits of the day, kept beside the lines so that the
// statements sum a few rows per account and day instead of every line. Accounts
// are taken in id order, so that two entries lock their rows in the same order.
void addToDayTotals(store::Session &session, const std::string &orgId, const JournalEntry &entry)
{
    std::map<std::string, std::pair<money::Fils, money::Fils>> totals;
    for (const auto &posting : entry.postings) {
        // Same skip rule as postEntry's line loop, so the totals cover exactly the lines written.
        // A zero tax line still creates a 0/0 row, matching the zero-sum group checkLedger
        // computes from the lines.
        if (posting.amount == 0 && !posting.tax) {
            continue;
        }
        // Debits and credits are summed apart, not netted: +500 and -200 on one account give debit
        // 500 and credit 200.
        auto &[debit, credit] = totals[posting.accountId];
        (posting.amount > 0 ? debit : credit) += posting.amount > 0 ? posting.amount : -posting.amount;
    }
    for (const auto &[accountId, amounts] : totals) {
        // The upsert adds onto an existing row for the same account and date, so all entries of
        // one day accumulate into a single row.
        session.execute("INSERT INTO ledger_day_totals (org_id, account_id, entry_date, debit_fils, credit_fils) "
                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (org_id, account_id, entry_date) DO UPDATE SET "
                        "debit_fils = ledger_day_totals.debit_fils + excluded.debit_fils, "
                        "credit_fils = ledger_day_totals.credit_fils + excluded.credit_fils",
                        {orgId, accountId, entry.date, amounts.first, amounts.second});
    }
}

} // namespace

std::string postEntry(store::Session &session, const std::string &orgId, const JournalEntry &entry, std::int64_t now)
{
    money::Fils sum = 0;
    for (const auto &posting : entry.postings) {
        sum += posting.amount;
    }
    // Checked before anything is written, so an unbalanced entry leaves no head, lines or taken
    // number from this call.
    if (sum != 0) {
        throw std::logic_error("Unbalanced journal entry for " + entry.refType + " " + entry.refId + ": off by " +
                               std::to_string(sum) + " fils");
    }
    const auto id = randomId();
    const auto number = resources::takeNumber(session, orgId, "journal_entry", "journal_entry", now);
    session.execute("INSERT INTO journal_entries (id, org_id, entry_number, entry_date, ref_type, ref_id, reference, "
                    "description, created_by, created_at, currency, exchange_rate) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, orgId, number, entry.date, entry.refType, entry.refId, entry.reference, entry.description,
                     entry.createdBy, now, entry.currency, entry.exchangeRate});
    // Counts only written lines, so line_no runs 1, 2, 3 without gaps where zero lines were
    // skipped.
    std::int64_t lineNo = 0;
    // Yields NULL for every tax column of an untagged line; reverseEntries reads a NULL
    // tax_treatment as "no tax facts".
    const auto orNull = [](const std::optional<TaxFacts> &tax, auto field) -> store::Value {
        if (!tax) {
            return nullptr;
        }
        return field(*tax);
    };
    for (const auto &posting : entry.postings) {
        // A tax line of zero still belongs on the return (zero-rated and exempt supplies).
        if (posting.amount == 0 && !posting.tax) {
            continue;
        }
        const auto &tax = posting.tax;
        // A positive amount goes to debit_fils and a negative one, sign dropped, to credit_fils; a
        // sourceLine of -1 is stored as NULL.
        session.execute(
            "INSERT INTO journal_lines (entry_id, line_no, org_id, account_id, debit_fils, credit_fils, description, "
            "entry_date, party_id, tax_treatment, tax_rate, vat_box, tax_role, emirate, counterparty_trn, "
            "counterparty_country, source_line) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, ++lineNo, orgId, posting.accountId, posting.amount > 0 ? posting.amount : 0,
             posting.amount < 0 ? -posting.amount : 0, posting.description, entry.date, posting.partyId,
             orNull(tax, [](const TaxFacts &t) { return t.treatment; }),
             orNull(tax, [](const TaxFacts &t) { return t.rate; }),
             orNull(tax, [](const TaxFacts &t) { return t.box; }),
             orNull(tax, [](const TaxFacts &t) { return t.role; }),
             orNull(tax, [](const TaxFacts &t) { return t.emirate; }),
             orNull(tax, [](const TaxFacts &t) { return t.counterpartyTrn; }),
             orNull(tax, [](const TaxFacts &t) { return t.counterpartyCountry; }),
             tax && tax->sourceLine >= 0 ? store::Value{std::int64_t{tax->sourceLine}} : store::Value{nullptr}});
    }
    addToDayTotals(session, orgId, entry);
    return id;
}

int reverseEntries(store::Session &session, const std::string &orgId, const std::string &originalRefType,
                   const std::string &refId, const JournalEntry &reversal, std::int64_t now)
{
    // Leaves out entries that are themselves reversals and entries some other entry already
    // reverses, so repeating the call reverses nothing twice.
    const auto originals =
        session.query("SELECT e.id FROM journal_entries e WHERE e.org_id = ? AND e.ref_type = ? AND e.ref_id = ? "
                      "AND e.reverses IS NULL AND NOT EXISTS (SELECT 1 FROM journal_entries r "
                      "WHERE r.org_id = e.org_id AND r.reverses = e.id) ORDER BY e.created_at, e.id",
                      {orgId, originalRefType, refId});
    for (const auto &original : originals) {
        const auto &originalId = original.text(0);
        // Each copy takes its date, type, reference and description from the caller's reversal;
        // currency and rate are then overwritten with the original's.
        auto mirror = reversal;
        const auto head =
            session.query("SELECT currency, exchange_rate FROM journal_entries WHERE id = ?", {originalId});
        mirror.currency = head.front().text(0);
        mirror.exchangeRate = head.front().text(1);
        for (const auto &line : session.query(
                 "SELECT account_id, debit_fils, credit_fils, description, party_id, tax_treatment, tax_rate, vat_box, "
                 "tax_role, emirate, counterparty_trn, counterparty_country, source_line FROM journal_lines "
                 "WHERE entry_id = ? ORDER BY line_no",
                 {originalId})) {
            // Credit minus debit flips each line: a 500 debit becomes -500, a credit. Because the
            // original summed to zero, so does the copy.
            Posting posting{line.text(0), line.integer(2) - line.integer(1), line.text(3), line.text(4), {}};
            if (!line.isNull(5)) {
                // Tax facts are carried over unchanged, so the reversal's lines land in the same
                // boxes and roles with opposite signs.
                posting.tax = TaxFacts{line.text(5),  line.text(6),
                                       line.text(7),  line.text(8),
                                       line.text(9),  line.text(10),
                                       line.text(11), line.isNull(12) ? -1 : static_cast<int>(line.integer(12))};
            }
            mirror.postings.push_back(std::move(posting));
        }
        const auto id = postEntry(session, orgId, mirror, now);
        // Stores the original's id on the new entry, which is what excludes the original from the
        // query above on a later call.
        session.execute("UPDATE journal_entries SET reverses = ? WHERE id = ?", {originalId, id});
    }
    return static_cast<int>(originals.size());
}

} // namespace tamarel::server::ledger
