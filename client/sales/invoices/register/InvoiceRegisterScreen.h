/*
 * Declares the invoice register screen. It owns its register model, invoice actions and detail
 * model by value, and holds the client context by reference. The screen's child widgets are kept
 * as raw pointers, which stay null until they are assigned. model() and loading() let outside code
 * read the list state and whether a load is running. reload() and openInvoice(id) are the public
 * ways to start a load or show one invoice's detail.
 */
#pragma once

#include "sales/invoices/register/InvoiceActions.h"
#include "sales/invoices/register/InvoiceDetailModel.h"
#include "sales/invoices/register/InvoiceRegisterModel.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class CustomSelect;
class Permissions;
class RealtimeSubscription;
} // namespace tamarel::core
namespace tamarel::kit {
class FigureCard;
class ListPage;
class SelectionBar;
} // namespace tamarel::kit

namespace tamarel::sales {

class InvoiceDetailPanel;
class InvoiceTable;

// "/Sales/Invoices": key figures, search, status pills, sorting, the table
// with pages of 200, selection with export and bulk send, and the detail
// drawer over the right side.
class InvoiceRegisterScreen : public QWidget {
    Q_OBJECT
public:
    // The context is kept as a reference in m_context and is never copied, so it must outlive the
    // screen.
    explicit InvoiceRegisterScreen(app::ClientContext &context, QWidget *parent = nullptr);
    ~InvoiceRegisterScreen() override;

    // This is a mutable reference to the owned model, so callers change the same state the screen
    // shows.
    InvoiceRegisterModel &model() { return m_model; }
    bool loading() const { return m_loading; }
    void reload();
    void openInvoice(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void refreshFigures();
    void refreshPills();
    void refreshTable();
    void exportRows(const QList<const InvoiceRow *> &rows);
    void sendSelected();
    void closeDetail();
    void runAction(DetailAction action);
    void retryMail(const QString &mailId);

    app::ClientContext &m_context;
    // These are held by value and are built in declaration order: the register model first, then
    // the actions, then the detail model.
    InvoiceRegisterModel m_model;
    InvoiceActions m_actions;
    InvoiceDetailModel m_detailModel;
    core::Permissions *m_permissions;
    core::RealtimeSubscription *m_realtime;
    bool m_loading = false;
    QString m_openAfterLoad;

    // These stay null until they are assigned, so no code may use them before that.
    kit::ListPage *m_page = nullptr;
    QList<kit::FigureCard *> m_figures;
    QPushButton *m_export = nullptr;
    QLineEdit *m_search = nullptr;
    core::CustomSelect *m_sort = nullptr;
    kit::SelectionBar *m_selection = nullptr;
    QPushButton *m_selectionExport = nullptr;
    InvoiceTable *m_table = nullptr;
    InvoiceDetailPanel *m_detail = nullptr;
};

} // namespace tamarel::sales
