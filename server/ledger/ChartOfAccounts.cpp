#include "server/ledger/ChartOfAccounts.h"

#include "server/core/Encoding.h"

#include <stdexcept>

namespace tamarel::server::ledger {

namespace {

std::string normalBalanceOf(std::string_view type)
{
    return type == "asset" || type == "expense" ? "debit" : "credit";
}

} // namespace

const std::vector<DefaultAccount> &defaultChart()
{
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
        {"4200", "Exchange Gain", "income", "other_income", nullptr, false},
        {"5000", "Cost of Goods Sold", "expense", "cost_of_goods", "cost_of_goods", false},
        {"6000", "Operating Expenses", "expense", "operating_expense", nullptr, false},
        {"6100", "Salaries & Wages", "expense", "salaries", nullptr, false},
        {"6200", "Rent Expense", "expense", "operating_expense", nullptr, false},
        {"6300", "Depreciation", "expense", "depreciation", nullptr, false},
    };
    return chart;
}

int seedChart(store::Session &session, const std::string &orgId, std::int64_t now)
{
    int added = 0;
    for (const auto &account : defaultChart()) {
        // A code the organization already uses stays as it is; so does a system key
        // already held by an account of another code.
        added += static_cast<int>(session.execute(
            "INSERT INTO ledger_accounts (id, org_id, code, name, account_type, sub_type, system_key, is_bank, "
            "normal_balance, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
            {randomId(), orgId, account.code, account.name, account.type, account.subType,
             account.systemKey ? store::Value{account.systemKey} : store::Value{nullptr},
             std::int64_t{account.isBank ? 1 : 0}, normalBalanceOf(account.type), now}));
    }
    return added;
}

void ensureChart(store::Session &session, const std::string &orgId, std::int64_t now)
{
    if (session.query("SELECT 1 FROM ledger_accounts WHERE org_id = ? AND system_key IS NOT NULL LIMIT 1", {orgId})
            .empty()) {
        seedChart(session, orgId, now);
    }
}

std::string systemAccountId(store::Session &session, const std::string &orgId, std::string_view key, std::int64_t now)
{
    ensureChart(session, orgId, now);
    const auto rows =
        session.query("SELECT id FROM ledger_accounts WHERE org_id = ? AND system_key = ?", {orgId, std::string(key)});
    if (rows.empty()) {
        throw std::logic_error("The organization has no account for " + std::string(key));
    }
    return rows.front().text(0);
}

std::string_view outputVatKey(double rate)
{
    if (rate == 5.0) {
        return accounts::kOutputVat5;
    }
    return rate == 0.0 ? accounts::kOutputVat0 : accounts::kOutputVatOther;
}

} // namespace tamarel::server::ledger
