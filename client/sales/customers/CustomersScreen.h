#pragma once

#include <QWidget>

class QFrame;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app
namespace tamarel::core::csv {
class CsvImportModel;
class CsvImportModal;
} // namespace tamarel::core::csv
namespace tamarel::kit {
class FigureCard;
class ListPage;
} // namespace tamarel::kit

namespace tamarel::sales {

class CustomerListModel;
class CustomerListTable;
class CustomerWorkspace;
class CustomerWorkspaceModel;

// "/Sales/Customers": receivables figure, search with suggestions, status
// pills, sorting, the paged table, import and export; the chosen customer's
// workspace beside the list, or in its place on a narrow window. "?id=" in the
// address opens that customer's workspace, on the first visit and on every later one.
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
    void arrange();
    void refresh();
    void fillSuggestions();
    void exportCustomers();

    CustomerListModel *m_model;
    CustomerWorkspaceModel *m_workspaceModel;
    CustomerListTable *m_rows;
    kit::ListPage *m_page;
    CustomerWorkspace *m_workspace;
    core::csv::CsvImportModel *m_importModel;
    core::csv::CsvImportModal *m_import = nullptr;
    kit::FigureCard *m_total;
    QLineEdit *m_search;
    QFrame *m_suggestions;
    QVBoxLayout *m_suggestionList;
    QPushButton *m_direction;
    QPushButton *m_export;
};

} // namespace tamarel::sales
