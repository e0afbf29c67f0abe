#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::sales {

struct InvoiceRow;

// The register's lifecycle calls. Each reports through a toast (the
// service's message first) and calls `done` with whether it went through.
class InvoiceActions {
public:
    InvoiceActions(core::ServiceClient &service, QObject *context);

    void issue(const QString &id, std::function<void(bool)> done);
    void voidInvoice(const QString &id, const QString &reason, std::function<void(bool)> done);
    void send(const QString &id, const QString &toEmail, std::function<void(bool)> done);
    void remind(const QString &id, const QString &toEmail, std::function<void(bool)> done);
    // Queues an e-mail of the invoice the service gave up on with fresh tries.
    void retryMail(const QString &id, const QString &mailId, std::function<void(bool)> done);
    void finalize(const QString &id, std::function<void(bool)> done);
    // The sendable rows of a selection, one request each; one toast for all.
    // False when nothing in the selection can be sent.
    bool sendMany(const QList<const InvoiceRow *> &rows, std::function<void()> done);
    // The invoice's public link as the service gives it, handed to `copy`; a
    // service without a public address says so in the toast.
    void copyLink(const QString &id, std::function<void(const QString &)> copy);
    void customerEmail(const QString &customerId, std::function<void(const QString &)> done);
    // The invoice PDF handed to `save` as "invoice-<number>.pdf"; when the
    // service does not give it, `openInBrowser` gets the same address.
    void downloadPdf(const QString &id, const QString &number,
                     std::function<void(const QByteArray &, const QString &)> save,
                     std::function<void(const QUrl &)> openInBrowser);

private:
    core::ServiceClient &m_service;
    QObject *m_context;
};

QString invoicePath(const QString &id);

} // namespace tamarel::sales
