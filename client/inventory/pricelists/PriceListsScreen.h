/*
 * Declares the price-list screen and its reusable details dialog. The screen owns the model, the
 * table adapter and the page as Qt children, and makes the details dialog only on the first row
 * click, hence its null default.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::kit {
class Dialog;
class ListPage;
} // namespace tamarel::kit

namespace tamarel::inventory {

class PriceListsModel;
class RecordTable;

// A price list's details: its facts, its overrides and "Delete".
class PriceListDetails : public QObject {
    Q_OBJECT
public:
    PriceListDetails(PriceListsModel &model, QWidget *owner);

    void open(const QJsonObject &list);
    kit::Dialog *dialog() const { return m_dialog; }

private:
    PriceListsModel &m_model;
    kit::Dialog *m_dialog;
    QVBoxLayout *m_content;
    QPushButton *m_delete;
    // Id of the list on show, read by Edit, by Delete and by the busy check on each model change.
    QString m_id;
};

// "/Items/price-lists" ("Price Lists").
class PriceListsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PriceListsScreen(app::ClientContext &context, QWidget *parent = nullptr);

    PriceListsModel *model() const { return m_model; }

private:
    void refresh();

    PriceListsModel *m_model;
    RecordTable *m_rows;
    kit::ListPage *m_page;
    QList<QPushButton *> m_cards;
    PriceListDetails *m_details = nullptr;
};

} // namespace tamarel::inventory
