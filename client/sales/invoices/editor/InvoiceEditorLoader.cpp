/*
 * Turns the invoice editor's needs into service requests, each sent with `m_context` as the owner
 * of its reply. Read calls reduce a reply to what the controller expects: a string that is empty
 * on failure, a record wrapped in `std::optional`, a positive rate, or a list. Saves pass the raw
 * reply through. The customer list and item catalogue come from their own loaders, which are built
 * on the same service. Follow-up writes after an issue use `ignore`, so their results are never
 * seen.
 */
#include "sales/invoices/editor/InvoiceEditorLoader.h"

#include "core/service/ServiceClient.h"

#include <QUrlQuery>

namespace tamarel::sales {
namespace {

// The callback for follow-up writes: their replies, failures included, are dropped.
void ignore(const core::ServiceReply &) {}

} // namespace

InvoiceEditorLoader::InvoiceEditorLoader(core::ServiceClient &service, QObject *context)
    : m_service(service)
    , m_context(context)
    , m_customerList(service)
    , m_items(service)
{
}

void InvoiceEditorLoader::previewNumber(std::function<void(const QString &)> done)
{
    m_service.get(QStringLiteral("/api/org/numbering/preview?key=invoice"), m_context,
                  [done = std::move(done)](const core::ServiceReply &reply) {
                      // An empty string on failure, so the controller keeps its placeholder
                      // number.
                      done(reply.ok() ? reply.data().toObject().value(u"number").toString() : QString());
                  });
}

void InvoiceEditorLoader::catalogue(std::function<void(const QList<inventory::ItemRow> &)> done)
{
    // The success flag is ignored; the rows are delivered as they stand.
    m_items.load([this, done = std::move(done)](bool) { done(m_items.rows()); });
}

void InvoiceEditorLoader::customers(std::function<void(const QJsonArray &)> done)
{
    if (m_customerList.loaded()) {
        done(m_customerList.records());
        return;
    }
    // The connection is held in a shared pointer so the slot can disconnect itself after the first
    // answer. Signals that arrive before the list is loaded are skipped.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&m_customerList, &CustomerListLoader::changed, m_context,
                                   [this, connection, done = std::move(done)] {
                                       if (!m_customerList.loaded())
                                           return;
                                       QObject::disconnect(*connection);
                                       done(m_customerList.records());
                                   });
    // Connecting comes first, so a change emitted during this call is not missed.
    m_customerList.ensureLoaded();
}

void InvoiceEditorLoader::customer(const QString &id, std::function<void(const std::optional<QJsonObject> &)> done)
{
    // Ids are percent-encoded before they go into the path.
    m_service.get(QStringLiteral("/api/customers/") + QString::fromLatin1(QUrl::toPercentEncoding(id)), m_context,
                  [done = std::move(done)](const core::ServiceReply &reply) {
                      if (reply.ok() && reply.data().isObject())
                          done(reply.data().toObject());
                      else
                          done(std::nullopt);
                  });
}

void InvoiceEditorLoader::issuer(const QString &orgId, std::function<void(const std::optional<QJsonObject> &)> done)
{
    m_service.get(
        QStringLiteral("/api/organizations/") + QString::fromLatin1(QUrl::toPercentEncoding(orgId)), m_context,
        [done = std::move(done)](const core::ServiceReply &reply) {
            if (reply.ok() && reply.data().isObject())
                done(reply.data().toObject());
            else
                done(std::nullopt);
        },
        core::ServiceClient::Scope::Account);
}

void InvoiceEditorLoader::salesOrder(const QString &id, std::function<void(const std::optional<QJsonObject> &)> done)
{
    m_service.get(QStringLiteral("/api/sales-orders/") + QString::fromLatin1(QUrl::toPercentEncoding(id)), m_context,
                  [done = std::move(done)](const core::ServiceReply &reply) {
                      if (reply.ok() && reply.data().isObject())
                          done(reply.data().toObject());
                      else
                          done(std::nullopt);
                  });
}

void InvoiceEditorLoader::latestRate(const QString &currency, const QString &date,
                                     std::function<void(const std::optional<double> &)> done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("from"), currency);
    query.addQueryItem(QStringLiteral("date"), date);
    m_service.get(QStringLiteral("/api/exchange-rates/latest?") + query.toString(QUrl::FullyEncoded), m_context,
                  [done = std::move(done)](const core::ServiceReply &reply) {
                      // The rate is read from `body`, not from `data()`. Only a positive number
                      // counts; anything else gives no rate.
                      const QJsonValue rate = reply.body.value(u"rate");
                      if (reply.ok() && rate.isDouble() && rate.toDouble() > 0)
                          done(rate.toDouble());
                      else
                          done(std::nullopt);
                  });
}

void InvoiceEditorLoader::save(const QString &id, const QJsonObject &payload,
                               std::function<void(const core::ServiceReply &)> done)
{
    // An empty id creates the invoice with POST; otherwise the stored invoice is replaced with
    // PUT.
    if (id.isEmpty())
        m_service.post(QStringLiteral("/api/invoices"), payload, m_context, std::move(done));
    else
        m_service.put(QStringLiteral("/api/invoices/") + QString::fromLatin1(QUrl::toPercentEncoding(id)), payload,
                      m_context, std::move(done));
}

void InvoiceEditorLoader::addCustomerHistory(const QString &customerId, const QJsonObject &entry)
{
    m_service.post(QStringLiteral("/api/customers/") + QString::fromLatin1(QUrl::toPercentEncoding(customerId)) +
                       QStringLiteral("/history"),
                   entry, m_context, ignore);
}

void InvoiceEditorLoader::markSalesOrderInvoiced(const QString &orderId)
{
    // Sets the order's status to "invoiced"; the result is ignored.
    m_service.patch(QStringLiteral("/api/sales-orders/") + QString::fromLatin1(QUrl::toPercentEncoding(orderId)) +
                        QStringLiteral("/status"),
                    QJsonObject{{"status", "invoiced"}}, m_context, ignore);
}

void InvoiceEditorLoader::linkDeliveryNote(const QString &noteId, const QString &invoiceId,
                                           const QString &invoiceNumber)
{
    // Records the invoice's id and number on the delivery note; the result is ignored.
    m_service.patch(QStringLiteral("/api/delivery-notes/") + QString::fromLatin1(QUrl::toPercentEncoding(noteId)) +
                        QStringLiteral("/invoice"),
                    QJsonObject{{"invoiceId", invoiceId}, {"invoiceNumber", invoiceNumber}}, m_context, ignore);
}

} // namespace tamarel::sales
