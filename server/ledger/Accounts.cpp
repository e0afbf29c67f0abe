/*
 * Checks the account fields clients send, keeps each organization's ledger_accounts rows, and
 * builds an account's ledger from its journal lines. One ordered table of types and sub-types
 * feeds accountTypes and isSubTypeOf. readAccountFields checks texts, required fields and the
 * type; addAccount and changeAccount then check the sub-type against the type the account ends up
 * with, and the code against the organization's other accounts. A non-null system_key marks a
 * system account, whose code and type are locked and which cannot be removed, and hasPostings
 * guards type changes and removal.
 */
#include "server/ledger/Accounts.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/ledger/ChartOfAccounts.h"

#include <QJsonValue>

#include <algorithm>
#include <utility>

namespace tamarel::server::ledger {

namespace {

// Types in the order accountTypes reports them, each with its allowed sub-types; built once, on
// the first call.
const std::vector<std::pair<std::string, std::vector<std::string>>> &typesAndSubTypes()
{
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"asset",
         {"cash_bank", "accounts_receivable", "inventory", "other_current_asset", "fixed_asset", "other_asset"}},
        {"liability", {"accounts_payable", "credit_card", "other_current_liability", "long_term_liability"}},
        {"equity", {"owners_equity", "retained_earnings", "other_equity"}},
        {"income", {"sales_revenue", "other_income", "interest_income"}},
        {"expense", {"cost_of_goods", "operating_expense", "salaries", "depreciation", "other_expense"}},
    };
    return table;
}

// Strips spaces, tabs and line breaks at both ends: "  1000 \n" gives "1000", and text made only
// of whitespace gives an empty string, which the required-field checks then refuse.
std::string trimmed(std::string text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A text field of at most `limit` characters (UTF-8 code points).
std::optional<std::string> readText(const QJsonObject &body, const char *field, qsizetype limit)
{
    // The limit is checked on the untrimmed text, so surrounding whitespace counts toward it.
    auto text = optionalString(body, field);
    if (text && body.value(QLatin1String(field)).toString().size() > limit) {
        throw ApiError::invalidField(field, "must be at most " + std::to_string(limit) + " characters");
    }
    return text;
}

// The column order must match the indexes accountOf reads: 0 for id through 10 for created_at.
constexpr const char *kAccountColumns = "id, code, name, account_type, sub_type, description, status, system_key, "
                                        "is_bank, normal_balance, created_at";

QJsonObject accountOf(const store::Row &row)
{
    // isSystem is true for any stored system key, whatever its value; createdAt turns the stored
    // integer time into ISO text.
    return QJsonObject{{"_id", qs(row.text(0))},
                       {"accountCode", qs(row.text(1))},
                       {"accountName", qs(row.text(2))},
                       {"accountType", qs(row.text(3))},
                       {"subType", qs(row.text(4))},
                       {"description", qs(row.text(5))},
                       {"status", qs(row.text(6))},
                       {"isSystem", !row.isNull(7)},
                       {"isBankAccount", row.integer(8) != 0},
                       {"normalBalance", qs(row.text(9))},
                       {"createdAt", qs(isoTime(row.integer(10)))}};
}

ApiError duplicateCode(const std::string &code)
{
    return ApiError::conflict("An account with code " + code + " already exists");
}

// Whether another account of the organization already has the code; changeAccount passes the
// account's own id as `besides`, so keeping its own code is not a clash.
bool codeTaken(store::Session &session, const std::string &orgId, const std::string &code, const std::string &besides)
{
    return !session
                .query("SELECT 1 FROM ledger_accounts WHERE org_id = ? AND code = ? AND id <> ?",
                       {orgId, code, besides})
                .empty();
}

} // namespace

const std::vector<std::string> &accountTypes()
{
    static const std::vector<std::string> types = [] {
        std::vector<std::string> list;
        for (const auto &[type, subTypes] : typesAndSubTypes()) {
            list.push_back(type);
        }
        return list;
    }();
    return types;
}

