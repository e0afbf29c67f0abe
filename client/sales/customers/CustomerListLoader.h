#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::sales {

// The organization's customers, shared by every screen that picks one.
//
//   CustomerListLoader customers(context.service);
//   connect(&customers, &CustomerListLoader::changed, …);
//   customers.ensureLoaded();            // first use: one call, later: nothing
//   customers.records(), loading(), error()
//
// A failed load keeps an empty list and the error text (the service's message,
// else "Failed to fetch customers") and is passed on through failed().
class CustomerListLoader : public QObject {
    Q_OBJECT
public:
    explicit CustomerListLoader(core::ServiceClient &service, QObject *parent = nullptr);

    // Loads once; later calls do nothing (use reload() after a change).
    void ensureLoaded();
    void reload();

    const QJsonArray &records() const { return m_records; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    const QString &error() const { return m_error; }
    // The record with this `_id`, or an empty object.
    QJsonObject find(const QString &id) const;

Q_SIGNALS:
    void changed();
    void failed(const QString &error);

private:
    core::ServiceClient &m_service;
    QJsonArray m_records;
    bool m_loading = false;
    bool m_loaded = false;
    QString m_error;
};

} // namespace tamarel::sales
