/*
 * Turns request bodies into journal entries and hands each one to postEntry. A manual entry has
 * its lines checked one by one for an account of the organization, a one-sided amount and an
 * overall balance. The opening balances entry gathers account lines, per-customer receivables and
 * per-vendor payables, and puts the difference on opening balance equity. The helpers in the
 * unnamed namespace each read one part of the body and throw ApiError with a path such as
 * "lines[3].debit". Posting, counting and reversing opening balances all find the entry by the
 * kOpeningRefType and kOpeningRefId pair.
 */
#include "server/ledger/ManualEntries.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/ledger/Amounts.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/ledger/Journal.h"
#include "server/ledger/Periods.h"

#include <QJsonArray>

#include <algorithm>
#include <tuple>

namespace tamarel::server::ledger {

namespace {

// readList applies this cap to every list it reads, so lines, receivables and payables may each
// hold 500 elements.
constexpr qsizetype kMostLines = 500;
// Posting, counting and reversing opening balances all go by this ref type; reverseEntries is also
// given kOpeningRefId to find the entry.
constexpr const char *kOpeningRefType = "opening_balance";
constexpr const char *kOpeningRefId = "opening-balances";

// Builds a field path for errors, e.g. field("lines", 2, "debit") gives "lines[2].debit".
std::string field(const char *list, qsizetype index, const char *name)
{
    return std::string(list) + "[" + std::to_string(index) + "]." + name;
}

std::string readText(const QJsonObject &body, const char *name, qsizetype limit)
{
    const auto text = optionalString(body, name);
    // The limit counts the characters of the JSON string (QString length), checked on the raw
    // value rather than on the converted std::string.
    if (text && body.value(QLatin1String(name)).toString().size() > limit) {
        throw ApiError::invalidField(name, "must be at most " + std::to_string(limit) + " characters");
    }
    // With no value the field is stored as empty text.
    return text.value_or("");
}

QJsonArray readList(const QJsonObject &body, const char *name)
{
    const auto value = body.value(QLatin1String(name));
    // A missing or null list reads as empty rather than as an error, so the callers' own checks
    // (at least 2 lines, at least one balance) report it.
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    if (!value.isArray()) {
        throw ApiError::invalidField(name, "must be a list");
    }
    // The size is refused before any element is read, so an overlong list costs no account
    // lookups.
    if (value.toArray().size() > kMostLines) {
        throw ApiError::invalidField(name, "must have at most " + std::to_string(kMostLines) + " lines");
    }
    return value.toArray();
}

QJsonObject readLine(const QJsonValue &value, const char *list, qsizetype index)
{
    if (!value.isObject()) {
        // The error names the element itself, e.g. "lines[0]", since there is no field inside it
        // to name.
        throw ApiError::invalidField(std::string(list) + "[" + std::to_string(index) + "]", "must be an object");
    }
    return value.toObject();
}

// The id of an account of the organization named by a line, else a 400 naming it.
std::string lineAccount(store::Session &session, const std::string &orgId, const QJsonObject &line,
                        const std::string &name)
{
    const auto value = line.value("accountId");
    // A non-string accountId is treated like a missing one and gets the same message.
    const auto id = value.isString() ? ss(value.toString()) : std::string();
    if (id.empty()) {
        throw ApiError::invalidField(name, "Select an account for every line");
    }
    // The lookup is bound to orgId, so an id of another organization's account is refused as not
    // being one of this organization.
    if (session.query("SELECT 1 FROM ledger_accounts WHERE org_id = ? AND id = ?", {orgId, id}).empty()) {
        throw ApiError::invalidField(name, "is not an account of this organization");
    }
    return id;
}

// A line's signed amount: debit positive, credit negative; both above zero is a 400.
money::Fils lineAmount(const QJsonObject &line, const char *list, qsizetype index)
{
    const auto debit = readAmount(line.value("debit"), field(list, index, "debit"));
    const auto credit = readAmount(line.value("credit"), field(list, index, "credit"));
    if (debit > 0 && credit > 0) {
        throw ApiError(400, "A line cannot have both debit and credit", field(list, index, "credit"));
    }
    // Example: debit 0 and credit 2500 give -2500; both zero give 0, which postManualEntry refuses
    // and postOpeningBalances keeps.
    return debit - credit;
}

std::string partyOf(store::Session &session, const std::string &orgId, const QJsonObject &line, const char *kind,
                    const std::string &name)
{
    // The key is built from the kind: "customer" reads customerId and looks for a document of kind
    // customer. A missing id and an unknown one get the same message.
    const auto value = line.value(QLatin1String(std::string(kind) + "Id"));
    const auto id = value.isString() ? ss(value.toString()) : std::string();
    if (id.empty() ||
        session.query("SELECT 1 FROM documents WHERE org_id = ? AND kind = ? AND id = ?", {orgId, kind, id}).empty()) {
        throw ApiError::invalidField(name, std::string("is not a ") + kind + " of this organization");
    }
    return id;
}

std::int64_t liveOpeningEntries(store::Session &session, const std::string &orgId)
{
    // Counts opening entries that are not themselves reversals and that no other entry of the
    // organization reverses, so a reversed one drops out of the count.
    return session
        .query("SELECT COUNT(*) FROM journal_entries e WHERE e.org_id = ? AND e.ref_type = ? AND e.reverses IS NULL "
               "AND NOT EXISTS (SELECT 1 FROM journal_entries r WHERE r.org_id = e.org_id AND r.reverses = e.id)",
               {orgId, kOpeningRefType})
        .front()
        .integer(0);
}

} // namespace

std::string postManualEntry(store::Session &session, const std::string &orgId, const QJsonObject &body,
                            const std::string &userId, std::int64_t now)
{
    JournalEntry entry;
    // The date and texts are read before the lines, so a bad date is reported ahead of any line
    // error.
    entry.date = readDate(body.value("date"), "date");
    entry.reference = readText(body, "reference", 100);
    entry.description = readText(body, "description", 500);
    entry.refType = "manual";
    entry.createdBy = userId;
    const auto lines = readList(body, "lines");
    money::Fils debits = 0;
    money::Fils credits = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const auto line = readLine(lines.at(index), "lines", index);
        const auto accountId = lineAccount(session, orgId, line, field("lines", index, "accountId"));
        const auto amount = lineAmount(line, "lines", index);
        // A zero amount is refused. Otherwise each side is summed as a positive total: lines of
        // +1000, -600 and -400 give debits of 1000 and credits of 1000, which balance.
        if (amount == 0) {
            throw ApiError(400, "Every line needs a debit or a credit above zero", field("lines", index, "debit"));
        }
        (amount > 0 ? debits : credits) += amount > 0 ? amount : -amount;
        entry.postings.push_back({accountId, amount, readText(line, "description", 500), {}, {}});
    }
    // Checked after the loop, so an empty or one-line list gets this message rather than a balance
    // error.
    if (entry.postings.size() < 2) {
        throw ApiError(400, "Add at least 2 lines with an account and amount", "lines");
    }
    // A balance failure is a 422, unlike the 400s above, since every line was read correctly.
    if (debits != credits) {
        throw ApiError::unprocessable("Entry must balance — total debit must equal total credit");
    }
    return postEntry(session, orgId, entry, now);
}