// A type missing from the table gives false: ("asset", "cash_bank") is true, while ("liability",
// "cash_bank") is false.
bool isSubTypeOf(std::string_view type, std::string_view subType)
{
    for (const auto &[known, subTypes] : typesAndSubTypes()) {
        if (known == type) {
            return std::find(subTypes.begin(), subTypes.end(), subType) != subTypes.end();
        }
    }
    return false;
}

AccountFields readAccountFields(const QJsonObject &body, bool creating)
{
    AccountFields fields;
    fields.code = readText(body, "accountCode", 20);
    fields.name = readText(body, "accountName", 120);
    fields.type = readText(body, "accountType", 20);
    fields.subType = readText(body, "subType", 40);
    fields.description = readText(body, "description", 500);
    fields.status = readText(body, "status", 20);
    if (fields.code) {
        fields.code = trimmed(*fields.code);
    }
    if (fields.name) {
        fields.name = trimmed(*fields.name);
    }
    // On create, a missing or empty field fails. On update, only a field that is sent but empty
    // (after trimming, for code and name) fails, so an absent field means unchanged.
    if ((creating || fields.code) && fields.code.value_or("").empty()) {
        throw ApiError(400, "Account code is required", "accountCode");
    }
    if ((creating || fields.name) && fields.name.value_or("").empty()) {
        throw ApiError(400, "Account name is required", "accountName");
    }
    if ((creating || fields.type) && fields.type.value_or("").empty()) {
        throw ApiError(400, "Account type is required", "accountType");
    }
    const auto &types = accountTypes();
    // The type is matched exactly, without trimming; the sub-type is not checked here but in
    // addAccount and changeAccount, where the final type is known.
    if (fields.type && std::find(types.begin(), types.end(), *fields.type) == types.end()) {
        throw ApiError::invalidField("accountType", "must be asset, liability, equity, income or expense");
    }
    // An empty status passes; it means active on create and unchanged on update.
    if (fields.status && !fields.status->empty() && *fields.status != "active" && *fields.status != "inactive") {
        throw ApiError::invalidField("status", "must be active or inactive");
    }
    return fields;
}

