/*
 * Sends the invoice register's lifecycle requests to the service and reports each outcome. Every
 * call builds a path under `invoicePath`, issues one request through the shared service client
 * with `m_context`, and in the reply shows a toast and hands the result to the caller's callback.
 * `sendMany` spreads one shared tally across its requests and reports only when the last reply
 * arrives. `copyLink`, `customerEmail` and `downloadPdf` hand back data instead of a success flag,
 * and `downloadPdf` falls back to the browser when the file cannot be fetched.
 */
#include "sales/invoices/register/InvoiceActions.h"

#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "sales/invoices/register/InvoiceRow.h"

#include <QJsonObject>

namespace tamarel::sales {

QString invoicePath(const QString &id)
{
    // The id is percent-encoded so it stays one path segment; e.g. "A/1" becomes "A%2F1".
    return QStringLiteral("/api/invoices/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

InvoiceActions::InvoiceActions(core::ServiceClient &service, QObject *context)
    : m_service(service)
    , m_context(context)
{
}

void InvoiceActions::issue(const QString &id, std::function<void(bool)> done)
{
    // Issuing a draft is a status change to "unpaid".
    m_service.patch(invoicePath(id) + QStringLiteral("/status"), QJsonObject{{"status", "unpaid"}}, m_context,
                    [done = std::move(done)](const core::ServiceReply &reply) {
                        // The toast comes first, then `done` gets the same success flag on both
                        // paths.
                        if (reply.ok())
                            core::notify().success(QStringLiteral("Invoice issued"));
                        else
                            core::notify().error(reply.errorText(QStringLiteral("Failed to issue invoice")));
                        done(reply.ok());
                    });
}

void InvoiceActions::voidInvoice(const QString &id, const QString &reason, std::function<void(bool)> done)
{
    m_service.patch(invoicePath(id) + QStringLiteral("/void"), QJsonObject{{"reason", reason}}, m_context,
                    [done = std::move(done)](const core::ServiceReply &reply) {
                        if (reply.ok())
                            core::notify().success(QStringLiteral("Invoice voided"));
                        else
                            core::notify().error(reply.errorText(QStringLiteral("Failed to void invoice")));
                        done(reply.ok());
                    });
}

namespace {

// A mail that waits in the outbox is said to be queued, not sent: the service's words first.
QString successText(const core::ServiceReply &reply, const QString &fallback)
{
    // The success text comes from the reply body's `message`, not from `data`.
    const QString message = reply.body.value(u"message").toString();
    return message.isEmpty() ? fallback : message;
}

} // namespace

void InvoiceActions::send(const QString &id, const QString &toEmail, std::function<void(bool)> done)
{
    QJsonObject body;
    // The recipient is sent only when something other than blanks was typed; otherwise the field
    // is left out of the body.
    if (!toEmail.trimmed().isEmpty())
        body.insert(QStringLiteral("toEmail"), toEmail.trimmed());
    m_service.post(invoicePath(id) + QStringLiteral("/send"), body, m_context,
                   [done = std::move(done)](const core::ServiceReply &reply) {
                       if (reply.ok())
                           core::notify().success(successText(reply, QStringLiteral("Invoice sent successfully")));
                       else
                           core::notify().error(reply.errorText(QStringLiteral("Failed to send invoice")));
                       done(reply.ok());
                   });
}

void InvoiceActions::remind(const QString &id, const QString &toEmail, std::function<void(bool)> done)
{
    QJsonObject body;
    if (!toEmail.trimmed().isEmpty())
        body.insert(QStringLiteral("toEmail"), toEmail.trimmed());
    m_service.post(invoicePath(id) + QStringLiteral("/send-reminder"), body, m_context,
                   [done = std::move(done)](const core::ServiceReply &reply) {
                       if (reply.ok())
                           core::notify().success(successText(reply, QStringLiteral("Payment reminder sent")));
                       else
                           core::notify().error(reply.errorText(QStringLiteral("Failed to send reminder")));
                       done(reply.ok());
                   });
}

void InvoiceActions::retryMail(const QString &id, const QString &mailId, std::function<void(bool)> done)
{
    // The mail id is encoded separately so it also stays a single segment.
    m_service.post(invoicePath(id) + QStringLiteral("/mail/") + QString::fromLatin1(QUrl::toPercentEncoding(mailId)) +
                       QStringLiteral("/retry"),
                   QJsonObject{}, m_context, [done = std::move(done)](const core::ServiceReply &reply) {
                       if (reply.ok())
                           core::notify().success(QStringLiteral("Invoice queued for sending"));
                       else
                           core::notify().error(reply.errorText(QStringLiteral("Failed to send invoice")));
                       done(reply.ok());
                   });
}

void InvoiceActions::finalize(const QString &id, std::function<void(bool)> done)
{
    m_service.post(invoicePath(id) + QStringLiteral("/finalize"), QJsonObject{}, m_context,
                   [done = std::move(done)](const core::ServiceReply &reply) {
                       // On failure `done(false)` is called and the reply's data is not read.
                       if (!reply.ok()) {
                           core::notify().error(reply.errorText(QStringLiteral("Finalize failed")));
                           done(false);
                           return;
                       }
                       const QJsonObject data = reply.data().toObject();
                       // A finalize held for approval is reported as submitted; any other status
                       // is treated as the invoice being created, and `done(true)` follows in both
                       // cases.
                       if (data.value(u"status").toString() == u"pending_approval") {
                           core::notify().success(QStringLiteral("Submitted for approval"));
                       } else {
                           QString number = data.value(u"invoiceNumber").toString();
                           // With no number in the reply the toast reads "Invoice created —
                           // proforma finalized".
                           if (number.isEmpty())
                               number = QStringLiteral("Invoice");
                           core::notify().success(number + QStringLiteral(" created — proforma finalized"));
                       }
                       done(true);
                   });
}

void InvoiceActions::copyLink(const QString &id, std::function<void(const QString &)> copy)
{
    m_service.get(invoicePath(id) + QStringLiteral("/public-link"), m_context,
                  [copy = std::move(copy)](const core::ServiceReply &reply) {
                      // The url is read before the success check, so a successful reply without a
                      // url still counts as a failure and `copy` is not called.
                      const QString url = reply.data().toObject().value(u"url").toString();
                      if (!reply.ok() || url.isEmpty()) {
                          core::notify().error(reply.errorText(QStringLiteral("Could not get the invoice link")));
                          return;
                      }
                      copy(url);
                      core::notify().success(QStringLiteral("Invoice link copied to clipboard"));
                  });
}

// Unsendable rows are skipped; when none remain, false is returned and no request is made.
bool InvoiceActions::sendMany(const QList<const InvoiceRow *> &rows, std::function<void()> done)
{
    QStringList ids;
    for (const InvoiceRow *row : rows) {
        if (isSendable(*row))
            ids << row->id;
    }
    if (ids.isEmpty())
        return false;
    struct Tally {
        int left = 0;
        int sent = 0;
        int failed = 0;
    };
    // The tally is shared so that every reply callback, which outlives this call, counts into the
    // same totals.
    auto tally = std::make_shared<Tally>();
    tally->left = static_cast<int>(ids.size());
    for (const QString &id : std::as_const(ids)) {
        // The bulk send posts no body, so no recipient is passed for any invoice.
        m_service.post(invoicePath(id) + QStringLiteral("/send"), QJsonValue(), m_context,
                       [tally, done](const core::ServiceReply &reply) {
                           // Each reply counts once as sent or failed; only the reply that brings
                           // `left` to zero shows the summary and calls `done`, e.g. three
                           // invoices with one failure show "Sent 2 invoice(s), 1 failed".
                           ++(reply.ok() ? tally->sent : tally->failed);
                           if (--tally->left > 0)
                               return;
                           QString text = QStringLiteral("Sent %1 invoice(s)").arg(tally->sent);
                           if (tally->failed > 0)
                               text += QStringLiteral(", %1 failed").arg(tally->failed);
                           core::notify().success(text);
                           done();
                       });
    }
    return true;
}

void InvoiceActions::customerEmail(const QString &customerId, std::function<void(const QString &)> done)
{
    // With no customer the callback gets an empty string at once and no request is made.
    if (customerId.isEmpty()) {
        done({});
        return;
    }
    m_service.get(QStringLiteral("/api/customers/") + QString::fromLatin1(QUrl::toPercentEncoding(customerId)),
                  m_context, [done = std::move(done)](const core::ServiceReply &reply) {
                      // A failed lookup also yields an empty address.
                      done(reply.ok() ? reply.data().toObject().value(u"customerEmail").toString() : QString());
                  });
}

void InvoiceActions::downloadPdf(const QString &id, const QString &number,
                                 std::function<void(const QByteArray &, const QString &)> save,
                                 std::function<void(const QUrl &)> openInBrowser)
{
    const QString path = invoicePath(id) + QStringLiteral("/pdf");
    // The absolute address is resolved before the request so the fallback can open it when the
    // download fails.
    const QUrl address = m_service.baseUrl().resolved(QUrl(path));
    m_service.download(path, m_context,
                       [number, address, save = std::move(save),
                        openInBrowser = std::move(openInBrowser)](const core::ServiceReply &reply) {
                           if (!reply.ok()) {
                               // A failed download shows no toast; the same address is handed to
                               // the browser instead.
                               openInBrowser(address);
                               return;
                           }
                           // The file name is built from the invoice number, e.g. "INV-7" gives
                           // "invoice-INV-7.pdf".
                           save(reply.bytes, QStringLiteral("invoice-") + number + QStringLiteral(".pdf"));
                           core::notify().success(QStringLiteral("Invoice PDF downloaded"));
                       });
}

} // namespace tamarel::sales
