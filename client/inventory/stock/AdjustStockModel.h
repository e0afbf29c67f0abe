#pragma once

#include <QJsonObject>
#include <QObject>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::inventory {

// The catalogue's quick correction ("Adjust Stock"): the user types the new
// on-hand quantity and the difference is sent with the figure it was worked
// out from. When stock moved meanwhile the service refuses (409); the dialog
// then says so and shows the new figure, so the user corrects from it.
class AdjustStockModel : public QObject {
    Q_OBJECT
public:
    explicit AdjustStockModel(core::ServiceClient &service, QObject *parent = nullptr);

    void open(const QJsonObject &item);
    const QJsonObject &item() const { return m_item; }
    // "{name} · Current: {q}".
    QString heading() const;
    double current() const;

    const QString &input() const { return m_input; }
    void setInput(const QString &text);
    // "+5 units will be added", "3 units will be removed"; empty when the
    // input is not a new figure.
    QString changeText() const;
    bool canSave() const;
    bool saving() const { return m_saving; }
    // What went wrong with the last save: the stock-moved notice or the
    // service's refusal; empty otherwise.
    const QString &problem() const { return m_problem; }
    void save();

Q_SIGNALS:
    void changed();
    // The correction is stored (or there was nothing to correct): the dialog
    // closes; `quantity` is the item's new figure.
    void finished(double quantity);

private:
    // The input in thousandths; false when it is not a number of at most three
    // decimals, or negative.
    bool inputUnits(qint64 &units) const;
    qint64 currentUnits() const;
    void reloadItem();

    core::ServiceClient &m_service;
    QJsonObject m_item;
    QString m_input;
    QString m_problem;
    bool m_saving = false;
};

} // namespace tamarel::inventory
