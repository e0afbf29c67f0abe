/*
 * Holds one invoice row for the detail view together with the side records the service keeps about
 * it, and derives the view's buttons and tabs from them. `open` starts a fresh invoice and clears
 * every side record; `update` swaps in a newer row and refetches while keeping what is shown. Each
 * fetch bumps a generation number so replies for an earlier fetch are dropped, counts outstanding
 * requests in `m_pending`, and emits `changed` as each record arrives. The button list depends on
 * the row's status, on the fetched delivery notes, advances, credits and history, and on which
 * action is marked busy.
 */
#include "sales/invoices/register/InvoiceDetailModel.h"

#include "common/money/Roundings.h"
#include "core/money/MoneyText.h"
#include "core/service/ServiceClient.h"

#include <QJsonObject>
#include <QUrl>

namespace tamarel::sales {

namespace {

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Unpaid, overdue or partial with something left to pay.
bool isOpenForMoney(const InvoiceRow &row)
{
    // Unlike `acceptsPayment`, this also needs a positive balance, so a status of "partial" with
    // nothing left is not offered payment actions.
    return (row.status == u"unpaid" || row.status == u"overdue" || row.status == u"partial") && row.balance > 0;
}

} // namespace

InvoiceDetailModel::InvoiceDetailModel(core::ServiceClient &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void InvoiceDetailModel::open(const InvoiceRow &row)
{
    // Every side record and the busy mark are cleared before fetching, so nothing from the
    // previously opened invoice is shown while replies are pending.
    m_row = row;
    m_busy.reset();
    m_creditNotes = {};
    m_payments = {};
    m_deliveryNotes = {};
    m_history = {};
    m_advances = {};
    m_unusedCredits = 0;
    fetch();
}

void InvoiceDetailModel::update(const InvoiceRow &row)
{
    // Side records and the busy mark stay as they were until the new replies replace them.
    m_row = row;
    fetch();
}

void InvoiceDetailModel::fetch()
{
    // Replies of earlier fetches no longer match the generation and are dropped without
    // decrementing, which is why the pending count restarts at zero.
    ++m_generation;
    m_pending = 0;
    const QString id = encoded(m_row.id);
    fetchInto(QStringLiteral("/api/credit-notes/by-invoice/") + id,
              [this](const QJsonValue &data) { m_creditNotes = data.toArray(); });
    fetchInto(QStringLiteral("/api/payments/?invoiceId=") + id,
              [this](const QJsonValue &data) { m_payments = data.toObject().value(u"payments").toArray(); });
    fetchInto(QStringLiteral("/api/delivery-notes/?invoiceId=") + id, [this](const QJsonValue &data) {
        // The delivery notes arrive either as a bare array or inside a `deliveryNotes` object;
        // both are accepted.
        m_deliveryNotes = data.isArray() ? data.toArray() : data.toObject().value(u"deliveryNotes").toArray();
    });
    fetchInto(QStringLiteral("/api/invoices/") + id + QStringLiteral("/history"),
              [this](const QJsonValue &data) { m_history = data.toArray(); });
    // Advances and unused credits are fetched only for a row with a customer; on `update` without
    // one they keep their earlier values.
    if (!m_row.customerId.isEmpty()) {
        const QString customer = encoded(m_row.customerId);
        fetchInto(QStringLiteral("/api/advance-payments/?customerId=") + customer + QStringLiteral("&available=true"),
                  [this](const QJsonValue &data) { m_advances = data.toObject().value(u"advances").toArray(); });
        fetchInto(QStringLiteral("/api/customers/") + customer, [this](const QJsonValue &data) {
            m_unusedCredits = money::jsonNumberOrZero(data.toObject().value(u"unused_credits"));
        });
    }
    // Emitted right away so views see the new row and the pending count before any reply.
    Q_EMIT changed();
}

void InvoiceDetailModel::fetchInto(const QString &path, std::function<void(const QJsonValue &)> take)
{
    ++m_pending;
    const int generation = m_generation;
    m_service.get(path, this, [this, generation, take = std::move(take)](const core::ServiceReply &reply) {
        // A reply from an earlier generation is ignored entirely: it neither writes its record nor
        // lowers `m_pending`.
        if (generation != m_generation)
            return;
        // A failed side record stays empty: the tab shows its empty text.
        take(reply.ok() ? reply.data() : QJsonValue());
        --m_pending;
        Q_EMIT changed();
    });
}

void InvoiceDetailModel::setCanExport(bool canExport)
{
    m_canExport = canExport;
    Q_EMIT changed();
}

void InvoiceDetailModel::setBusy(std::optional<DetailAction> action)
{
    m_busy = action;
    Q_EMIT changed();
}

QList<DetailButton> InvoiceDetailModel::actions() const
{
    const InvoiceRow &row = m_row;
    const QString &status = row.status;
    // A proforma is never treated as a draft, even with status "draft"; it gets the finalize and
    // send buttons instead while not yet converted to a number.
    const bool draft = status == u"draft" && !row.proforma;
    const bool openProforma = row.proforma && row.convertedToNumber.isEmpty();
    QList<DetailButton> out;
    auto add = [&](DetailAction action, const QString &text, const QString &busyText = {}) {
        const bool running = m_busy == action;
        // Every button is disabled while any action is busy; the running one shows its busy text
        // when it has one.
        out.append({action, running && !busyText.isEmpty() ? busyText : text, !m_busy.has_value()});
    };
    if (openProforma) {
        add(DetailAction::Finalize, QStringLiteral("✓ Finalize → Create Invoice"), QStringLiteral("Finalizing…"));
        add(DetailAction::SendProforma, QStringLiteral("📧 Send Proforma"));
    }
    if (draft) {
        add(DetailAction::Issue, QStringLiteral("✓ Issue Invoice"), QStringLiteral("Issuing…"));
        add(DetailAction::EditDraft, QStringLiteral("✎ Edit Draft"));
    }
    add(DetailAction::Print, QStringLiteral("🖨 Preview & Print"));
    if (m_canExport)
        add(DetailAction::DownloadPdf, QStringLiteral("⬇ Download PDF"));
    if (isSendable(row))
        add(DetailAction::Send, QStringLiteral("📧 Send Invoice"));
    if (const InvoiceMail mail = lastMail(); !mail.id.isEmpty() && mailFailed(mail.status))
        add(DetailAction::RetryMail, QStringLiteral("Retry sending"), QStringLiteral("Sending…"));
    if (status == u"overdue")
        add(DetailAction::Reminder, QStringLiteral("🔔 Send Reminder"));
    if (isOpenForMoney(row)) {
        add(DetailAction::RecordPayment, QStringLiteral("💳 Record Payment"));
        // An advance or credit is offered only above 0.005, so a smaller leftover adds no button.
        if (const double advance = availableAdvance(); advance > 0.005)
            add(DetailAction::ApplyAdvance, QStringLiteral("🏦 Apply Advance (") + core::formatAed(advance) + u')');
        if (m_unusedCredits > 0.005)
            add(DetailAction::ApplyCredit,
                QStringLiteral("✓ Apply Credit (") + core::formatAed(m_unusedCredits) + QStringLiteral(" available)"));
    }
    if (status == u"paid" || status == u"partial")
        add(DetailAction::RaiseCreditNote, QStringLiteral("📋 Raise Credit Note"));
    const bool returnable = status == u"unpaid" || status == u"overdue" || status == u"partial" || status == u"paid";
    // Returns need a delivered note; when nothing is left to return, the button still appears with
    // its own text and is always disabled.
    if (returnable && !row.proforma && hasDeliveredNote()) {
        if (hasReturnableItems(row.record()))
            add(DetailAction::ReturnItems, QStringLiteral("↩ Return Items"));
        else
            out.append({DetailAction::ReturnItems, QStringLiteral("↩ Return Items (all returned)"), false});
    }
    if (!row.publicToken.isEmpty())
        add(DetailAction::CopyLink, QStringLiteral("🔗 Copy Shareable Link"));
    if (draft)
        add(DetailAction::Void, QStringLiteral("Void Invoice"));
    return out;
}

ItemsTab InvoiceDetailModel::items() const
{
    return itemsTab(m_row.record());
}

PaymentsTab InvoiceDetailModel::payments() const
{
    return paymentsTab(m_payments);
}

CreditsTab InvoiceDetailModel::credits() const
{
    return creditsTab(m_creditNotes, m_row.id);
}

QList<TimelineEntry> InvoiceDetailModel::timeline() const
{
    return invoiceTimeline(m_history, m_payments, m_row.record().value(u"salesReturns").toArray(), m_creditNotes);
}

InvoiceMail InvoiceDetailModel::lastMail() const
{
    return lastInvoiceMail(m_history, m_row.record());
}

bool InvoiceDetailModel::acceptsPayment() const
{
    return m_row.status == u"unpaid" || m_row.status == u"overdue" || m_row.status == u"partial";
}

bool InvoiceDetailModel::acceptsCreditNote() const
{
    return m_row.status != u"void" && m_row.status != u"draft" && !m_row.proforma;
}

double InvoiceDetailModel::availableAdvance() const
{
    double sum = 0;
    // Sums what is left on each available advance, reading a missing amount as 0.
    for (const QJsonValue &advance : m_advances)
        sum += money::jsonNumberOrZero(advance.toObject().value(u"remainingAmount"));
    return sum;
}

bool InvoiceDetailModel::hasDeliveredNote() const
{
    for (const QJsonValue &note : m_deliveryNotes) {
        if (note.toObject().value(u"status").toString() == u"delivered")
            return true;
    }
    return false;
}

QJsonObject InvoiceDetailModel::creditNotePrefill() const
{
    // The fields a new credit note starts from: customer, invoice and its paid and outstanding
    // amounts.
    return {{"customerId", m_row.customerId}, {"customerName", m_row.customer}, {"invoiceId", m_row.id},
            {"invoiceNumber", m_row.number},  {"amountPaid", m_row.paid},       {"balanceDue", m_row.balance}};
}

} // namespace tamarel::sales
