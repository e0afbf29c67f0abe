#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QStackedWidget;

namespace tamarel::core {
class Permissions;
class RealtimeSubscription;
class ToastHost;
} // namespace tamarel::core

namespace tamarel::app {

struct ClientContext;
class KeyboardShortcuts;
class NavBar;
class RouteHost;
class SearchModel;
class ShortcutPanel;
class Sidebar;
class SidebarModel;
class TourOverlay;
class TourStore;

// The signed-in frame. On opening it loads notifications and organizations
// (showing "Loading..." while no organization is active), subscribes to
// realtime notifications, and then shows either the no-organization screen or
// the frame: sidebar, navigation bar and the content of the current route.
class MainLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPhoneWidth = 768;

    MainLayout(ClientContext &context, const QString &location, QWidget *parent = nullptr);
    ~MainLayout() override;

    enum class Page { Loading, NoOrganization, Frame };
    Page page() const;

    // The frame's parts; null until the frame is shown.
    Sidebar *sidebar() const { return m_sidebar; }
    SidebarModel *sidebarModel() const { return m_sidebarModel; }
    NavBar *navBar() const { return m_navBar; }
    RouteHost *content() const { return m_content; }
    ShortcutPanel *shortcutPanel() const { return m_shortcutPanel; }
    TourStore *tours() const { return m_tours; }
    QWidget *currentPage() const;

    bool phoneSize() const { return m_phone; }
    bool drawerOpen() const { return m_drawerOpen; }
    QWidget *drawerBackdrop() const { return m_backdrop; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void moved(const QString &location);
    void decide();
    void buildFrame();
    void refreshSidebarEntries();
    void openFromSidebar(const QString &target);
    void toggleMenu();
    void setDrawerOpen(bool open);
    void fitWidth();
    void placeToasts();

    ClientContext &m_context;
    QString m_location;
    bool m_organizationsLoaded = false;
    QStackedWidget *m_pages;
    QWidget *m_loading;
    QWidget *m_noOrganization = nullptr;
    QWidget *m_frame = nullptr;
    Sidebar *m_sidebar = nullptr;
    SidebarModel *m_sidebarModel = nullptr;
    NavBar *m_navBar = nullptr;
    RouteHost *m_content = nullptr;
    SearchModel *m_search = nullptr;
    core::Permissions *m_permissions = nullptr;
    ShortcutPanel *m_shortcutPanel = nullptr;
    KeyboardShortcuts *m_shortcuts = nullptr;
    TourStore *m_tours = nullptr;
    TourOverlay *m_tourOverlay = nullptr;
    QWidget *m_backdrop = nullptr;
    core::RealtimeSubscription *m_realtime;
    QPointer<core::ToastHost> m_toasts;
    bool m_phone = false;
    bool m_drawerOpen = false;
};

} // namespace tamarel::app
