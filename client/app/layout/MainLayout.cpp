/*
 * Runs the signed-in window: a stacked widget shows a loading label, the no-organization screen or
 * the frame, and decide() picks which from whether an organization is active and whether the
 * organization list has arrived. The constructor starts the notification and organization loads,
 * subscribes to realtime messages and watches the navigator, then calls decide() once. The frame
 * (sidebar, navigation bar, routed content, drawer backdrop, shortcuts and tours) is built only
 * when decide() first reaches it and is reused after that. Navigator moves reach moved(), and
 * width changes go through fitWidth() and placeToasts().
 */
#include "app/layout/MainLayout.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/RouteHost.h"
#include "app/Routes.h"
#include "app/layout/NoOrganizationScreen.h"
#include "app/navbar/NavBar.h"
#include "app/routes/SignInGuard.h"
#include "app/search/SearchModel.h"
#include "app/shortcuts/ShortcutPanel.h"
#include "app/shortcuts/Shortcuts.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SidebarModel.h"
#include "app/tour/TourOverlay.h"
#include "app/tour/TourStore.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "core/notify/ToastHost.h"
#include "core/permissions/Permissions.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SessionCalls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

// The dimmed cover behind the phone-size drawer; a click on it closes the drawer.
class Backdrop : public QWidget {
public:
    // The click callback is stored here and runs on every press; the backdrop stays hidden until
    // setDrawerOpen opens the drawer at phone size.
    Backdrop(QWidget *parent, std::function<void()> clicked)
        : QWidget(parent)
        , m_clicked(std::move(clicked))
    {
        setProperty("role", QStringLiteral("backdrop"));
        // Without this attribute a plain QWidget does not paint the background its style sheet
        // gives it.
        setAttribute(Qt::WA_StyledBackground);
        hide();
    }

protected:
    // A press with any mouse button runs the callback, and the event is not passed on.
    void mousePressEvent(QMouseEvent *) override { m_clicked(); }

private:
    std::function<void()> m_clicked;
};

// A missing or non-array value gives an empty list, so a successful reply without "results" counts
// as no hits and not as a failure.
QJsonArray listOrEmpty(const QJsonValue &value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

} // namespace

MainLayout::MainLayout(ClientContext &context, const QString &location, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_location(location)
    , m_pages(new QStackedWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);

    // The loading label is the first page, so the stack shows it until decide() picks another one.
    auto *loading = new QLabel(tr("Loading..."), m_pages);
    loading->setAlignment(Qt::AlignCenter);
    loading->setProperty("role", QStringLiteral("muted"));
    loading->setAccessibleName(loading->text());
    m_loading = loading;
    m_pages->addWidget(m_loading);

    core::AuthStore &auth = m_context.auth;
    core::ServiceClient &service = m_context.service;
    core::loadNotifications(auth, service, this);
    // Only the organization load gates the page: once it finishes, decide() may leave the loading
    // page even when no organization is active.
    core::loadOrganizations(auth, service, this, [this] {
        m_organizationsLoaded = true;
        decide();
    });

    m_realtime = new core::RealtimeSubscription(
        auth, service.baseUrl(), {},
        [this, &auth](const QJsonObject &message) {
            // The type and the active organization are read again for each message, so a change of
            // organization applies to the next message.
            const QString type = message.value(u"type").toString();
            const QString active = auth.activeOrg().value(u"_id").toString();
            // Roles or one's own role changed: the sidebar and every screen follow the new rules.
            if (type == QLatin1String(core::PermissionCache::kRolesUpdated) && !active.isEmpty()) {
                m_context.permissions.refresh(active, this, [](const core::PermissionRecord &) {});
                return;
            }
            // Messages other than role updates and notifications are ignored.
            if (type != QLatin1String("notification"))
                return;
            const QJsonObject payload = message.value(u"payload").toObject();
            // Notifications are dropped when no organization is active or when they belong to a
            // different organization.
            if (active.isEmpty() || payload.value(u"orgId").toString() != active)
                return;
            auth.addNotification(payload);
            // A notification that one's own role changed also reloads the permissions of the
            // active organization.
            if (payload.value(u"type").toString() == QLatin1String(core::PermissionCache::kRoleChanged))
                m_context.permissions.refresh(active, this, [](const core::PermissionRecord &) {});
        },
        this);

    m_context.navigator.watch(this, [this](const QString &moved) { this->moved(moved); });
    // When an organization is already active, this first call builds the frame at once, without
    // waiting for the loads.
    decide();
}

