#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::inventory {

// The item catalogue, shared by the item screens and every document form.
//
//   ItemListLoader items(context.service);
//   items.load([](bool ok) { … });   // items.items(), loading(), error()
//
// A failure keeps the reply's `message` (else "Data item failed..."), shows it
// as an error notice and reaches the caller as `ok == false`.
class ItemListLoader : public QObject {
    Q_OBJECT
public:
    explicit ItemListLoader(core::ServiceClient &service, QObject *parent = nullptr);

    void load(std::function<void(bool ok)> done = {});

    const QJsonArray &items() const { return m_items; }
    bool loading() const { return m_loading; }
    const QString &error() const { return m_error; }

Q_SIGNALS:
    void changed();

private:
    core::ServiceClient &m_service;
    QJsonArray m_items;
    bool m_loading = false;
    QString m_error;
};

} // namespace tamarel::inventory
