#pragma once

#include <QJsonObject>
#include <QObject>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::kit {
class DataTable;
class Dialog;
class StateBox;
} // namespace tamarel::kit

namespace tamarel::finance {

class AccountLedgerModel;
class ChartOfAccountsModel;
class LedgerRowsTable;

// "Account Details": the account's facts, " Ledger", "Edit" and, unless it is
// a system account, "Delete".
class AccountDetailsDialog : public QObject {
    Q_OBJECT
public:
    AccountDetailsDialog(ChartOfAccountsModel &chart, QWidget *owner);

    void open(const QJsonObject &account);
    void close();
    kit::Dialog *dialog() const { return m_dialog; }

Q_SIGNALS:
    void ledgerRequested(const QJsonObject &account);

private:
    void refreshDelete();

    ChartOfAccountsModel &m_chart;
    kit::Dialog *m_dialog;
    QVBoxLayout *m_content;
    QPushButton *m_ledger;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QJsonObject m_account;
};

// "Account Ledger": the account's posted lines and its closing balance.
class AccountLedgerDialog : public QObject {
    Q_OBJECT
public:
    AccountLedgerDialog(AccountLedgerModel &ledger, QWidget *owner);

    void open(const QJsonObject &account);
    kit::Dialog *dialog() const { return m_dialog; }

private:
    void refresh();

    AccountLedgerModel &m_ledger;
    kit::Dialog *m_dialog;
    QLabel *m_account;
    kit::StateBox *m_state;
    QLabel *m_caption;
    QLabel *m_balance;
    kit::DataTable *m_table;
    LedgerRowsTable *m_rows;
};

// "Seed Default Chart of Accounts": what seeding adds, "Cancel" and "Seed Accounts".
class SeedDialog : public QObject {
    Q_OBJECT
public:
    SeedDialog(ChartOfAccountsModel &chart, QWidget *owner);

    void open();
    kit::Dialog *dialog() const { return m_dialog; }

private:
    kit::Dialog *m_dialog;
};

} // namespace tamarel::finance
