#pragma once

#include "server/store/Session.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamarel::server::ledger {

// One account of the default UAE chart. Accounts with a system key are the ones
// automatic postings use; they are found by that key, never by their code.
struct DefaultAccount {
    const char *code;
    const char *name;
    const char *type;    // asset, liability, equity, income, expense
    const char *subType; // e.g. accounts_receivable
    const char *systemKey;
    bool isBank;
};

// The 23 standard accounts "Seed Defaults" adds.
const std::vector<DefaultAccount> &defaultChart();

// System keys of the accounts automatic postings use.
namespace accounts {
inline constexpr std::string_view kReceivable = "receivable";
inline constexpr std::string_view kPayable = "payable";
inline constexpr std::string_view kInventory = "inventory";
inline constexpr std::string_view kGrni = "grni";
inline constexpr std::string_view kInputVat = "input_vat";
// Output VAT at the standard rate; the same account as kOutputVat5.
inline constexpr std::string_view kOutputVat = "output_vat";
inline constexpr std::string_view kOutputVat5 = "output_vat_5";
inline constexpr std::string_view kOutputVat0 = "output_vat_0";
inline constexpr std::string_view kOutputVatOther = "output_vat_other";
inline constexpr std::string_view kReverseChargeVatInput = "reverse_charge_vat_input";
inline constexpr std::string_view kReverseChargeVatOutput = "reverse_charge_vat_output";
inline constexpr std::string_view kCustomerAdvances = "customer_advances";
inline constexpr std::string_view kVendorAdvances = "vendor_advances";
inline constexpr std::string_view kCustomerCredit = "customer_credit";
inline constexpr std::string_view kSales = "sales";
inline constexpr std::string_view kSalesReturns = "sales_returns";
inline constexpr std::string_view kOtherIncome = "other_income";
inline constexpr std::string_view kCostOfGoods = "cost_of_goods";
inline constexpr std::string_view kPurchasePriceVariance = "purchase_price_variance";
inline constexpr std::string_view kInventoryAdjustment = "inventory_adjustment";
inline constexpr std::string_view kInventoryWriteOff = "inventory_write_off";
inline constexpr std::string_view kOwnersEquity = "equity";
inline constexpr std::string_view kOpeningBalanceEquity = "opening_balance_equity";
inline constexpr std::string_view kRetainedEarnings = "retained_earnings";
inline constexpr std::string_view kFxGainLoss = "fx_gain_loss";
inline constexpr std::string_view kRounding = "rounding";
inline constexpr std::string_view kBank = "bank";
inline constexpr std::string_view kCash = "cash";
inline constexpr std::string_view kSalariesPayable = "salaries_payable";
inline constexpr std::string_view kSalaries = "salaries";
} // namespace accounts

// Every system account: the standard ones and those made on first use.
const std::vector<DefaultAccount> &systemAccounts();

// "debit" for assets and expenses, "credit" for the others.
std::string normalBalanceOf(std::string_view type);

// Adds the default accounts whose code the organization does not hold yet;
// returns how many were added.
int seedChart(store::Session &session, const std::string &orgId, std::int64_t now);

// Every organization keeps the default chart: seeded the first time its books are
// touched, inside the caller's transaction.
void ensureChart(store::Session &session, const std::string &orgId, std::int64_t now);

// The id of the organization's system account with `key`, seeding the chart when
// needed. A system account outside the standard chart is made on first use, under
// its usual code or the next free one of its type's range. Throws std::logic_error
// for a key that is no system account.
std::string systemAccountId(store::Session &session, const std::string &orgId, std::string_view key, std::int64_t now);

// The output VAT account of a rate in ten-thousandths of a percent (money::kPercentScale): 5 %, 0, or any other.
std::string_view outputVatKey(std::int64_t rate);

} // namespace tamarel::server::ledger
