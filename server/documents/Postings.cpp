/*
 * Turns a priced sales invoice or bill into one balanced journal entry in base-currency fils.
 * bookSale and bookPurchase each start an entry with entryFor and add postings through a Booking,
 * which resolves system accounts for the organization and converts each amount at the document's
 * rate. Debit-side postings (receivable, expense, input VAT) are positive and credit-side postings
 * negative. factsOf and the box helpers tag each posting with its VAT return box. Because every
 * amount is converted separately, balanceWithRounding is always run last, after which the entry is
 * handed to postEntry.
 */
#include "server/documents/Postings.h"

#include "common/money/Decimal.h"
#include "server/core/Json.h"
#include "server/documents/DocumentHeader.h"
#include "server/ledger/ChartOfAccounts.h"

#include <QJsonArray>

#include <array>
#include <utility>

namespace tamarel::server::documents {

namespace {

using money::Fils;
using money::TaxTreatment;
namespace keys = ledger::accounts;

// At kPercentScale 50000 is 5 %. A net of 10,000 fils self-assesses 10,000 × 50,000 / 1,000,000 =
// 500 fils.
constexpr std::int64_t kFivePercent = 50000; // kPercentScale, the reverse charge's rate

// Looked up case-insensitively by salesBox; a name not listed here yields no entry.
constexpr std::array<std::pair<const char *, const char *>, 7> kEmirateBoxes{{
    {"Abu Dhabi", "1a"},
    {"Dubai", "1b"},
    {"Sharjah", "1c"},
    {"Ajman", "1d"},
    {"Umm Al Quwain", "1e"},
    {"Ras Al Khaimah", "1f"},
    {"Fujairah", "1g"},
}};

// The return box a sales line feeds: standard by emirate, zero-rated 4, exempt 5;
// out of scope feeds none.
std::string saleBoxOf(TaxTreatment treatment, const QString &emirate)
{
    // Reverse charge, import and any other treatment fall to default and feed no sales box.
    switch (treatment) {
    case TaxTreatment::Standard:
        return salesBox(emirate);
    case TaxTreatment::ZeroRated:
        return "4";
    case TaxTreatment::Exempt:
        return "5";
    default:
        return {};
    }
}

// Recoverable purchases feed box 9; the self-assessed side of the reverse charge 10.
std::string purchaseBoxOf(TaxTreatment treatment)
{
    // Zero-rated, exempt and out-of-scope purchases feed no box.
    switch (treatment) {
    case TaxTreatment::Standard:
        return "9";
    case TaxTreatment::ReverseCharge:
    case TaxTreatment::Import:
        return "10";
    default:
        return {};
    }
}

// Holds references to the caller's session and actor, so it must not outlive the booking call that
// creates it. account resolves a system account by key as of actor.now, and base converts one
// amount at the document's rate.
struct Booking {
    store::Session &session;
    const Actor &actor;
    std::int64_t exchangeRate;

