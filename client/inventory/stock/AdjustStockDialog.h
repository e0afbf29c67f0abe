#pragma once

#include <QJsonObject>
#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::kit {
class Dialog;
}

namespace tamarel::inventory {

class AdjustStockModel;

// "Adjust Stock": the catalogue's quick correction, opened by "Stock in" and
// "Stock out" of the item detail. A refusal stays in the dialog, in words,
// with the figure worked out again from the new stock.
class AdjustStockDialog : public QObject {
    Q_OBJECT
public:
    AdjustStockDialog(AdjustStockModel &model, QWidget *owner);

    void open(const QJsonObject &item);
    kit::Dialog *dialog() const { return m_dialog; }

private:
    void refresh();

    AdjustStockModel &m_model;
    kit::Dialog *m_dialog;
    QLabel *m_heading;
    QLineEdit *m_input;
    QLabel *m_change;
    QLabel *m_problem;
    QPushButton *m_save;
};

} // namespace tamarel::inventory
