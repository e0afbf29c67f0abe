#pragma once

#include "sales/customers/CustomerAging.h"
#include "sales/customers/CustomerDocuments.h"
#include "sales/customers/CustomerTimeline.h"
#include "sales/customers/CustomerWorkspaceRules.h"
#include "sales/customers/Receivables.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <optional>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::sales {

// One customer beside the customer list: header, tiles and seven tabs. Every
// part loads on its own; a part that fails to load shows as empty, without a
// notice.
class CustomerWorkspaceModel : public QObject {
    Q_OBJECT
public:
    enum class Tab { Overview, Invoices, Payments, Statement, Procured, Contacts, Documents };
    enum class Preview { Image, Pdf, None };

    struct Tile {
        QString label;
        QString value;
        QString note;
    };
    struct Fact {
        QString label;
        QString value;
        QString note;
    };
    struct AvailableCredit {
        QString available;
        QString ready; // "2 CNs ready" or "no unapplied credits"
        QString applied;
        QString pending;
    };
    struct PurchaseOrderLine {
        QString number;
        QString vendor;
        QString fromSo;
        QString total;
        QString date;
        QString status;
    };
    struct DocumentLine {
        QString fileId; // empty when the service holds no file for it
        QString name;
        QString kind;
        QString size;     // "12 KB"
        QString uploaded; // "05 Mar 2025"
        QString status;
        Preview preview = Preview::None;
    };

    explicit CustomerWorkspaceModel(app::ClientContext &context, QObject *parent = nullptr);

    // Shows `customer` (a record of the list) at once and loads everything about it.
    void open(const QJsonObject &customer);
    void close();
    bool isOpen() const { return !m_customer.isEmpty(); }
    QString customerId() const;

    QString initials() const;
    QString name() const;
    QString status() const;
    QString code() const;  // "#GSTA1B2"
    QString place() const; // company and city
    QString since() const; // "Customer since 3w ago"
    QString phone() const;
    QString email() const;
    QUrl callUrl() const; // empty without a phone
    QUrl mailUrl() const; // empty without an e-mail
    void editCustomer();
    void newInvoice();

    QList<Tile> tiles() const;

    static QList<Tab> tabs();
    QString tabLabel(Tab tab) const;
    Tab currentTab() const { return m_tab; }
    void setCurrentTab(Tab tab);
    bool loading(Tab tab) const;

    QList<Fact> contactCards() const; // e-mail and phone
    Fact outstanding() const;
    Fact unusedCredits() const;
    std::optional<AvailableCredit> availableCredit() const; // none without credit notes
    CreditLimitView creditLimit() const;
    QList<Fact> details() const;
    QString notes() const;

    QList<CustomerTimelineEntry> timeline() const;
    CustomerAging aging() const;

    QList<Fact> statement() const;
    QList<Fact> taxBreakdown() const; // empty without a balance

    QList<PurchaseOrderLine> purchaseOrders() const;
    QString procuredSummary() const; // "2 purchase orders · AED 4,200.00"

    QJsonArray contactPersons() const;

    QList<DocumentLine> documents() const;
    // The file behind a previewable document: nothing while it loads, empty
    // bytes when it could not be had.
    std::optional<QByteArray> previewBytes(int index) const;
    void downloadDocument(int index, std::function<void(const QByteArray &, const QString &)> save);

    static Preview previewKind(const QString &fileName);

Q_SIGNALS:
    void changed();

private:
    enum class Part { Customer, Credit, Invoices, Payments, CreditNotes, PurchaseOrders };
    void load(Part part, const QString &path, std::function<void(const QJsonValue &data)> take);
    void loadPreviews();
    Receivables receivables() const;
    QString paymentTerms() const;
    QString currency() const;

    app::ClientContext &m_context;
    QObject *m_answers = nullptr; // owns the answers of the customer shown; replaced on every open
    CustomerDocuments m_files;
    QJsonObject m_customer;
    QJsonObject m_credit;
    QJsonArray m_invoices;
    QJsonArray m_payments;
    QJsonArray m_creditNotes;
    QJsonArray m_purchaseOrders;
    unsigned m_loading = 0;                // one bit per part
    QHash<QString, QByteArray> m_previews; // by file id
    QSet<QString> m_previewsLoading;
    Tab m_tab = Tab::Overview;
};

} // namespace tamarel::sales
