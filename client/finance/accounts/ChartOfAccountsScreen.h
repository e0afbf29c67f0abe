#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class CustomSelect;
}
namespace tamarel::kit {
class ListPage;
}

namespace tamarel::finance {

class AccountDetailsDialog;
class AccountLedgerDialog;
class AccountLedgerModel;
class AccountsTable;
class ChartOfAccountsModel;
class SeedDialog;

// "/Finance/Accounts": type cards, search and type filter, the paged accounts
// with their actions; details, ledger and seeding in dialogs.
class ChartOfAccountsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChartOfAccountsScreen(app::ClientContext &context, QWidget *parent = nullptr);

    ChartOfAccountsModel *model() const { return m_model; }
    AccountDetailsDialog *details() const { return m_details; }

protected:
    // A narrow window leaves out the sub-type column, so that names keep their room.
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fillActions();

    ChartOfAccountsModel *m_model;
    AccountLedgerModel *m_ledgerModel;
    AccountsTable *m_rows;
    kit::ListPage *m_page;
    QList<QPushButton *> m_cards;
    QPushButton *m_seed;
    core::CustomSelect *m_type;
    AccountDetailsDialog *m_details = nullptr;
    AccountLedgerDialog *m_ledger = nullptr;
    SeedDialog *m_seedDialog = nullptr;
};

} // namespace tamarel::finance
