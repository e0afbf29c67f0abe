/*
 * Keeps the invoice editor's state, including number, dates, terms, customer, currency, rate,
 * notes and lines, and turns it into the record the service saves. The constructor sets defaults
 * and then loads one of two modes: a reopened draft from `editDraft`, or a delivery-note prefill.
 * `start()` then sends the loader's requests, and each answer updates state and emits `changed()`.
 * Answers that arrive after the user has moved on are dropped by comparing captured values with
 * current ones. `refreshRate()` keeps the exchange rate in step with the currency and issue date,
 * and `issue()` refuses to save a foreign invoice until a rate is known.
 */
#include "sales/invoices/editor/InvoiceEditorController.h"

#include "common/money/Decimal.h"
#include "common/money/PaymentTerms.h"
#include "common/money/Roundings.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "core/notify/Notifier.h"
#include "inventory/items/ItemMatcher.h"
#include "sales/invoices/editor/InvoiceEditorLoader.h"

#include <QDateTime>
#include <QRegularExpression>

namespace tamarel::sales {
namespace {

// Numbers become text with 15 significant digits, so ids or amounts stored as JSON numbers still
// compare and display as text. Any other non-string value gives an empty string through
// `toString()`.
QString textOf(const QJsonValue &value)
{
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// Returns the first key whose text is non-empty, so an empty value falls through like a missing
// one. For example, {"_id": "", "id": "42"} with keys `_id`, `id` gives "42".
QString firstText(const QJsonObject &object, std::initializer_list<const char16_t *> keys, const QString &fallback = {})
{
    for (const char16_t *key : keys) {
        const QString text = textOf(object.value(QStringView(key)));
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

// Gives "INV-" followed by the current year and the last four digits of the millisecond clock. It
// is shown until `previewNumber` answers with the service's number.
QString placeholderNumber()
{
    const QString millis = QString::number(QDateTime::currentMSecsSinceEpoch());
    return QStringLiteral("INV-%1-%2").arg(QDate::currentDate().year()).arg(millis.right(4));
}

QString plusDays(const QString &isoDate, int days)
{
    return core::isoDate(core::parseIsoDate(isoDate).addDays(days));
}

// "3.6725": up to six fraction digits.
QString rateText(double rate)
{
    // Fixed six decimals, then trailing zeros are trimmed: 3.672500 gives "3.6725", and 2.000000
    // becomes "2." and then "2".
    QString text = QString::number(rate, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Falls back to today when the stored date does not parse, so a due date derived from terms always
// has a start day.
QDate issueDay(const QString &isoDate)
{
    const QDate day = core::parseIsoDate(isoDate);
    return day.isValid() ? day : core::parseIsoDate(core::today());
}

} // namespace

// Empty when neither key holds text.
QString customerName(const QJsonObject &record)
{
    return firstText(record, {u"customerDisplayName", u"companyName"});
}

QString customerAddress(const QJsonObject &record)
{
    QStringList place;
    for (const char16_t *key : {u"city", u"postalCode", u"country"}) {
        // City, postal code and country go through `textOf`, so a numeric postal code still
        // appears.
        const QString part = textOf(record.value(QStringView(key))).trimmed();
        if (!part.isEmpty())
            place << part;
    }
    QStringList lines;
    // The street is read with `toString()` only, so a non-string street is left out.
    const QString street = record.value(u"streetAddress").toString().trimmed();
    if (!street.isEmpty())
        lines << street;
    if (!place.isEmpty())
        lines << place.join(QStringLiteral(", "));
    // With only a city and country, the result is the single line "city, country" with no leading
    // line break; with nothing at all it is empty.
    return lines.join(u'\n');
}

QString customerTrn(const QJsonObject &record)
{
    const QString trn = record.value(u"trnNumber").toString().trimmed();
    if (!trn.isEmpty())
        return trn;
    // Both spellings of the custom-fields object are checked, snake case first.
    for (const char16_t *key : {u"custom_fields", u"customFields"}) {
        const QString custom = record.value(QStringView(key)).toObject().value(u"trlNumber").toString().trimmed();
        if (!custom.isEmpty())
            return custom;
    }
    return {};
}

InvoiceEditorController::InvoiceEditorController(InvoiceEditorLoader &loader, const QJsonObject &navigationState,
                                                 QObject *parent)
    : QObject(parent)
    , m_loader(loader)
    , m_rateLookup([&loader](const QString &currency, const QString &date,
                             std::function<void(const std::optional<double> &)> done) {
        // The default lookup goes to the loader; `setRateLookup` can replace it.
        loader.latestRate(currency, date, std::move(done));
    })
    , m_state(navigationState)
{
    // Defaults are set before the mode is loaded, so `loadDraft`'s fallbacks keep them when the
    // draft lacks a field.
    m_issueDate = core::today();
    m_dueDate = plusDays(m_issueDate, 30);
    m_number = placeholderNumber();
    // `editDraft` wins over a prefill. A prefill is used only when both the `fromDeliveryNote`
    // flag and a `prefill` object are present.
    if (m_state.value(u"editDraft").isObject())
        loadDraft(m_state.value(u"editDraft").toObject());
    else if (m_state.value(u"fromDeliveryNote").toBool() && m_state.value(u"prefill").isObject())
        loadPrefill(m_state.value(u"prefill").toObject());
}

// Call once, after construction and after `setOrganization`, because `m_orgId` is read here. The
// rate refresh at the end uses whatever base currency is set by then.
void InvoiceEditorController::start()
{
    // Only new documents ask for a number; a reopened draft keeps its stored one.
    if (m_editingId.isEmpty()) {
        m_loader.previewNumber([this](const QString &number) {
            if (number.isEmpty())
                return;
            m_number = number;
            // The INV/PRO prefix is reapplied, so a proforma toggle made before the answer
            // survives: a preview of "INV-0007" becomes "PRO-0007".
            setProforma(m_proforma);
            Q_EMIT changed();
        });
    }
    m_loader.catalogue([this](const QList<inventory::ItemRow> &items) {
        m_catalogue = items;
        Q_EMIT changed();
    });
    m_loader.customers([this](const QJsonArray &customers) {
        m_customers = customers;
        // A prefill may carry only a customer name. The first record whose display name matches
        // it, ignoring case, is taken. Its terms are used only if the sales order has not already
        // supplied some.
        if (m_fromDeliveryNote && m_customerId.isEmpty() && !m_prefillCustomer.isEmpty()) {
            for (const QJsonValue &value : customers) {
                const QJsonObject record = value.toObject();
                if (customerName(record).compare(m_prefillCustomer, Qt::CaseInsensitive) == 0) {
                    m_customerId = textOf(record.value(u"_id"));
                    applyCustomer(record, m_orderTerms.isEmpty());
                    break;
                }
            }
        }
        Q_EMIT changed();
    });
    // The id is copied so that a late answer can be dropped if another customer was chosen in the
    // meantime.
    const QString customerId = m_customerId;
    if (!customerId.isEmpty()) {
        // Only the delivery-note mode takes payment terms from the customer record here.
        const bool takeTerms = m_fromDeliveryNote;
        m_loader.customer(customerId, [this, customerId, takeTerms](const std::optional<QJsonObject> &record) {
            if (!record || customerId != m_customerId)
                return;
            if (m_editingId.isEmpty()) {
                applyCustomer(*record, takeTerms && m_orderTerms.isEmpty());
            } else {
                // A reopened draft keeps what was typed; the record only fills gaps.
                if (m_billTo.address.isEmpty())
                    m_billTo.address = customerAddress(*record);
                if (m_billTo.trn.isEmpty())
                    m_billTo.trn = customerTrn(*record);
            }
            Q_EMIT changed();
        });
    }
    // Only the first linked sales order is fetched, for its charges and terms.
    const QJsonArray orders = m_prefill.value(u"salesOrderIds").toArray();
    if (m_fromDeliveryNote && !orders.isEmpty()) {
        m_loader.salesOrder(textOf(orders.first()), [this](const std::optional<QJsonObject> &order) {
            if (order)
                applyOrder(*order);
        });
    }
    if (!m_orgId.isEmpty()) {
        m_loader.issuer(m_orgId, [this](const std::optional<QJsonObject> &organization) {
            if (!organization)
                return;
            // The organization's own block replaces the one a reopened draft stored, whenever the
            // answer arrives.
            m_from = {organization->value(u"name").toString(), organization->value(u"address").toString(),
                      organization->value(u"trn").toString()};
            Q_EMIT changed();
        });
    }
    refreshRate();
}

// Only a leading "INV-" or "PRO-" is swapped; any other number is left as it is. No signal is
// emitted.
void InvoiceEditorController::setProforma(bool proforma)
{
    m_proforma = proforma;
    static const QRegularExpression prefix(QStringLiteral("^(INV|PRO)-"));
    m_number.replace(prefix, proforma ? QStringLiteral("PRO-") : QStringLiteral("INV-"));
}

void InvoiceEditorController::setIssueDate(const QString &isoDate)
{
    m_issueDate = isoDate;
    // The due date is moved only when the terms give one; otherwise it keeps its current value.
    if (const auto due = money::dueDateForTerms(issueDay(isoDate), m_terms))
        m_dueDate = core::isoDate(*due);
    // Rates are looked up per date, so a new issue date asks again unless the rate was typed.
    refreshRate();
    Q_EMIT changed();
}

// No recomputation and no signal. A later `setTerms` or `setIssueDate` can overwrite this date.
void InvoiceEditorController::setDueDate(const QString &isoDate)
{
    m_dueDate = isoDate;
}

void InvoiceEditorController::setTerms(const QString &label)
{
    m_terms = label;
    if (const auto due = money::dueDateForTerms(issueDay(m_issueDate), label))
        m_dueDate = core::isoDate(*due);
    Q_EMIT changed();
}

void InvoiceEditorController::setCurrency(const QString &code)
{
    // Setting the same code changes nothing, so a typed rate survives.
    if (code == m_currency)
        return;
    m_currency = code;
    // A new currency forgets a typed rate so that a lookup runs for it.
    m_rateTyped = false;
    refreshRate();
    Q_EMIT changed();
}

void InvoiceEditorController::setBaseCurrency(const QString &code)
{
    if (code.isEmpty())
        return;
    m_base = code;
    // A new document still in AED takes the organization's own currency.
    if (!m_baseTaken && m_editingId.isEmpty() && m_currency == u"AED")
        m_currency = code;
    // The currency swap above happens at most once. Drafts are excluded because `loadDraft`
    // already sets `m_baseTaken`.
    m_baseTaken = true;
    refreshRate();
    Q_EMIT changed();
}

bool InvoiceEditorController::needsRate() const
{
    // An empty currency counts as the base currency and never needs a rate.
    return !m_currency.isEmpty() && m_currency != m_base && !m_rate;
}

void InvoiceEditorController::setTypedRate(const QString &text)
{
    // Zero, negative or unreadable text clears the rate, so `needsRate()` becomes true. The rate
    // is still marked as typed, so lookups in flight and later refreshes leave it alone.
    const double rate = money::numberOrZero(text);
    m_rate = rate > 0 ? std::optional<double>(rate) : std::nullopt;
    m_rateTyped = true;
    m_rateLoading = false;
    Q_EMIT rateChanged();
}

QString InvoiceEditorController::exchangeNote() const
{
    if (m_currency.isEmpty() || m_currency == m_base)
        return {};
    if (m_rateLoading)
        return QStringLiteral("Looking up the %1 rate…").arg(m_currency);
    if (!m_rate)
        return QStringLiteral("No %1 rate for %2 — enter how many %3 one %1 is worth before issuing")
            .arg(m_currency, core::formatDate(m_issueDate), m_base);
    // The converted figure is the lines total passed through `money::inBaseCurrency` with
    // `rateUnits()`, shown in the base currency.
    return QStringLiteral("1 %1 = %2 %3 · books in %3 (%4)")
        .arg(m_currency, rateText(*m_rate), m_base,
             kit::moneyText(money::inBaseCurrency(m_lines.figures().total, rateUnits()), m_base));
}

std::int64_t InvoiceEditorController::rateUnits() const
{
    if (!m_rate)
        return 0;
    // The double goes through 15-digit text so that it is read as a decimal at the exchange-rate
    // scale, instead of being scaled as a float.
    return money::decimalOrZero(QString::number(*m_rate, 'g', 15), money::kExchangeRateScale);
}

QString InvoiceEditorController::documentPrice(const QJsonObject &item) const
{
    QJsonValue selling = item.value(u"selling_price");
    // `selling_price` comes first; `sellingPrice` is used when the first is not a positive number.
    if (money::jsonNumberOrZero(selling) <= 0)
        selling = item.value(u"sellingPrice");
    const money::DecimalReading price = money::readDecimal(selling, money::kPriceScale);
    // An unreadable or non-positive price gives an empty string to the lines model.
    if (!price.ok() || price.units <= 0)
        return {};
    if (m_currency.isEmpty() || m_currency == m_base)
        return QString::fromStdString(money::decimalText(price.units, money::kPriceScale));
    const std::int64_t rate = rateUnits();
    // With no rate the price is left empty rather than converted at 1.
    if (rate <= 0)
        return {};
    // millionths of the base currency per (rate / 10^8) → cents of the document currency.
    const std::int64_t cents = money::divideRounded(static_cast<money::Wide>(price.units) * 100'000'000,
                                                    static_cast<money::Wide>(rate) * 10'000);
    return QString::fromStdString(money::decimalText(cents, money::kFilsScale));
}

void InvoiceEditorController::pickItem(int row, const QJsonObject &item)
{
    m_lines.pickItem(row, item, documentPrice(item));
}

QList<kit::TotalsRow> InvoiceEditorController::breakdown() const
{
    // The label falls back to the base currency when the document has none. Whether any line
    // exists is passed along as well.
    return kit::taxBreakdown(m_lines.figures(), m_currency.isEmpty() ? m_base : m_currency, !m_lines.isEmpty());
}

void InvoiceEditorController::refreshRate()
{
    // A base-currency document always has the rate 1 and drops any typed flag.
    if (m_currency.isEmpty() || m_currency == m_base) {
        m_rate = 1.0;
        m_rateTyped = false;
        m_rateLoading = false;
        Q_EMIT rateChanged();
        return;
    }
    // A typed rate is kept until the currency changes.
    if (m_rateTyped)
        return;
    // The rate is cleared before the lookup, so `needsRate()` blocks an issue while the answer is
    // pending.
    m_rate.reset();
    m_rateLoading = true;
    Q_EMIT rateChanged();
    const QString currency = m_currency;
    const QString date = m_issueDate;
    m_rateLookup(currency, date, [this, currency, date](const std::optional<double> &rate) {
        // An answer for a currency or date the user has since left is stale.
        if (currency != m_currency || date != m_issueDate || m_rateTyped)
            return;
        // A failed lookup stores no rate, and `exchangeNote()` then asks the user for one.
        m_rate = rate;
        m_rateLoading = false;
        Q_EMIT rateChanged();
    });
}

void InvoiceEditorController::chooseCustomer(const QString &id)
{
    m_customerId = id;
    // An empty id clears the bill-to block.
    if (id.isEmpty()) {
        m_billTo = {};
        Q_EMIT changed();
        return;
    }
    // The cached list is searched first; the service is asked only when the id is not in it. Terms
    // are always taken here, replacing the terms and the due date.
    for (const QJsonValue &value : std::as_const(m_customers)) {
        const QJsonObject record = value.toObject();
        if (textOf(record.value(u"_id")) == id) {
            applyCustomer(record, true);
            Q_EMIT changed();
            return;
        }
    }
    m_loader.customer(id, [this, id](const std::optional<QJsonObject> &record) {
        if (record && id == m_customerId) {
            applyCustomer(*record, true);
            Q_EMIT changed();
        }
    });
}

void InvoiceEditorController::applyCustomer(const QJsonObject &record, bool takeTerms)
{
    // The bill-to block is always replaced. Terms change only when asked for and the record has
    // `payment_terms`. A missing `no_of_days` is read as 0.
    m_billTo = {customerName(record), customerAddress(record), customerTrn(record)};
    const QString terms = record.value(u"payment_terms").toString();
    if (!takeTerms || terms.isEmpty())
        return;
    m_terms = terms;
    const int days = static_cast<int>(money::jsonNumberOrZero(record.value(u"no_of_days")));
    if (const auto due = money::dueDateForCustomer(issueDay(m_issueDate), terms, days))
        m_dueDate = core::isoDate(*due);
}

void InvoiceEditorController::applyStoredBillTo()
{
    // Reads from the navigation state rather than from the draft argument, so it only fills in
    // draft mode; missing fields become empty strings.
    const QJsonObject stored = m_state.value(u"editDraft").toObject().value(u"billTo").toObject();
    m_billTo = {stored.value(u"name").toString(), stored.value(u"address").toString(), stored.value(u"trn").toString()};
}

void InvoiceEditorController::setFrom(const Party &party)
{
    // No signal is emitted.
    m_from = party;
}

void InvoiceEditorController::loadDraft(const QJsonObject &draft)
{
    m_editingId = firstText(draft, {u"_id", u"id"});
    m_number = firstText(draft, {u"invoiceNumber"}, m_number);
    m_issueDate = firstText(draft, {u"issueDate"}, m_issueDate);
    m_dueDate = firstText(draft, {u"dueDate"}, m_dueDate);
    // A missing currency means AED, not the current default.
    m_currency = firstText(draft, {u"currency"}, QStringLiteral("AED"));
    m_terms = firstText(draft, {u"paymentTerms"}, m_terms);
    // Any type other than "proforma" is loaded as an invoice.
    m_proforma = draft.value(u"type").toString() == u"proforma";
    const QJsonObject notes = draft.value(u"notes").toObject();
    m_customerNote = notes.value(u"customer").toString();
    m_internalMemo = notes.value(u"internal").toString();
    m_customerId = textOf(draft.value(u"customerId"));
    applyStoredBillTo();
    // Until the organization's settings arrive, the block the service stored with the draft.
    const QJsonObject from = draft.value(u"from").toObject();
    m_from = {from.value(u"name").toString(), from.value(u"address").toString(), from.value(u"trn").toString()};
    const double stored = money::jsonNumberOrZero(draft.value(u"exchangeRate"));
    // At construction `m_base` is still AED. A positive stored rate for another currency is kept
    // and marked as typed, so lookups do not replace the rate the draft was saved with.
    if (stored > 0 && m_currency != m_base) {
        m_rate = stored;
        m_rateTyped = true;
    }
    // Stops `setBaseCurrency` from switching a draft's currency.
    m_baseTaken = true;
    m_lines.restore(draft.value(u"lineItems").toArray());
}

void InvoiceEditorController::loadPrefill(const QJsonObject &prefill)
{
    m_fromDeliveryNote = true;
    m_prefill = prefill;
    for (const QJsonValue &value : prefill.value(u"items").toArray()) {
        const QJsonObject item = value.toObject();
        ProductLine line;
        line.desc = firstText(item, {u"name", u"details"});
        line.stockId = firstText(item, {u"itemId", u"_id"});
        // Each delivered item becomes a stock line, with quantity 1, price 0 and discount 0 when
        // its fields are empty.
        line.qty = firstText(item, {u"outboundQuantity", u"quantity"}, QStringLiteral("1"));
        line.unitPrice = firstText(item, {u"sellingPrice", u"rate", u"selling_price"}, QStringLiteral("0"));
        line.discount = firstText(item, {u"discount"}, QStringLiteral("0"));
        line.fromStock = true;
        m_lines.addProduct(line);
    }
    const QString order = textOf(prefill.value(u"orderNumber"));
    const QString note = textOf(prefill.value(u"dnNumber"));
    if (!order.isEmpty())
        m_customerNote = QStringLiteral("Ref: Sales Order ") + order;
    if (!note.isEmpty())
        m_internalMemo = QStringLiteral("Delivery Note: ") + note;
    // A valid delivery date becomes the issue date with a 30-day due date; otherwise today's
    // defaults stay.
    if (const QDate day = core::parseIsoDate(textOf(prefill.value(u"date"))); day.isValid()) {
        m_issueDate = core::isoDate(day);
        m_dueDate = plusDays(m_issueDate, 30);
    }
    // The name is also kept so that `start()` can match a customer when the id is empty.
    m_customerId = textOf(prefill.value(u"customerId"));
    m_prefillCustomer = textOf(prefill.value(u"customer"));
    // The bill-to shows the name before any record arrives.
    m_billTo.name = m_prefillCustomer;
}

void InvoiceEditorController::applyOrder(const QJsonObject &order)
{
    const double shipping = money::jsonNumberOrZero(order.value(u"shippingCharges"));
    // Shipping is added only when positive. The adjustment below is added for any non-zero value,
    // negatives included.
    if (shipping > 0)
        m_lines.addCharge(QStringLiteral("Shipping Charges"), QString::number(shipping, 'g', 15), QStringLiteral("0"));
    const double adjustment = money::jsonNumberOrZero(order.value(u"adjustment"));
    if (adjustment != 0)
        m_lines.addCharge(QStringLiteral("Adjustment"), QString::number(adjustment, 'g', 15), QStringLiteral("0"));
    const QString key = firstText(order, {u"paymentTerms", u"payment_terms"});
    // Kept so that customer matching in `start()` does not override the order's terms. `setTerms`
    // also moves the due date and emits `changed()`.
    m_orderTerms = money::invoiceTermFromOrderKey(key);
    setTerms(m_orderTerms);
}

QList<QJsonObject> InvoiceEditorController::suggestions(const QString &text) const
{
    // The search is made once and matched against each row's kept key; only the
    // hits are read whole.
    const inventory::ItemSearch search(text);
    QList<QJsonObject> out;
    for (const inventory::ItemRow &row : m_catalogue) {
        if (search.matches(row.key))
            out.append(row.record());
        // Stops at eight hits, in catalogue order.
        if (out.size() == 8)
            break;
    }
    return out;
}

int InvoiceEditorController::progress() const
{
    // The weights add up to 100: 10+10+20+15+25+20. For example, both dates and a customer alone
    // give 40.
    int score = 0;
    score += m_issueDate.isEmpty() ? 0 : 10;
    score += m_dueDate.isEmpty() ? 0 : 10;
    score += m_customerId.isEmpty() ? 0 : 20;
    score += m_from.name.trimmed().isEmpty() ? 0 : 15;
    score += m_lines.products().isEmpty() ? 0 : 25;
    score += m_lines.hasPricedProduct() ? 20 : 0;
    return std::min(score, 100);
}

QJsonObject InvoiceEditorController::payload(const QString &status) const
{
    const money::DocumentTotals &totals = m_lines.totals();
    // `amountPaid` is always 0 and `balanceDue` is the grand total.
    QJsonObject body{
        {"invoiceNumber", m_number},
        {"issueDate", m_issueDate},
        {"dueDate", m_dueDate},
        {"currency", m_currency},
        {"paymentTerms", m_terms},
        {"from", QJsonObject{{"name", m_from.name}, {"address", m_from.address}, {"trn", m_from.trn}}},
        {"billTo", QJsonObject{{"name", m_billTo.name}, {"address", m_billTo.address}, {"trn", m_billTo.trn}}},
        {"customerId", m_customerId},
        {"lineItems", m_lines.lineItems()},
        {"totals", QJsonObject{{"subtotal", totals.subtotal},
                               {"discountTotal", totals.discountTotal},
                               {"taxTotal", totals.taxTotal},
                               {"grandTotal", totals.grandTotal}}},
        {"amountPaid", 0},
        {"balanceDue", totals.grandTotal},
        {"notes", QJsonObject{{"customer", m_customerNote}, {"internal", m_internalMemo}}},
        {"status", status},
        {"type", m_proforma ? "proforma" : "invoice"},
    };
    // An unknown rate is left out rather than sent as 1: only drafts may lack it.
    if (m_rate)
        body.insert(QStringLiteral("exchangeRate"), *m_rate);
    // Links to the delivery note and its orders are sent only for a proforma made from a delivery
    // note.
    if (m_fromDeliveryNote && m_proforma) {
        const QJsonArray orders = m_prefill.value(u"salesOrderIds").toArray();
        if (!orders.isEmpty())
            body.insert(QStringLiteral("linkedSalesOrderIds"), orders);
        body.insert(QStringLiteral("linkedDnId"), m_prefill.value(u"dnId"));
        body.insert(QStringLiteral("linkedDnNumber"), m_prefill.value(u"dnNumber"));
    }
    return body;
}

void InvoiceEditorController::save(const QString &status, std::function<void(const core::ServiceReply &)> done)
{
    // Busy is set before the request and cleared in the reply, whatever its result.
    m_busy = true;
    Q_EMIT busyChanged(true);
    m_loader.save(m_editingId, payload(status), [this, done = std::move(done)](const core::ServiceReply &reply) {
        m_busy = false;
        Q_EMIT busyChanged(false);
        // The first successful create stores the returned id, so later saves become updates.
        if (reply.ok() && m_editingId.isEmpty())
            m_editingId = firstText(reply.data().toObject(), {u"id", u"_id"});
        done(reply);
    });
}

void InvoiceEditorController::saveDraft()
{
    // Repeated clicks during a save are dropped.
    if (m_busy)
        return;
    save(QStringLiteral("draft"), [this](const core::ServiceReply &reply) {
        if (!reply.ok()) {
            core::notify().error(reply.errorText(QStringLiteral("Failed to save draft")));
            return;
        }
        const QString number = firstText(reply.data().toObject(), {u"invoiceNumber"}, m_number);
        const QString noteId = textOf(m_prefill.value(u"dnId"));
        // A draft from a delivery note is linked to it as soon as the service has given an id.
        if (!noteId.isEmpty() && !m_editingId.isEmpty())
            m_loader.linkDeliveryNote(noteId, m_editingId, number);
        core::notify().success(QStringLiteral("Draft saved"));
        Q_EMIT finished();
    });
}

void InvoiceEditorController::issue()
{
    if (m_busy)
        return;
    // The check comes before any request, so nothing is saved without a rate.
    if (needsRate()) {
        core::notify().error(QStringLiteral("Enter the %1 exchange rate before issuing").arg(m_currency));
        Q_EMIT rateRequested();
        return;
    }
    // A proforma is also saved with the status "unpaid".
    save(QStringLiteral("unpaid"), [this](const core::ServiceReply &reply) {
        if (!reply.ok()) {
            core::notify().error(reply.errorText(QStringLiteral("Failed to issue invoice")));
            return;
        }
        // `m_editingId` has just been filled by `save` for a new invoice.
        afterIssue(m_editingId, firstText(reply.data().toObject(), {u"invoiceNumber"}, m_number));
        core::notify().success(m_proforma ? QStringLiteral("Proforma saved") : QStringLiteral("Invoice issued"));
        Q_EMIT finished();
    });
}

void InvoiceEditorController::afterIssue(const QString &invoiceId, const QString &invoiceNumber)
{
    if (!m_customerId.isEmpty()) {
        m_loader.addCustomerHistory(
            m_customerId, QJsonObject{{"action", m_proforma ? "Proforma Created" : "Invoice Issued"},
                                      {"timestamp", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                      {"details", QJsonObject{{"invoiceNumber", invoiceNumber},
                                                              {"amount", m_lines.totals().grandTotal},
                                                              {"currency", m_currency},
                                                              {"status", m_statusChoice}}}});
    }
    if (!m_proforma) {
        // Every linked sales order is marked, not only the first one, and only for a real invoice.
        for (const QJsonValue &order : m_prefill.value(u"salesOrderIds").toArray())
            m_loader.markSalesOrderInvoiced(textOf(order));
    }
    const QString noteId = textOf(m_prefill.value(u"dnId"));
    if (!noteId.isEmpty() && !invoiceId.isEmpty())
        m_loader.linkDeliveryNote(noteId, invoiceId, invoiceNumber);
}

void InvoiceEditorController::saveDraftQuietly(std::function<void(bool)> done)
{
    // Unlike `saveDraft`, this does not check `m_busy`, and it sends no link, no success note and
    // no `finished()`.
    save(QStringLiteral("draft"), [done = std::move(done)](const core::ServiceReply &reply) {
        if (!reply.ok())
            core::notify().error(reply.errorText(QStringLiteral("Failed to save draft")));
        done(reply.ok());
    });
}

} // namespace tamarel::sales
