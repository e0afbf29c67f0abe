#pragma once

#include "core/service/ServiceReply.h"
#include "inventory/items/ItemListLoader.h"
#include "sales/customers/CustomerListLoader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <optional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::sales {

// The invoice editor's service calls. Loads fail quietly to an empty value;
// saves hand back the whole reply.
class InvoiceEditorLoader {
public:
    InvoiceEditorLoader(core::ServiceClient &service, QObject *context);

    void previewNumber(std::function<void(const QString &number)> done);
    void catalogue(std::function<void(const QList<inventory::ItemRow> &items)> done);
    // The shared customer list, once loaded (empty when the load failed).
    void customers(std::function<void(const QJsonArray &customers)> done);
    void customer(const QString &id, std::function<void(const std::optional<QJsonObject> &record)> done);
    // The organization record (`name`, `address`, `trn`): the issuer the service prints.
    void issuer(const QString &orgId, std::function<void(const std::optional<QJsonObject> &organization)> done);
    void salesOrder(const QString &id, std::function<void(const std::optional<QJsonObject> &order)> done);
    // Units of base currency per one unit of `currency` on `date`; nullopt when the
    // service has none, answers nothing usable, or fails.
    void latestRate(const QString &currency, const QString &date,
                    std::function<void(const std::optional<double> &rate)> done);

    // Creates, or updates the draft `id` when given.
    void save(const QString &id, const QJsonObject &payload, std::function<void(const core::ServiceReply &)> done);
    // The calls after issuing; their outcome is not awaited.
    void addCustomerHistory(const QString &customerId, const QJsonObject &entry);
    void markSalesOrderInvoiced(const QString &orderId);
    void linkDeliveryNote(const QString &noteId, const QString &invoiceId, const QString &invoiceNumber);

private:
    core::ServiceClient &m_service;
    QObject *m_context;
    CustomerListLoader m_customerList;
    inventory::ItemListLoader m_items;
};

} // namespace tamarel::sales