std::string postOpeningBalances(store::Session &session, const std::string &orgId, const QJsonObject &body,
                                const std::string &userId, std::int64_t now)
{
    JournalEntry entry;
    entry.date = readDate(body.value("date"), "date");
    entry.refType = kOpeningRefType;
    entry.refId = kOpeningRefId;
    entry.reference = "Opening balances";
    entry.description = "Opening balances";
    entry.createdBy = userId;
    // Both system accounts are resolved up front. Their ids forbid direct lines below and receive
    // the customer and vendor postings.
    const auto receivable = systemAccountId(session, orgId, accounts::kReceivable, now);
    const auto payable = systemAccountId(session, orgId, accounts::kPayable, now);
    const auto lines = readList(body, "lines");
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const auto line = readLine(lines.at(index), "lines", index);
        const auto name = field("lines", index, "accountId");
        const auto accountId = lineAccount(session, orgId, line, name);
        if (accountId == receivable || accountId == payable) {
            throw ApiError::invalidField(name, "Receivables and payables are entered per customer and vendor");
        }
        // Unlike in manual entries, a line with neither debit nor credit is not refused here; a
        // debit and a credit together still are, through lineAmount.
        entry.postings.push_back({accountId, lineAmount(line, "lines", index), "Opening balance", {}, {}});
    }
    // Receivables post as debits on the receivable account (sign 1) and payables as credits on the
    // payable account (sign -1). A payable amount of 300 becomes a posting of -300, and each
    // posting carries its party id.
    for (const auto &[list, kind, accountId, sign] :
         {std::tuple{"receivables", "customer", receivable, 1}, std::tuple{"payables", "vendor", payable, -1}}) {
        const auto parties = readList(body, list);
        for (qsizetype index = 0; index < parties.size(); ++index) {
            const auto line = readLine(parties.at(index), list, index);
            const auto partyId =
                partyOf(session, orgId, line, kind, field(list, index, (std::string(kind) + "Id").c_str()));
            const auto amount = readAmount(line.value("amount"), field(list, index, "amount"));
            entry.postings.push_back({accountId, sign * amount, "Opening balance", partyId, {}});
        }
    }
    // Sum of every posting so far; a net debit leaves it positive.
    money::Fils difference = 0;
    for (const auto &posting : entry.postings) {
        difference += posting.amount;
    }
    // all_of is true on an empty range as well, so a body with no lists at all is refused here
    // too.
    if (std::all_of(entry.postings.begin(), entry.postings.end(),
                    [](const Posting &posting) { return posting.amount == 0; })) {
        throw ApiError(400, "Enter at least one opening balance", "lines");
    }
    // The equity posting takes -difference so the entry sums to zero. A bank line of +5000 and a
    // payable of -2000 give a difference of 3000 and an equity posting of -3000, a credit. When
    // the difference is zero the posting carries zero.
    entry.postings.push_back({systemAccountId(session, orgId, accounts::kOpeningBalanceEquity, now),
                              -difference,
                              "Opening balance difference",
                              {},
                              {}});
    const auto id = postEntry(session, orgId, entry, now);
    // Counted after posting: postEntry takes the organization's journal number, which
    // holds a second opening entry sent at the same time until this one commits.
    if (liveOpeningEntries(session, orgId) > 1) {
        throw ApiError::conflict("Opening balances are already posted. Reverse them before entering new ones.");
    }
    return id;
}

