#pragma once

#include "sales/invoices/register/InvoiceDetailRules.h"
#include "sales/invoices/register/InvoiceRow.h"
#include "sales/invoices/register/InvoiceTimeline.h"

#include <QJsonArray>
#include <QObject>
#include <optional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::sales {

enum class DetailTab { Overview, Items, Payments, Credits, History };

enum class DetailAction {
    Finalize,
    SendProforma,
    Issue,
    EditDraft,
    Print,
    DownloadPdf,
    Send,
    RetryMail,
    Reminder,
    RecordPayment,
    ApplyAdvance,
    ApplyCredit,
    RaiseCreditNote,
    ReturnItems,
    CopyLink,
    Void,
};

struct DetailButton {
    DetailAction action;
    QString text;
    bool enabled = true;
};

// The open invoice of the register's detail panel: the row itself and what
// the service keeps beside it (credit notes, payments, delivery notes,
// history, the customer's advances and unused credit). A side record that
// fails to load counts as empty; nothing is reported.
class InvoiceDetailModel : public QObject {
    Q_OBJECT
public:
    explicit InvoiceDetailModel(core::ServiceClient &service, QObject *parent = nullptr);

    // Another invoice: its side records are fetched afresh and late answers
    // for the one before are dropped.
    void open(const InvoiceRow &row);
    // The same invoice as the register holds it now; its side records are fetched again.
    void update(const InvoiceRow &row);

    const InvoiceRow &row() const { return m_row; }
    bool loading() const { return m_pending > 0; }

    void setCanExport(bool canExport);
    // The action whose call is running shows its busy words, and no action can start meanwhile.
    void setBusy(std::optional<DetailAction> action);
    bool busy() const { return m_busy.has_value(); }
    // The Overview tab's buttons, in order, each only under its condition.
    QList<DetailButton> actions() const;

    ItemsTab items() const;
    PaymentsTab payments() const;
    CreditsTab credits() const;
    QList<TimelineEntry> timeline() const;
    // The invoice's newest e-mail and how it fared.
    InvoiceMail lastMail() const;
    // "+ Record Payment" on the Payments tab.
    bool acceptsPayment() const;
    // "+ New Credit Note" on the Credits tab.
    bool acceptsCreditNote() const;

    // Sum of `remainingAmount` over the customer's available advances.
    double availableAdvance() const;
    double unusedCredits() const { return m_unusedCredits; }
    bool hasDeliveredNote() const;

    // What the credit-note dialog opens with when raised from this invoice.
    QJsonObject creditNotePrefill() const;

Q_SIGNALS:
    void changed();

private:
    void fetch();
    void fetchInto(const QString &path, std::function<void(const QJsonValue &)> take);

    core::ServiceClient &m_service;
    InvoiceRow m_row;
    bool m_canExport = false;
    std::optional<DetailAction> m_busy;
    int m_generation = 0;
    int m_pending = 0;
    QJsonArray m_creditNotes;
    QJsonArray m_payments;
    QJsonArray m_deliveryNotes;
    QJsonArray m_history;
    QJsonArray m_advances;
    double m_unusedCredits = 0;
};

} // namespace tamarel::sales