    std::string account(std::string_view key) const
    {
        return ledger::systemAccountId(session, actor.orgId, key, actor.now);
    }
    Fils base(Fils amount) const { return money::inBaseCurrency(amount, exchangeRate); }
};

// The rate is written as decimal text at percent scale. sourceLine is a line index for net
// postings and -1 for VAT postings built from tax groups, which belong to no single line.
ledger::TaxFacts factsOf(TaxTreatment treatment, std::int64_t rate, std::string box, const char *role,
                         const QString &emirate, const QString &trn, int sourceLine)
{
    return {ss(money::taxTreatmentText(treatment)),
            money::decimalText(rate, money::kPercentScale),
            std::move(box),
            role,
            ss(emirate),
            ss(trn),
            {},
            sourceLine};
}

// The header's id becomes refId and its number the reference, so the entry points back at the
// document. The rate is kept as text beside the currency; postings are added by the caller.
ledger::JournalEntry entryFor(const DocumentHeader &header, const std::string &refType, const std::string &description,
                              const Actor &actor, std::int64_t exchangeRate)
{
    ledger::JournalEntry entry;
    entry.date = header.date;
    entry.refType = refType;
    entry.refId = header.id;
    entry.reference = header.number;
    entry.description = description;
    entry.createdBy = actor.userId;
    entry.currency = header.currency;
    entry.exchangeRate = money::decimalText(exchangeRate, money::kExchangeRateScale);
    return entry;
}

// Whatever the conversion of each part left over against the converted total.
void balanceWithRounding(const Booking &booking, ledger::JournalEntry &entry)
{
    // Each posting was converted on its own, so the sum can miss zero by a few fils. For example,
    // a receivable of 3,673 against two sales lines of −1,837 sums to −1, and a +1 rounding
    // posting is added. A balanced entry gets no extra line.
    Fils sum = 0;
    for (const auto &posting : entry.postings) {
        sum += posting.amount;
    }
    if (sum != 0) {
        entry.postings.push_back({booking.account(keys::kRounding), -sum, "Currency rounding", {}, {}});
    }
}

} // namespace

// The comparison ignores case but not spaces: "dubai" gives 1b, while "Sharjah " with a trailing
// space matches nothing and also gives 1b.
std::string salesBox(const QString &emirate)
{
    for (const auto &[name, box] : kEmirateBoxes) {
        if (emirate.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return box;
        }
    }
    return "1b";
}

std::string bookSale(store::Session &session, const Actor &actor, const DocumentKind &kind, const QJsonObject &record,
                     const PricedDocument &priced, std::int64_t exchangeRate, const std::string &refType)
{
    const Booking booking{session, actor, exchangeRate};
    const auto header = headerOf(kind, record);
    const auto &number = header.number;
    const auto &emirate = header.emirate;
    const auto &trn = header.partyTrn;
    const auto &customerId = header.partyId;
    auto entry = entryFor(header, refType, "Invoice " + number + " — " + ss(header.partyName), actor, exchangeRate);
    // The customer is recorded as the party only on the receivable posting; the revenue and VAT
    // postings carry none.
    entry.postings.push_back(
        {booking.account(keys::kReceivable), booking.base(priced.figures.total), "Invoice " + number, customerId, {}});
    for (std::size_t index = 0; index < priced.lines.size(); ++index) {
        const auto &line = priced.lines[index];
        const auto treatment = line.input.treatment;
        // Charge lines credit other income instead of sales. The index ties each posting to its
        // priced line.
        entry.postings.push_back({booking.account(line.charge ? keys::kOtherIncome : keys::kSales),
                                  -booking.base(line.figures.net),
                                  ss(line.description),
                                  {},
                                  factsOf(treatment, line.input.taxRate, saleBoxOf(treatment, emirate), "net", emirate,
                                          trn, static_cast<int>(index))});
    }
    // Groups with no tax, such as zero-rated or exempt ones, are skipped, so no zero-amount VAT
    // posting is booked. Each rate credits its own output VAT account.
    for (const auto &group : priced.figures.taxGroups) {
        if (group.tax == 0) {
            continue;
        }
        entry.postings.push_back(
            {booking.account(ledger::outputVatKey(group.rate)),
             -booking.base(group.tax),
             "Output VAT @ " + money::decimalText(group.rate, money::kPercentScale) + "%",
             {},
             factsOf(group.treatment, group.rate, saleBoxOf(group.treatment, emirate), "vat", emirate, trn, -1)});
    }
    balanceWithRounding(booking, entry);
    return ledger::postEntry(session, actor.orgId, entry, actor.now);
}

std::string bookPurchase(store::Session &session, const Actor &actor, const DocumentKind &kind,
                         const QJsonObject &record, const PricedDocument &priced, std::int64_t exchangeRate,
                         const std::string &refType)
{
    const Booking booking{session, actor, exchangeRate};
    const auto header = headerOf(kind, record);
    const auto &number = header.number;
    const auto &vendorId = header.partyId;
    const auto &trn = header.partyTrn;
    const auto &emirate = header.emirate;
    const auto &figures = priced.figures;

    // An id that is missing or not in this organization's ledger_accounts falls back to cost of
    // goods. The query is scoped by org_id, so another organization's account can never be
    // debited.
    auto expenseAccount = ss(record.value("expenseAccountId").toString());
    if (expenseAccount.empty() ||
        session.query("SELECT 1 FROM ledger_accounts WHERE org_id = ? AND id = ?", {actor.orgId, expenseAccount})
            .empty()) {
        expenseAccount = booking.account(keys::kCostOfGoods);
    }
    auto entry = entryFor(header, refType, "Bill " + number + " — " + ss(header.partyName), actor, exchangeRate);
    // Payables are credited at the grand total, with the vendor as party.
    entry.postings.push_back(
        {booking.account(keys::kPayable), -booking.base(figures.total), "Bill " + number, vendorId, {}});
    for (std::size_t index = 0; index < priced.lines.size(); ++index) {
        const auto &line = priced.lines[index];
        const auto treatment = line.input.treatment;
        // Freight is folded into each line's expense. The rate shown in the facts is
        // money::effectiveRate of the treatment and the line's rate, not the line's rate as
        // entered.
        entry.postings.push_back({expenseAccount,
                                  booking.base(line.figures.net + line.figures.freight),
                                  ss(line.description),
                                  {},
                                  factsOf(treatment, money::effectiveRate(treatment, line.input.taxRate),
                                          purchaseBoxOf(treatment), "net", emirate, trn, static_cast<int>(index))});
    }
    // Shipping and adjustment share one posting, skipped when they cancel to zero. A negative sum
    // posts as a credit to the expense account.
    if (figures.shipping + figures.adjustment != 0) {
        entry.postings.push_back(
            {expenseAccount, booking.base(figures.shipping + figures.adjustment), "Shipping and adjustment", {}, {}});
    }
    for (const auto &group : figures.taxGroups) {
        if (group.tax == 0) {
            continue;
        }
        // Every rate debits the single input VAT account and is tagged box 9, whatever the line's
        // treatment.
        entry.postings.push_back({booking.account(keys::kInputVat),
                                  booking.base(group.tax),
                                  "Input VAT @ " + money::decimalText(group.rate, money::kPercentScale) + "%",
                                  {},
                                  factsOf(group.treatment, group.rate, "9", "vat", emirate, trn, -1)});
    }
    if (record.value("rcmApplicable").toBool()) {
        // The buyer self-assesses VAT on the base-currency net, freight included.
        const auto net = booking.base(figures.net + figures.freight);
        // The 5 % is fixed and taken on the already converted total, not per line. The two
        // postings are equal and opposite, so they leave the entry's balance unchanged.
        const auto selfAssessed = money::divideRounded(static_cast<money::Wide>(net) * kFivePercent, 1'000'000);
        // Only the exact text "import" selects the import treatment; any other value is a reverse
        // charge.
        const bool import = record.value("rcmType").toString() == "import";
        const auto treatment = import ? TaxTreatment::Import : TaxTreatment::ReverseCharge;
        entry.postings.push_back({booking.account(keys::kReverseChargeVatInput),
                                  selfAssessed,
                                  "Reverse charge input VAT",
                                  {},
                                  factsOf(treatment, kFivePercent, "10", "vat", emirate, trn, -1)});
        entry.postings.push_back({booking.account(keys::kReverseChargeVatOutput),
                                  -selfAssessed,
                                  "Reverse charge output VAT",
                                  {},
                                  factsOf(treatment, kFivePercent, import ? "6" : "3", "vat", emirate, trn, -1)});
    }
    balanceWithRounding(booking, entry);
    return ledger::postEntry(session, actor.orgId, entry, actor.now);
}

} // namespace tamarel::server::documents
