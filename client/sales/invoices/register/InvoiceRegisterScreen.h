#pragma once

#include "sales/invoices/register/InvoiceActions.h"
#include "sales/invoices/register/InvoiceDetailModel.h"
#include "sales/invoices/register/InvoiceRegisterModel.h"

#include <QWidget>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class CustomSelect;
class Permissions;
class RealtimeSubscription;
} // namespace tamarel::core
namespace tamarel::kit {
class PillStrip;
} // namespace tamarel::kit

namespace tamarel::sales {

class InvoiceDetailPanel;
class InvoiceTable;

// "/Sales/Invoices": key figures, search, status pills, sorting, the table
// with pages of 200, selection with export and bulk send, and the detail panel.
class InvoiceRegisterScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceRegisterScreen(app::ClientContext &context, QWidget *parent = nullptr);
    ~InvoiceRegisterScreen() override;

    InvoiceRegisterModel &model() { return m_model; }
    bool loading() const { return m_loading; }
    void reload();
    void openInvoice(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void refreshFigures();
    void refreshPills();
    void refreshTable();
    void refreshPager();
    void exportRows(const QList<const InvoiceRow *> &rows);
    void sendSelected();
    void closeDetail();
    void runAction(DetailAction action);
    void retryMail(const QString &mailId);

    app::ClientContext &m_context;
    InvoiceRegisterModel m_model;
    InvoiceActions m_actions;
    InvoiceDetailModel m_detailModel;
    core::Permissions *m_permissions;
    core::RealtimeSubscription *m_realtime;
    bool m_loading = false;
    QString m_openAfterLoad;

    QGridLayout *m_figureGrid = nullptr;
    QList<QFrame *> m_figureCards;
    QList<QLabel *> m_figureValues;
    QList<QLabel *> m_figureNotes;
    QPushButton *m_export = nullptr;
    QLineEdit *m_search = nullptr;
    core::CustomSelect *m_sort = nullptr;
    kit::PillStrip *m_pills = nullptr;
    QFrame *m_selectionBar = nullptr;
    QLabel *m_selectionCount = nullptr;
    QPushButton *m_selectionExport = nullptr;
    InvoiceTable *m_table = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_summary = nullptr;
    QHBoxLayout *m_pager = nullptr;
    InvoiceDetailPanel *m_detail = nullptr;
};

} // namespace tamarel::sales