MainLayout::~MainLayout()
{
    // The offset goes back to 0 so the toasts stop leaving room for a navigation bar that is gone;
    // the QPointer is null if the host was destroyed first.
    if (m_toasts)
        m_toasts->setTopOffset(0);
}

MainLayout::Page MainLayout::page() const
{
    // Any current widget that is neither the frame nor the no-organization screen counts as
    // Loading.
    QWidget *current = m_pages->currentWidget();
    if (current == m_frame && m_frame)
        return Page::Frame;
    if (current == m_noOrganization && m_noOrganization)
        return Page::NoOrganization;
    return Page::Loading;
}

QWidget *MainLayout::currentPage() const
{
    return m_pages->currentWidget();
}

// Case by case: no active organization and the list not loaded yet shows Loading; none active and
// an empty loaded list shows the no-organization screen; otherwise, including no active
// organization with a non-empty list, the frame is shown.
void MainLayout::decide()
{
    const core::AuthStore &auth = m_context.auth;
    const bool active = !auth.activeOrg().isEmpty();
    if (!active && !m_organizationsLoaded) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    if (!active && auth.organizations().isEmpty()) {
        // The no-organization screen is built once and reused on later calls.
        if (!m_noOrganization) {
            m_noOrganization = new NoOrganizationScreen(m_context, m_pages);
            m_pages->addWidget(m_noOrganization);
        }
        m_pages->setCurrentWidget(m_noOrganization);
        return;
    }
    if (!m_frame)
        buildFrame();
    m_pages->setCurrentWidget(m_frame);
    placeToasts();
}

