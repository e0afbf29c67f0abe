#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::finance {

// One account's posted lines with the running balance, as the service gives them.
class AccountLedgerModel : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Loading, Failed, Ready };

    explicit AccountLedgerModel(core::ServiceClient &service, QObject *parent = nullptr);

    void open(const QJsonObject &account);
    const QJsonObject &account() const { return m_account; }
    State state() const { return m_state; }
    double balance() const { return m_balance; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    // "AED 1,234.50"
    QString balanceText() const;

Q_SIGNALS:
    void changed();

private:
    core::ServiceClient &m_service;
    QJsonObject m_account;
    State m_state = State::Idle;
    double m_balance = 0;
    QList<QJsonObject> m_rows;
    int m_generation = 0;
};

// Ledger amounts: at least two decimals, more when the service sends them.
QString ledgerAmount(double amount);

} // namespace tamarel::finance
