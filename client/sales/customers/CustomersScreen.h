#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QHBoxLayout;
class QFrame;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app
namespace tamarel::core::csv {
class CsvImportModel;
class CsvImportModal;
} // namespace tamarel::core::csv
namespace tamarel::core {
class CustomSelect;
}

namespace tamarel::sales {

class CustomerListModel;
class CustomerWorkspace;
class CustomerWorkspaceModel;

// "/Sales/Customers": receivables header, search, status pills, sorting, the
// paged list, import and export; the chosen customer's workspace beside the
// list, or in its place on a narrow window.
class CustomersScreen : public QWidget {
    Q_OBJECT
public:
    CustomersScreen(app::ClientContext &context, const app::RouteMatch &match);
    explicit CustomersScreen(app::ClientContext &context, QWidget *parent = nullptr);

    CustomerListModel *model() const { return m_model; }
    CustomerWorkspaceModel *workspace() const { return m_workspaceModel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openWorkspace(const QJsonObject &customer);
    void arrange();
    void refresh();
    void fillRows();
    void fillSuggestions();
    void fillPager();
    void exportCustomers();

    CustomerListModel *m_model;
    CustomerWorkspaceModel *m_workspaceModel;
    QWidget *m_listPane;
    QWidget *m_workspacePane;
    CustomerWorkspace *m_workspace;
    QString m_shownCustomer;
    bool m_compact = false;
    QBoxLayout *m_heading;
    QBoxLayout *m_filters;
    core::csv::CsvImportModel *m_importModel;
    core::csv::CsvImportModal *m_import;
    QLabel *m_total;
    QLabel *m_average;
    QLineEdit *m_search;
    QFrame *m_suggestions;
    QVBoxLayout *m_suggestionList;
    QHBoxLayout *m_pills;
    core::CustomSelect *m_sort;
    QPushButton *m_direction;
    QPushButton *m_export;
    QLabel *m_state;
    QVBoxLayout *m_rows;
    QLabel *m_footer;
    QHBoxLayout *m_pages;
    core::CustomSelect *m_pageSize;
};

} // namespace tamarel::sales