// The permissions object and the sidebar model must exist before the sidebar and before
// refreshSidebarEntries at the end, and fitWidth runs last so that the current width picks the
// phone or wide arrangement.
void MainLayout::buildFrame()
{
    m_frame = new QWidget(m_pages);
    m_frame->setProperty("role", QStringLiteral("frame"));
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_permissions = new core::Permissions(m_context.permissions, m_context.auth, this);
    m_sidebarModel = new SidebarModel(this);
    m_sidebarModel->setPath(m_location);
    m_sidebar = new Sidebar(*m_sidebarModel, m_context.auth, m_frame);
    row->addWidget(m_sidebar);

    auto *main = new QWidget(m_frame);
    main->setProperty("role", QStringLiteral("frameMain"));
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    core::ServiceClient &service = m_context.service;
    // The query is percent-encoded, so spaces or "&" cannot break the query string; a failed reply
    // hands nullopt to the search model and a successful one hands the results array.
    m_search = new SearchModel(
        [this, &service](const QString &query, std::function<void(std::optional<QJsonArray>)> done) {
            service.get(QStringLiteral("/api/search?q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)), this,
                        [done = std::move(done)](const core::ServiceReply &reply) {
                            if (!reply.ok()) {
                                done(std::nullopt);
                                return;
                            }
                            done(listOrEmpty(reply.body.value(u"results")));
                        });
        },
        [this](int ms, std::function<void()> fire) { QTimer::singleShot(ms, this, std::move(fire)); }, this);
    m_navBar = new NavBar(m_context, *m_search, main);
    m_navBar->setLocation(m_location);
    column->addWidget(m_navBar);

    ClientContext &context = m_context;
    // The content host gets the current location, a factory that builds content through
    // createContent and contentKeyOf as its key function; stretch 1 gives it all the height below
    // the navigation bar.
    m_content = new RouteHost(
        m_location,
        [&context](const QString &location, QWidget *parent) { return createContent(context, location, parent); },
        contentKeyOf, main);
    m_content->setProperty("role", QStringLiteral("content"));
    column->addWidget(m_content, 1);
    row->addWidget(main, 1);
    m_pages->addWidget(m_frame);

    // The backdrop, shortcut panel and tour overlay are children of the frame but not in its row
    // layout, so they can float over it.
    m_backdrop = new Backdrop(m_frame, [this] { setDrawerOpen(false); });
    m_shortcutPanel = new ShortcutPanel(m_frame);
    m_shortcuts = new KeyboardShortcuts(m_frame, [&context](const QString &path) { context.navigator.navigate(path); });
    connect(m_shortcuts, &KeyboardShortcuts::togglePanel, m_shortcutPanel, &ShortcutPanel::toggle);
    connect(m_shortcuts, &KeyboardShortcuts::closePanel, m_shortcutPanel, &QWidget::hide);
    m_tours = new TourStore(m_context.persistent, this);
    m_tourOverlay = new TourOverlay(*m_tours, m_frame);

    connect(m_permissions, &core::Permissions::changed, this, &MainLayout::refreshSidebarEntries);
    connect(m_sidebar, &Sidebar::navigateRequested, this, &MainLayout::openFromSidebar);
    connect(m_navBar, &NavBar::menuClicked, this, &MainLayout::toggleMenu);
    connect(m_navBar, &NavBar::tourRequested, this, [this] {
        setDrawerOpen(false);
        m_tours->start(QStringLiteral("welcome"));
    });
    // The entries are filled now, from the permissions as they stand.
    refreshSidebarEntries();
    fitWidth();
}

void MainLayout::refreshSidebarEntries()
{
    // The lambda holds a reference to the permissions, which stays valid for the length of this
    // call.
    const core::Permissions &permissions = *m_permissions;
    m_sidebarModel->setEntries(
        visibleSidebarEntries({[&permissions](QStringView module) { return permissions.canAny(module); },
                               permissions.role(), permissions.canSettings(), m_context.auth.currentOrgId()}));
}

void MainLayout::moved(const QString &location)
{
    // Locations with an empty content key do not belong to the main layout and are ignored.
    if (contentKeyOf(location).isEmpty())
        return;
    if (!admitSignedIn(m_context))
        return;
    // The location is kept even before the frame exists, so that buildFrame starts from it.
    m_location = location;
    if (!m_frame)
        return;
    m_sidebarModel->setPath(location);
    m_navBar->setLocation(location);
    m_content->show(location);
    // Once the new page is laid out, toasts still up move clear of its buttons.
    QTimer::singleShot(0, this, &MainLayout::placeToasts);
}

void MainLayout::openFromSidebar(const QString &target)
{
    Navigator &navigator = m_context.navigator;
    // Navigation goes through the unsaved-changes guard; on phone the drawer closes whether or not
    // the navigation goes ahead.
    core::unsavedChanges().attempt([&navigator, target] { navigator.navigate(target); });
    if (m_phone)
        setDrawerOpen(false);
}

void MainLayout::toggleMenu()
{
    // At phone size the menu button opens or closes the drawer; wider, it collapses or expands the
    // sidebar in place.
    if (m_phone)
        setDrawerOpen(!m_drawerOpen);
    else
        m_sidebarModel->setCollapsed(!m_sidebarModel->collapsed());
}

void MainLayout::setDrawerOpen(bool open)
{
    // The flag can only be true at phone size, and it is set even before the frame exists, in
    // which case nothing else happens.
    m_drawerOpen = open && m_phone;
    if (!m_sidebar)
        return;
    if (!m_phone) {
        m_backdrop->hide();
        return;
    }
    // The backdrop covers the whole frame, and the sidebar sits at its left at the wide width and
    // full frame height; both are raised when opened so they lie above the content.
    m_backdrop->setGeometry(m_frame->rect());
    m_backdrop->setVisible(m_drawerOpen);
    m_sidebar->setGeometry(0, 0, Sidebar::kWideWidth, m_frame->height());
    m_sidebar->setVisible(m_drawerOpen);
    if (m_drawerOpen) {
        m_backdrop->raise();
        m_sidebar->raise();
    }
}

void MainLayout::fitWidth()
{
    if (!m_frame)
        return;
    // Example: a width of 768 counts as phone and 769 as wide.
    const bool phone = width() <= kPhoneWidth;
    // The navigation bar refits on every call, not only when the phone size flips.
    m_navBar->fitWidth(width());
    if (phone != m_phone) {
        m_phone = phone;
        auto *row = static_cast<QHBoxLayout *>(m_frame->layout());
        // In phone size the sidebar leaves the row and becomes a drawer over the content.
        if (phone) {
            // The sidebar leaves the row or goes back at index 0, and every crossing closes the
            // drawer.
            row->removeWidget(m_sidebar);
        } else {
            row->insertWidget(0, m_sidebar);
            // The sidebar may still be hidden from drawer mode, so it is shown again when it
            // rejoins the row.
            m_sidebar->show();
        }
        m_sidebar->setDrawer(phone);
        m_drawerOpen = false;
    }
    // Called every time, so an open drawer follows the new frame size.
    setDrawerOpen(m_drawerOpen);
}

void MainLayout::placeToasts()
{
    if (!m_toasts)
        m_toasts = window()->findChild<core::ToastHost *>();
    if (m_toasts && m_navBar && m_navBar->isVisible())
        m_toasts->setTopOffset(m_navBar->mapTo(window(), QPoint(0, m_navBar->height())).y());
}

void MainLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitWidth();
    placeToasts();
}

void MainLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitWidth();
    placeToasts();
}

} // namespace tamarel::app
