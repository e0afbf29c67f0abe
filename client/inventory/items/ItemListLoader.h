#pragma once

#include "inventory/items/ItemListAnswer.h"

#include <QJsonArray>
#include <QList>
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
//   items.load([](bool ok) { … });   // items.rows(), loading(), error()
//
// The answer is read once into compact rows; `items()` gives the whole records,
// parsed when first asked for, to the screens that read every field.
// A failure keeps the reply's `message` (else "Data item failed..."), shows it
// as an error notice and reaches the caller as `ok == false`.
class ItemListLoader : public QObject {
    Q_OBJECT
public:
    explicit ItemListLoader(core::ServiceClient &service, QObject *parent = nullptr);

    void load(std::function<void(bool ok)> done = {});

    const QList<ItemRow> &rows() const { return m_rows; }
    const QJsonArray &items() const;
    bool loading() const { return m_loading; }
    const QString &error() const { return m_error; }

Q_SIGNALS:
    void changed();

private:
    core::ServiceClient &m_service;
    QList<ItemRow> m_rows;
    mutable QJsonArray m_items;
    mutable bool m_itemsRead = true;
    bool m_loading = false;
    QString m_error;
};

} // namespace tamarel::inventory