void reverseOpeningBalances(store::Session &session, const std::string &orgId, const std::string &userId,
                            std::int64_t now)
{
    // Uses the same live-entry condition as liveOpeningEntries, but selects the date instead of a
    // count.
    const auto live = session.query(
        "SELECT e.entry_date FROM journal_entries e WHERE e.org_id = ? AND e.ref_type = ? AND e.reverses IS NULL "
        "AND NOT EXISTS (SELECT 1 FROM journal_entries r WHERE r.org_id = e.org_id AND r.reverses = e.id)",
        {orgId, kOpeningRefType});
    if (live.empty()) {
        throw ApiError::notFound("No opening balances to reverse");
    }
    JournalEntry reversal;
    // The reversal takes the date of the first live opening entry.
    reversal.date = live.front().text(0);
    reversal.refType = "opening_balance_reversal";
    reversal.refId = kOpeningRefId;
    reversal.reference = "Opening balances reversed";
    reversal.description = "Opening balances reversed";
    reversal.createdBy = userId;
    // reverseEntries is given the opening ref type and id to locate what it mirrors. The
    // reversal's own ref type differs, so the reversal is never counted as a live opening entry.
    reverseEntries(session, orgId, kOpeningRefType, kOpeningRefId, reversal, now);
}

} // namespace tamarel::server::ledger
