#pragma once

#include "app/sidebar/SidebarModel.h"

#include <QFrame>
#include <QHash>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tamarel::core {
class AuthStore;
}

namespace tamarel::app {

class IconButton;

// Draws the sidebar model: the brand, the entries with the one expanded
// group, and the user block. 220 pixels wide, or 60 in icon mode.
class Sidebar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 220;
    static constexpr int kIconWidth = 60;

    Sidebar(SidebarModel &model, core::AuthStore &auth, QWidget *parent = nullptr);

    // Icon mode follows the model's collapsed state, except in the phone-size
    // drawer, which is always wide.
    void setDrawer(bool drawer);
    bool iconMode() const;

    // The button of an entry or link by its label, for the tour and tests.
    IconButton *entryButton(const QString &entryKey) const { return m_entryButtons.value(entryKey); }
    IconButton *linkButton(const QString &target) const { return m_linkButtons.value(target.toLower()); }

Q_SIGNALS:
    void navigateRequested(const QString &target);

private:
    void rebuild();
    void refresh();
    void refreshUser();
    void clickEntry(const SidebarEntry &entry);

    SidebarModel &m_model;
    core::AuthStore &m_auth;
    bool m_drawer = false;
    QWidget *m_brandText;
    QVBoxLayout *m_entriesColumn;
    QScrollArea *m_scroll;
    QFrame *m_userBlock;
    QLabel *m_avatar;
    QLabel *m_userId;
    QLabel *m_company;
    QString m_builtKeys;
    QHash<QString, IconButton *> m_entryButtons;
    QHash<QString, IconButton *> m_linkButtons; // by lower-cased target
    QHash<QString, QWidget *> m_groupBodies;
};

} // namespace tamarel::app
