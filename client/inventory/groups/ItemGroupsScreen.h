/*
 * Declares the item groups screen and the dialog it uses to create or edit a group. The screen
 * owns an ItemGroupsModel, shows it in a RecordTable inside a kit::ListPage with a row of card
 * buttons, and hands the same model by reference to a GroupDialog. The dialog wraps a kit::Dialog
 * holding text inputs for name, description and prefix and selects for parent, colour and status.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class CustomSelect;
}
namespace tamarel::kit {
class Dialog;
class ListPage;
} // namespace tamarel::kit

namespace tamarel::inventory {

class ItemGroupsModel;
class RecordTable;

// "New Group" / "Edit Group". Until the prefix is typed by hand it follows
// the name.
class GroupDialog : public QObject {
    Q_OBJECT
public:
    GroupDialog(ItemGroupsModel &model, QWidget *owner);

    void open(const QJsonObject &group);
    kit::Dialog *dialog() const { return m_dialog; }

private:
    void refresh();

    // Held by reference, so the model must outlive the dialog.
    ItemGroupsModel &m_model;
    kit::Dialog *m_dialog;
    QString m_id;
    // Starts false for each dialog, so the prefix follows the name until this is set.
    bool m_prefixTyped = false;
    QLineEdit *m_name;
    QLineEdit *m_description;
    QLineEdit *m_prefix;
    QLabel *m_prefixHint;
    core::CustomSelect *m_parent;
    core::CustomSelect *m_colour;
    core::CustomSelect *m_status;
    QPushButton *m_save;
};

// "/Items/item-groups" ("Item Groups").
class ItemGroupsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ItemGroupsScreen(app::ClientContext &context, QWidget *parent = nullptr);

    ItemGroupsModel *model() const { return m_model; }
    GroupDialog *dialog();

private:
    void refresh();
    void fillActions();
    void askDelete(const QJsonObject &group);

    ItemGroupsModel *m_model;
    RecordTable *m_rows;
    kit::ListPage *m_page;
    QList<QPushButton *> m_cards;
    // Null until dialog() supplies one; dialog() is the only way callers reach it.
    GroupDialog *m_dialog = nullptr;
};

} // namespace tamarel::inventory
