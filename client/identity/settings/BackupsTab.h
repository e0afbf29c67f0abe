#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::kit {
class Dialog;
}

namespace tamarel::identity {

class BackupsTabModel;

// The backups tab: the slots of this organization, back up now, download and
// restore after the organization's name is typed.
class BackupsTab : public QWidget {
    Q_OBJECT
public:
    explicit BackupsTab(BackupsTabModel &model, QWidget *parent = nullptr);

private:
    void refresh();
    void fillTable();
    void buildRestoreDialog();

    BackupsTabModel &m_model;
    QLabel *m_managersOnly = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_rotation = nullptr;
    QPushButton *m_run = nullptr;
    QLabel *m_state = nullptr;
    QWidget *m_tableBox = nullptr;
    QGridLayout *m_table = nullptr;
    kit::Dialog *m_restore = nullptr;
    QLabel *m_restoreMessage = nullptr;
    QLineEdit *m_typedName = nullptr;
    QPushButton *m_restoreCancel = nullptr;
    QPushButton *m_restoreConfirm = nullptr;
};

} // namespace tamarel::identity
