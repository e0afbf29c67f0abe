/*
 * Defines the default chart and the keyed system accounts that automatic postings need, and finds
 * or creates those accounts for each organization. systemAccountId is the entry point. It looks an
 * account up by its system key; if none is found, it seeds the default chart when the organization
 * has no keyed account, then gives the key to a matching standard account that lacks one, and only
 * then creates the account at the first free code of its type's range. Inserts use ON CONFLICT DO
 * NOTHING, so each step looks the key up again rather than relying on its own insert.
 */
#include "server/ledger/ChartOfAccounts.h"

#include "server/core/Encoding.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace tamarel::server::ledger {

namespace {

// The last code of a type's range: assets 1xxx, liabilities 2xxx, equity 3xxx,
// income 4xxx, expenses 5xxx and above.
int rangeEnd(std::string_view type)
{
    if (type == "asset") {
        return 1999;
    }
    if (type == "liability") {
        return 2999;
    }
    if (type == "equity") {
        return 3999;
    }
    // Any other type, expense included, ends at 9999.
    return type == "income" ? 4999 : 9999;
}

// Stored keys: the standard-rate output VAT account answers to both of its keys.
std::string_view storedKey(std::string_view key)
{
    return key == accounts::kOutputVat ? accounts::kOutputVat5 : key;
}

// Searches systemAccounts, so both seeded and first-use keys are found; returns nullptr for an
// unknown key.
const DefaultAccount *definitionOf(std::string_view key)
{
    const auto &all = systemAccounts();
    const auto found = std::find_if(all.begin(), all.end(), [&](const DefaultAccount &account) {
        return account.systemKey != nullptr && key == account.systemKey;
    });
    return found == all.end() ? nullptr : &*found;
}

std::optional<std::string> accountWithKey(store::Session &session, const std::string &orgId, std::string_view key)
{
    const auto rows =
        session.query("SELECT id FROM ledger_accounts WHERE org_id = ? AND system_key = ?", {orgId, std::string(key)});
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front().text(0);
}

// True only when a row was actually inserted; an account with no key is stored with a null
// system_key.
bool insertAccount(store::Session &session, const std::string &orgId, const DefaultAccount &account,
                   const std::string &code, std::int64_t now)
{
    // A code or key another transaction took first is skipped, not an error.
    return session.execute(
               "INSERT INTO ledger_accounts (id, org_id, code, name, account_type, sub_type, system_key, is_bank, "
               "normal_balance, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
               {randomId(), orgId, code, account.name, account.type, account.subType,
                account.systemKey ? store::Value{account.systemKey} : store::Value{nullptr},
                std::int64_t{account.isBank ? 1 : 0}, normalBalanceOf(account.type), now}) > 0;
}

// Charts seeded before an account of the standard chart had its key: that account,
// still of its standard code and type and without a key, takes the key.
void adoptStandardAccount(store::Session &session, const std::string &orgId, const DefaultAccount &account)
{
    // Only a definition whose code is in the default chart can be adopted; first-use accounts such
    // as code 1310 return here.
    const auto &chart = defaultChart();
    if (std::none_of(chart.begin(), chart.end(),
                     [&](const DefaultAccount &standard) { return standard.code == account.code; })) {
        return;
    }
    // The row must still have the standard code and type and no key, so a renumbered or retyped
    // account is left alone.
    session.execute("UPDATE ledger_accounts SET system_key = ? WHERE org_id = ? AND code = ? AND account_type = ? "
                    "AND system_key IS NULL",
                    {account.systemKey, orgId, account.code, account.type});
}

std::string createSystemAccount(store::Session &session, const std::string &orgId, const DefaultAccount &account,
                                std::int64_t now)
{
    // Collects the organization's numeric codes; the digit and length test keeps std::stoi from
    // throwing or overflowing on codes such as "A-10" or very long digit strings.
    std::set<int> taken;
    for (const auto &row : session.query("SELECT code FROM ledger_accounts WHERE org_id = ?", {orgId})) {
        const auto &code = row.text(0);
        if (!code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            code.size() < 9) {
            taken.insert(std::stoi(code));
        }
    }
    // Tries the definition's own code first, then each higher free code up to the type's range
    // end: the account defined at 2050 tries 2051 next when 2050 is taken. An insert that loses to
    // a concurrent one is skipped, and the key lookup after it returns whichever account holds the
    // key.
    for (int code = std::stoi(account.code); code <= rangeEnd(account.type); ++code) {
        if (taken.contains(code)) {
            continue;
        }
        insertAccount(session, orgId, account, std::to_string(code), now);
        if (auto id = accountWithKey(session, orgId, account.systemKey)) {
            return *id;
        }
    }
    // Reached only when every code up to the range end is taken or refused.
    throw std::logic_error(std::string("No free code for the system account ") + account.systemKey);
}

} // namespace

