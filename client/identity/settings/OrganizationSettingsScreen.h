/*
 * Declares the organization settings screen widget. It owns pointers to three models (organization
 * settings, members and the settings tab) and hands them out as references. It also holds the
 * widgets it switches between: a stacked widget with loading, no-access and frame pages, plus the
 * name and count labels, a tab bar and a stacked widget of tab pages.
 */
#pragma once

#include "identity/settings/OrganizationSettingsModel.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabBar;

namespace tamarel::app {
struct RouteMatch;
}

namespace tamarel::identity {

class MembersModel;
class SettingsTabModel;

// "/organizations/:id/settings": the frame with its tabs, or the notice for
// users without Settings access.
class OrganizationSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // The route table builds it from the matched location.
    OrganizationSettingsScreen(app::ClientContext &context, const app::RouteMatch &match);
    // Builds the screen straight from a location string, with no route match needed; an Ask can be
    // passed along with it.
    OrganizationSettingsScreen(app::ClientContext &context, const QString &location,
                               OrganizationSettingsModel::Ask ask = {}, QWidget *parent = nullptr);

    // Each accessor dereferences its pointer, so it relies on the constructor having set that
    // pointer.
    OrganizationSettingsModel &model() { return *m_model; }
    MembersModel &members() { return *m_members; }
    SettingsTabModel &settingsTab() { return *m_settingsTab; }
    QTabBar *tabBar() const { return m_tabs; }

private:
    QWidget *buildFrame();
    QWidget *buildNoAccess();
    void refresh();

    OrganizationSettingsModel *m_model;
    MembersModel *m_members;
    SettingsTabModel *m_settingsTab;
    QStackedWidget *m_states;
    QWidget *m_loading;
    QWidget *m_noAccess;
    QWidget *m_frame;
    QLabel *m_name;
    QLabel *m_counts;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
};

} // namespace tamarel::identity
