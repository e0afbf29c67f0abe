/*
 * Holds the fixed list of the five account types, each with its label, tone, sub-types, code range
 * and plural. The list is built once and handed out by reference. accountType() searches it by
 * key, and the label and sub-type text helpers build on that search.
 */
#include "finance/accounts/AccountTypes.h"

namespace tamarel::finance {

const QList<AccountType> &accountTypes()
{
    // A function-local static is built on the first call, so the references and pointers handed
    // out from it stay valid for the rest of the program.
    static const QList<AccountType> types{
        {"asset",
         "Asset",
         "blue",
         {{"Cash & Bank", "cash_bank"},
          {"Accounts Receivable", "accounts_receivable"},
          {"Inventory", "inventory"},
          {"Other Current Asset", "other_current_asset"},
          {"Fixed Asset", "fixed_asset"},
          {"Other Asset", "other_asset"}},
         "1000–1999",
         "Assets"},
        {"liability",
         "Liability",
         "red",
         {{"Accounts Payable", "accounts_payable"},
          {"Credit Card", "credit_card"},
          {"Other Current Liability", "other_current_liability"},
          {"Long-term Liability", "long_term_liability"}},
         "2000–2999",
         "Liabilities"},
        {"equity",
         "Equity",
         "green",
         {{"Owner's Equity", "owners_equity"},
          {"Retained Earnings", "retained_earnings"},
          {"Other Equity", "other_equity"}},
         "3000–3999",
         "Equity"},
        {"income",
         "Income",
         "amber",
         {{"Sales Revenue", "sales_revenue"}, {"Other Income", "other_income"}, {"Interest Income", "interest_income"}},
         "4000–4999",
         "Income"},
        {"expense",
         "Expense",
         "violet",
         {{"Cost of Goods Sold", "cost_of_goods"},
          {"Operating Expense", "operating_expense"},
          {"Salaries & Wages", "salaries"},
          {"Depreciation", "depreciation"},
          {"Other Expense", "other_expense"}},
         "5000–5999",
         "Expenses"},
    };
    return types;
}

const AccountType *accountType(const QString &key)
{
    // This is a linear scan over the five entries. The pointer returned points into the static
    // list, and nullptr means no type has that key.
    for (const AccountType &type : accountTypes()) {
        if (type.key == key)
            return &type;
    }
    return nullptr;
}

QString accountTypeLabel(const QString &key)
{
    const AccountType *type = accountType(key);
    // An unknown key is returned unchanged, so a stored type the client does not know still shows
    // as text.
    return type ? type->label : key;
}

QString subTypeText(const QString &value)
{
    // The value is copied before replace(), so the caller's string is left alone:
    // "accounts_receivable" becomes "accounts receivable", not the label "Accounts Receivable".
    return QString(value).replace(u'_', u' ');
}

} // namespace tamarel::finance
