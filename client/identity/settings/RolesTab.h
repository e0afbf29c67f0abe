/*
 * Declares the permissions tab view. It holds a reference to its RolesTabModel and pointers to the
 * widgets refresh updates, and refresh calls the two private fill methods to rebuild the chips and
 * the access matrix.
 */
#pragma once

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamarel::identity {

class RolesTabModel;

// The permissions tab: the roles panel and each role's module access.
class RolesTab : public QWidget {
    Q_OBJECT
public:
    explicit RolesTab(RolesTabModel &model, QWidget *parent = nullptr);

private:
    void refresh();
    void fillRoles();
    void fillAccess();

    // A reference, not owned: the model must outlive this tab.
    RolesTabModel &m_model;
    QHBoxLayout *m_chips = nullptr;
    QLineEdit *m_newRole = nullptr;
    QPushButton *m_addRole = nullptr;
    QHBoxLayout *m_roleTabs = nullptr;
    QWidget *m_templates = nullptr;
    QVBoxLayout *m_matrix = nullptr;
    QCheckBox *m_settingsAccess = nullptr;
    QLabel *m_ownerOnly = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace tamarel::identity