const std::vector<DefaultAccount> &defaultChart()
{
    // Entries with a null system key are seeded as ordinary accounts that can be changed and
    // deleted like any other.
    static const std::vector<DefaultAccount> chart = {
        {"1000", "Cash in Hand", "asset", "cash_bank", "cash", true},
        {"1010", "Bank Account", "asset", "cash_bank", "bank", true},
        {"1100", "Accounts Receivable", "asset", "accounts_receivable", "receivable", false},
        {"1200", "Inventory", "asset", "inventory", "inventory", false},
        {"1300", "Input VAT Recoverable", "asset", "other_current_asset", "input_vat", false},
        {"1400", "Prepaid Expenses", "asset", "other_current_asset", nullptr, false},
        {"1500", "Fixed Assets", "asset", "fixed_asset", nullptr, false},
        {"2000", "Accounts Payable", "liability", "accounts_payable", "payable", false},
        {"2100", "Output VAT 5%", "liability", "other_current_liability", "output_vat_5", false},
        {"2110", "Output VAT 0% (Zero-rated)", "liability", "other_current_liability", "output_vat_0", false},
        {"2120", "Output VAT (Other Rates)", "liability", "other_current_liability", "output_vat_other", false},
        {"2200", "Customer Advances", "liability", "other_current_liability", "customer_advances", false},
        {"2300", "Accrued Liabilities", "liability", "other_current_liability", nullptr, false},
        {"3000", "Owner's Equity", "equity", "owners_equity", "equity", false},
        {"3100", "Retained Earnings", "equity", "retained_earnings", "retained_earnings", false},
        {"4000", "Sales Revenue", "income", "sales_revenue", "sales", false},
        {"4100", "Shipping & Other Charges", "income", "other_income", "other_income", false},
        {"4200", "Exchange Gain/Loss", "income", "other_income", "fx_gain_loss", false},
        {"5000", "Cost of Goods Sold", "expense", "cost_of_goods", "cost_of_goods", false},
        {"6000", "Operating Expenses", "expense", "operating_expense", nullptr, false},
        {"6100", "Salaries & Wages", "expense", "salaries", "salaries", false},
        {"6200", "Rent Expense", "expense", "operating_expense", nullptr, false},
        {"6300", "Depreciation", "expense", "depreciation", nullptr, false},
    };
    return chart;
}

const std::vector<DefaultAccount> &systemAccounts()
{
    static const std::vector<DefaultAccount> all = [] {
        std::vector<DefaultAccount> list;
        for (const auto &account : defaultChart()) {
            if (account.systemKey != nullptr) {
                list.push_back(account);
            }
        }
        // These are not in the default chart, so seedChart never inserts them; systemAccountId
        // creates each one the first time a posting asks for its key.
        const std::vector<DefaultAccount> onFirstUse = {
            {"1310", "Reverse-Charge VAT Recoverable", "asset", "other_current_asset", "reverse_charge_vat_input",
             false},
            {"1350", "Vendor Advances", "asset", "other_current_asset", "vendor_advances", false},
            {"2050", "Goods Received Not Invoiced", "liability", "other_current_liability", "grni", false},
            {"2130", "Reverse-Charge VAT Payable", "liability", "other_current_liability", "reverse_charge_vat_output",
             false},
            {"2210", "Customer Credit", "liability", "other_current_liability", "customer_credit", false},
            {"2400", "Salaries Payable", "liability", "other_current_liability", "salaries_payable", false},
            {"3200", "Opening Balance Equity", "equity", "other_equity", "opening_balance_equity", false},
            {"4010", "Sales Returns", "income", "sales_revenue", "sales_returns", false},
            {"5100", "Purchase Price Variance", "expense", "cost_of_goods", "purchase_price_variance", false},
            {"5200", "Inventory Adjustment", "expense", "cost_of_goods", "inventory_adjustment", false},
            {"5300", "Inventory Write-off", "expense", "other_expense", "inventory_write_off", false},
            {"6900", "Rounding Differences", "expense", "other_expense", "rounding", false},
        };
        list.insert(list.end(), onFirstUse.begin(), onFirstUse.end());
        return list;
    }();
    return all;
}

std::string normalBalanceOf(std::string_view type)
{
    // Asset and expense are debit-normal; every other string, unknown ones included, gives credit.
    return type == "asset" || type == "expense" ? "debit" : "credit";
}

int seedChart(store::Session &session, const std::string &orgId, std::int64_t now)
{
    int added = 0;
    for (const auto &account : defaultChart()) {
        // A code the organization already uses stays as it is; so does a system key
        // already held by an account of another code.
        added += insertAccount(session, orgId, account, account.code, now) ? 1 : 0;
    }
    // Counts only new rows, so a second call on the same organization returns 0.
    return added;
}

void ensureChart(store::Session &session, const std::string &orgId, std::int64_t now)
{
    // Seeds only when the organization has no keyed account at all; once any exists, missing
    // defaults are not refilled here, and systemAccountId creates keyed ones as they are needed.
    if (session.query("SELECT 1 FROM ledger_accounts WHERE org_id = ? AND system_key IS NOT NULL LIMIT 1", {orgId})
            .empty()) {
        seedChart(session, orgId, now);
    }
}

std::string systemAccountId(store::Session &session, const std::string &orgId, std::string_view key, std::int64_t now)
{
    // An unknown key throws logic_error before any query.
    const auto stored = storedKey(key);
    const auto *definition = definitionOf(stored);
    if (definition == nullptr) {
        throw std::logic_error("No system account has the key " + std::string(key));
    }
    // Every posting asks: the usual case is one lookup.
    if (auto id = accountWithKey(session, orgId, stored)) {
        return *id;
    }
    // The fallbacks grow costlier: seeding, then adopting a standard account without a key, then
    // creating one at a free code; each is followed by a fresh lookup by key.
    ensureChart(session, orgId, now);
    if (auto id = accountWithKey(session, orgId, stored)) {
        return *id;
    }
    adoptStandardAccount(session, orgId, *definition);
    if (auto id = accountWithKey(session, orgId, stored)) {
        return *id;
    }
    return createSystemAccount(session, orgId, *definition, now);
}

std::string_view outputVatKey(std::int64_t rate)
{
    // A rate of exactly 50000 uses the kOutputVat5 key, 0 uses kOutputVat0, and any other value
    // uses kOutputVatOther.
    if (rate == 50000) {
        return accounts::kOutputVat5;
    }
    return rate == 0 ? accounts::kOutputVat0 : accounts::kOutputVatOther;
}

} // namespace tamarel::server::ledger
