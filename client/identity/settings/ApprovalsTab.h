#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::identity {

class ApprovalsTabModel;

// The "approvals" tab: the modules by group on the left, the chosen module's
// workflow on the right, and "Save Workflows".
class ApprovalsTab : public QWidget {
    Q_OBJECT
public:
    explicit ApprovalsTab(ApprovalsTabModel &model, QWidget *parent = nullptr);

private:
    void refresh();
    void fillModules();
    void fillEditor();
    void fillTrigger(QVBoxLayout *column, bool editable);
    void fillChain(QVBoxLayout *column, bool editable);

    ApprovalsTabModel &m_model;
    QLabel *m_active;
    QVBoxLayout *m_modules;
    QVBoxLayout *m_editor;
    QPushButton *m_save;
    // A value being typed is kept as it is: the editor is not rebuilt under it.
    bool m_typing = false;
};

} // namespace tamarel::identity
