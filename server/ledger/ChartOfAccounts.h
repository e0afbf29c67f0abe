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

const std::vector<DefaultAccount> &defaultChart();

// System keys of the accounts automatic postings use.
namespace accounts {
inline constexpr std::string_view kReceivable = "receivable";
inline constexpr std::string_view kSales = "sales";
inline constexpr std::string_view kOtherIncome = "other_income";
inline constexpr std::string_view kOutputVat5 = "output_vat_5";
inline constexpr std::string_view kOutputVat0 = "output_vat_0";
inline constexpr std::string_view kOutputVatOther = "output_vat_other";
} // namespace accounts

// Adds the default accounts whose code the organization does not hold yet;
// returns how many were added.
int seedChart(store::Session &session, const std::string &orgId, std::int64_t now);

// Every organization keeps the default chart: seeded the first time its books are
// touched, inside the caller's transaction.
void ensureChart(store::Session &session, const std::string &orgId, std::int64_t now);

// The id of the organization's system account with `key`, seeding the chart when needed.
std::string systemAccountId(store::Session &session, const std::string &orgId, std::string_view key, std::int64_t now);

// The output VAT account of a rate in percent: 5, 0, or any other rate.
std::string_view outputVatKey(double rate);

} // namespace tamarel::server::ledger
