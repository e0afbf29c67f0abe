#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app
namespace tamarel::core::csv {
class CsvImportModel;
class CsvImportModal;
} // namespace tamarel::core::csv

namespace tamarel::inventory {

class ItemCatalogueModel;

// "/Items/Items" ("Inventory"): stock figures, search, status tabs and the item rows.
class ItemsScreen : public QWidget {
    Q_OBJECT
public:
    ItemsScreen(app::ClientContext &context, const app::RouteMatch &match);
    explicit ItemsScreen(app::ClientContext &context, QWidget *parent = nullptr);

    ItemCatalogueModel *model() const { return m_model; }

private:
    void refresh();

    ItemCatalogueModel *m_model;
    core::csv::CsvImportModel *m_importModel;
    core::csv::CsvImportModal *m_import = nullptr;
    QLabel *m_header;
    QHBoxLayout *m_figures;
    QHBoxLayout *m_tabs;
    QLabel *m_state;
    QVBoxLayout *m_rows;
    QLabel *m_footer;
};

} // namespace tamarel::inventory