std::optional<QJsonObject> findAccount(store::Session &session, const std::string &orgId, const std::string &id)
{
    const auto rows = session.query(
        std::string("SELECT ") + kAccountColumns + " FROM ledger_accounts WHERE org_id = ? AND id = ?", {orgId, id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return accountOf(rows.front());
}

std::vector<QJsonObject> accountsOf(store::Session &session, const std::string &orgId,
                                    const std::optional<std::string> &status)
{
    std::string sql = std::string("SELECT ") + kAccountColumns + " FROM ledger_accounts WHERE org_id = ?";
    std::vector<store::Value> params{orgId};
    if (status) {
        sql += " AND status = ?";
        params.emplace_back(*status);
    }
    std::vector<QJsonObject> list;
    for (const auto &row : session.query(sql + " ORDER BY code", params)) {
        list.push_back(accountOf(row));
    }
    return list;
}

std::map<std::string, int> countAccountsByType(store::Session &session, const std::string &orgId)
{
    std::map<std::string, int> counts;
    for (const auto &row : session.query(
             "SELECT account_type, COUNT(*) FROM ledger_accounts WHERE org_id = ? GROUP BY account_type", {orgId})) {
        // Types with no accounts get no entry in the map; accountStats fills them with 0.
        counts[row.text(0)] = static_cast<int>(row.integer(1));
    }
    return counts;
}

std::string addAccount(store::Session &session, const std::string &orgId, const AccountFields &fields, std::int64_t now)
{
    // Expects fields read with creating set, so code, name and type are present and are
    // dereferenced below; an empty sub-type skips the sub-type check.
    const auto subType = fields.subType.value_or("");
    if (!subType.empty() && !isSubTypeOf(*fields.type, subType)) {
        throw ApiError::invalidField("subType", "is not a sub-type of " + *fields.type);
    }
    if (codeTaken(session, orgId, *fields.code, "")) {
        throw duplicateCode(*fields.code);
    }
    const auto id = randomId();
    // Status defaults to active. is_bank is 1 only for sub-type cash_bank, and the normal balance
    // follows the type: expense gives debit.
    const auto status = fields.status.value_or("").empty() ? std::string("active") : *fields.status;
    session.execute("INSERT INTO ledger_accounts (id, org_id, code, name, account_type, sub_type, description, status, "
                    "is_bank, normal_balance, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, orgId, *fields.code, *fields.name, *fields.type, subType, fields.description.value_or(""),
                     status, std::int64_t{subType == "cash_bank" ? 1 : 0}, normalBalanceOf(*fields.type), now});
    return id;
}

void changeAccount(store::Session &session, const std::string &orgId, const std::string &id,
                   const AccountFields &fields)
{
    const auto rows = session.query(
        "SELECT code, account_type, sub_type, system_key FROM ledger_accounts WHERE org_id = ? AND id = ?",
        {orgId, id});
    if (rows.empty()) {
        throw ApiError::notFound("Account not found");
    }
    const auto &current = rows.front();
    const bool system = !current.isNull(3);
    // Each field not sent falls back to its stored value, so the checks below see the account as
    // it will be.
    const auto code = fields.code.value_or(current.text(0));
    const auto type = fields.type.value_or(current.text(1));
    // A new type without a sub-type empties the sub-type, as the form does.
    const auto subType = fields.subType.value_or(type == current.text(1) ? current.text(2) : "");
    // The system-account checks come before the sub-type and code checks, so a locked account gets
    // that reason even when the request has other faults.
    if (system && code != current.text(0)) {
        throw ApiError::unprocessable("System account — code locked (used by automatic postings).");
    }
    if (type != current.text(1)) {
        if (system) {
            throw ApiError::unprocessable("A system account keeps its type (used by automatic postings).");
        }
        if (hasPostings(session, orgId, id)) {
            throw ApiError::unprocessable("This account has postings, so its type cannot change.");
        }
    }
    // Example: an asset of sub-type cash_bank changed to expense with no sub-type sent ends with
    // an empty sub-type, is_bank 0 and normal balance debit.
    if (!subType.empty() && !isSubTypeOf(type, subType)) {
        throw ApiError::invalidField("subType", "is not a sub-type of " + type);
    }
    if (codeTaken(session, orgId, code, id)) {
        throw duplicateCode(code);
    }
    // Code, type, sub-type, is_bank and normal balance are always rewritten from the merged
    // values; name and description only when sent, and status only when sent non-empty.
    std::string sql = "UPDATE ledger_accounts SET code = ?, account_type = ?, sub_type = ?, is_bank = ?, "
                      "normal_balance = ?";
    std::vector<store::Value> params{code, type, subType, std::int64_t{subType == "cash_bank" ? 1 : 0},
                                     normalBalanceOf(type)};
    if (fields.name) {
        sql += ", name = ?";
        params.emplace_back(*fields.name);
    }
    if (fields.description) {
        sql += ", description = ?";
        params.emplace_back(*fields.description);
    }
    if (fields.status && !fields.status->empty()) {
        sql += ", status = ?";
        params.emplace_back(*fields.status);
    }
    // The WHERE values go last, so the parameters line up with the placeholders in the order the
    // SET clauses were appended.
    params.emplace_back(orgId);
    params.emplace_back(id);
    session.execute(sql + " WHERE org_id = ? AND id = ?", params);
}

void removeAccount(store::Session &session, const std::string &orgId, const std::string &id)
{
    // Checks run in this order: unknown id, system account, then postings; only an account that
    // passes all three is deleted.
    const auto rows = session.query("SELECT system_key FROM ledger_accounts WHERE org_id = ? AND id = ?", {orgId, id});
    if (rows.empty()) {
        throw ApiError::notFound("Account not found");
    }
    if (!rows.front().isNull(0)) {
        throw ApiError::unprocessable("System account — cannot be deleted");
    }
    if (hasPostings(session, orgId, id)) {
        throw ApiError::unprocessable(
            "This account has journal postings and cannot be deleted. Set it inactive instead.");
    }
    session.execute("DELETE FROM ledger_accounts WHERE org_id = ? AND id = ?", {orgId, id});
}

bool hasPostings(store::Session &session, const std::string &orgId, const std::string &accountId)
{
    // Existence only: LIMIT 1 stops at the first journal line of the account.
    return !session.query("SELECT 1 FROM journal_lines WHERE org_id = ? AND account_id = ? LIMIT 1", {orgId, accountId})
                .empty();
}

AccountLedger accountLedger(store::Session &session, const std::string &orgId, const std::string &accountId,
                            const std::optional<std::string> &start, const std::optional<std::string> &end)
{
    const auto account =
        session.query("SELECT normal_balance FROM ledger_accounts WHERE org_id = ? AND id = ?", {orgId, accountId});
    if (account.empty()) {
        throw ApiError::notFound("Account not found");
    }
    // +1 for debit-normal accounts and -1 otherwise, so (debit − credit) times this is the balance
    // in the account's normal direction.
    const money::Fils direction = account.front().text(0) == "debit" ? 1 : -1;
    AccountLedger ledger;
    if (start) {
        // Opening balance from the day totals of dates strictly before the start. Example: debits
        // 500 and credits 800 give net −300; for a credit-normal account the balance is −1 × −300
        // = 300, shown as a credit of 300. A net of 0 adds no row, and the balance starts at 0.
        const auto forward =
            session.query("SELECT COALESCE(SUM(debit_fils), 0), COALESCE(SUM(credit_fils), 0) FROM ledger_day_totals "
                          "WHERE org_id = ? AND account_id = ? AND entry_date < ?",
                          {orgId, accountId, *start});
        const auto net = forward.front().integer(0) - forward.front().integer(1);
        if (net != 0) {
            ledger.balance = direction * net;
            ledger.rows.push_back(
                {*start, "", "", "Balance brought forward", "", net > 0 ? net : 0, net < 0 ? -net : 0, ledger.balance});
        }
    }
    std::string sql = "SELECT e.entry_date, e.entry_number, e.reference, l.description, e.description, e.ref_type, "
                      "l.debit_fils, l.credit_fils FROM journal_lines l JOIN journal_entries e ON e.id = l.entry_id "
                      "WHERE l.org_id = ? AND l.account_id = ?";
    std::vector<store::Value> params{orgId, accountId};
    // The bounds are compared as text. An end without a start gives no brought-forward row and
    // every line up to the end.
    if (start) {
        sql += " AND l.entry_date >= ?";
        params.emplace_back(*start);
    }
    if (end) {
        sql += " AND l.entry_date <= ?";
        params.emplace_back(*end);
    }
    for (const auto &row :
         session.query(sql + " ORDER BY e.entry_date, e.created_at, e.entry_number, l.line_no", params)) {
        LedgerRow line;
        line.date = row.text(0);
        line.entryNumber = row.text(1);
        // The reference falls back to the entry number, and the description to the entry's own
        // when the line has none.
        line.reference = row.text(2).empty() ? row.text(1) : row.text(2);
        line.description = row.text(3).empty() ? row.text(4) : row.text(3);
        line.refType = row.text(5);
        line.debit = row.integer(6);
        line.credit = row.integer(7);
        // Continuing the example, a line credit of 200 adds −1 × (0 − 200) = 200, so that row's
        // running balance is 500.
        ledger.balance += direction * (line.debit - line.credit);
        line.runningBalance = ledger.balance;
        ledger.rows.push_back(std::move(line));
    }
    return ledger;
}

} // namespace tamarel::server::ledger
