#pragma once

#include <QWidget>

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

// "/Sales/Customers": receivables header, search, status pills, sorting, the
// paged list, import and export.
class CustomersScreen : public QWidget {
    Q_OBJECT
public:
    CustomersScreen(app::ClientContext &context, const app::RouteMatch &match);
    explicit CustomersScreen(app::ClientContext &context, QWidget *parent = nullptr);

    CustomerListModel *model() const { return m_model; }

private:
    void refresh();
    void fillRows();
    void fillSuggestions();
    void fillPager();
    void exportCustomers();

    CustomerListModel *m_model;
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
