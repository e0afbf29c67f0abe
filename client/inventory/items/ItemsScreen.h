#pragma once

#include <QList>
#include <QWidget>

class QLabel;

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

namespace tamarel::inventory {

class ItemCatalogueModel;
class ItemDetailDrawer;
class ItemListTable;

// "/Items/Items" ("Inventory"): stock figures, search, status tabs, the paged
// item table, import and export; a row opens the item's drawer, Escape closes
// it and reads the catalogue again. "?id=" in the address opens that item's
// drawer, on the first visit and on every later one.
class ItemsScreen : public QWidget {
    Q_OBJECT
public:
    ItemsScreen(app::ClientContext &context, const app::RouteMatch &match);
    explicit ItemsScreen(app::ClientContext &context, QWidget *parent = nullptr);

    ItemCatalogueModel *model() const { return m_model; }
    ItemDetailDrawer *detail() const { return m_detail; }

private:
    void refresh();
    void exportItems();

    ItemCatalogueModel *m_model;
    ItemListTable *m_rows;
    kit::ListPage *m_page;
    ItemDetailDrawer *m_detail;
    core::csv::CsvImportModel *m_importModel;
    core::csv::CsvImportModal *m_import = nullptr;
    QList<kit::FigureCard *> m_figures;
    QLabel *m_header;
    QString m_asked; // the item the address asked for, until it has been read
};

} // namespace tamarel::inventory
