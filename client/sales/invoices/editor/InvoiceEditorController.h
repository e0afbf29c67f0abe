#pragma once

#include "core/service/ServiceReply.h"
#include "inventory/items/ItemListAnswer.h"
#include "kit/document/TaxBreakdown.h"
#include "sales/invoices/editor/InvoiceLinesModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <optional>

namespace tamarel::sales {

class InvoiceEditorLoader;

// A name, address and TRN block: the issuing company or the customer billed.
struct Party {
    QString name;
    QString address;
    QString trn;
};

// The invoice editor's state and rules: number, dates and terms, customer,
// currency and exchange rate, delivery-note prefill, drafts and issuing.
class InvoiceEditorController : public QObject {
    Q_OBJECT
public:
    using RateLookup = std::function<void(const QString &currency, const QString &date,
                                          std::function<void(const std::optional<double> &rate)> done)>;

    // `navigationState` selects the mode: nothing, `editDraft` (the stored
    // invoice) or `fromDeliveryNote` with `prefill`.
    InvoiceEditorController(InvoiceEditorLoader &loader, const QJsonObject &navigationState, QObject *parent = nullptr);

    // Asks the service for the number, customers, catalogue and, per mode, the
    // draft's customer or the delivery note's sales order.
    void start();
    // The organization whose settings fill the issuer block (the service stores them so).
    void setOrganization(const QString &orgId) { m_orgId = orgId; }
    void setRateLookup(RateLookup lookup) { m_rateLookup = std::move(lookup); }

    InvoiceLinesModel &lines() { return m_lines; }
    const InvoiceLinesModel &lines() const { return m_lines; }

    bool isProforma() const { return m_proforma; }
    void setProforma(bool proforma);
    QString number() const { return m_number; }
    QString editingId() const { return m_editingId; }
    bool fromDeliveryNote() const { return m_fromDeliveryNote; }

    QString issueDate() const { return m_issueDate; }
    void setIssueDate(const QString &isoDate);
    QString dueDate() const { return m_dueDate; }
    void setDueDate(const QString &isoDate);
    QString terms() const { return m_terms; }
    void setTerms(const QString &label);

    QString currency() const { return m_currency; }
    void setCurrency(const QString &code);
    QString baseCurrency() const { return m_base; }
    // The organization's base currency, read when the editor opens.
    void setBaseCurrency(const QString &code);
    // The rate when known: 1 for the base currency, else looked up or typed.
    std::optional<double> exchangeRate() const { return m_rate; }
    bool rateLoading() const { return m_rateLoading; }
    bool needsRate() const;
    // The rate typed by the user (base units per one unit of the document currency).
    void setTypedRate(const QString &text);
    QString exchangeNote() const;
    // The rate in exact units (money::kExchangeRateScale); 0 while unknown.
    std::int64_t rateUnits() const;
    // A catalogue price (in the base currency) in the document's currency at
    // the rate, to the cent; empty while the rate is unknown or for no price.
    QString documentPrice(const QJsonObject &item) const;
    // Picks a catalogue item for product line `row`, its price converted.
    void pickItem(int row, const QJsonObject &item);

    const QJsonArray &customers() const { return m_customers; }
    QString customerId() const { return m_customerId; }
    void chooseCustomer(const QString &id);
    const Party &billTo() const { return m_billTo; }
    void setBillToAddress(const QString &text) { m_billTo.address = text; }
    void setBillToTrn(const QString &text) { m_billTo.trn = text; }
    const Party &from() const { return m_from; }
    void setFrom(const Party &party);

    QString customerNote() const { return m_customerNote; }
    void setCustomerNote(const QString &text) { m_customerNote = text; }
    QString internalMemo() const { return m_internalMemo; }
    void setInternalMemo(const QString &text) { m_internalMemo = text; }
    QString statusChoice() const { return m_statusChoice; }
    void setStatusChoice(const QString &choice) { m_statusChoice = choice; }

    // Catalogue items matching the typed description, at most eight.
    QList<QJsonObject> suggestions(const QString &text) const;
    const QList<inventory::ItemRow> &catalogue() const { return m_catalogue; }

    // The "Tax Breakdown" rows, in the document's currency.
    QList<kit::TotalsRow> breakdown() const;

    // "Form progress": 0..100.
    int progress() const;

    // The record sent by every save.
    QJsonObject payload(const QString &status) const;

    bool busy() const { return m_busy; }
    void saveDraft();
    void issue();
    // The guard's draft save: the same create or update, without follow-up calls.
    void saveDraftQuietly(std::function<void(bool saved)> done);

Q_SIGNALS:
    // Any field other than line amounts changed from the service's side.
    void changed();
    void rateChanged();
    void busyChanged(bool busy);
    // The issue needs a rate first: the view asks for it.
    void rateRequested();
    // A save went through; the screen returns to the register.
    void finished();

private:
    void loadDraft(const QJsonObject &draft);
    void loadPrefill(const QJsonObject &prefill);
    void applyOrder(const QJsonObject &order);
    void applyCustomer(const QJsonObject &record, bool takeTerms);
    void applyStoredBillTo();
    void refreshRate();
    void save(const QString &status, std::function<void(const core::ServiceReply &)> done);
    void afterIssue(const QString &invoiceId, const QString &invoiceNumber);

    InvoiceEditorLoader &m_loader;
    RateLookup m_rateLookup;
    InvoiceLinesModel m_lines;
    QJsonObject m_state;
    QString m_orgId;

    bool m_proforma = false;
    QString m_number;
    QString m_editingId;
    QString m_issueDate;
    QString m_dueDate;
    QString m_terms = QStringLiteral("Net 30");
    QString m_currency = QStringLiteral("AED");
    QString m_base = QStringLiteral("AED");
    bool m_baseTaken = false;
    std::optional<double> m_rate = 1.0;
    bool m_rateTyped = false;
    bool m_rateLoading = false;
    QString m_customerId;
    Party m_billTo;
    Party m_from;
    QString m_customerNote;
    QString m_internalMemo;
    QString m_statusChoice = QStringLiteral("draft");

    bool m_fromDeliveryNote = false;
    QJsonObject m_prefill;
    QString m_orderTerms;
    QString m_prefillCustomer;

    QJsonArray m_customers;
    QList<inventory::ItemRow> m_catalogue;
    bool m_busy = false;
};

// The bill-to address of a customer record: street, a line break, then city,
// postal code and country joined by ", "; empty parts left out.
QString customerAddress(const QJsonObject &record);
// The customer's TRN: `trnNumber`, else the custom field `trlNumber`.
QString customerTrn(const QJsonObject &record);
QString customerName(const QJsonObject &record);

} // namespace tamarel::sales
