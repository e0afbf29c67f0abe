/*
 * Builds the fixed-height bar above the content: menu button, breadcrumb and page title, search
 * box, theme toggle, organization switcher, notification bell, tour button and user menu. Clicks
 * on the menu and tour buttons are passed to the owner as the menuClicked and tourRequested
 * signals, while search results and notifications navigate straight through the navigator.
 * setLocation sets the title from the route, and fitWidth and resizes call fitParts, which hides
 * parts by window-width thresholds and then gives up more in a fixed order until the layout's
 * minimum width fits.
 */
#include "app/navbar/NavBar.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/navbar/OrgSwitcher.h"
#include "app/navbar/PageTitles.h"
#include "app/navbar/UserMenu.h"
#include "app/notifications/NotificationBell.h"
#include "app/search/SearchBox.h"
#include "app/widgets/IconButton.h"
#include "core/controls/ElidingLabel.h"
#include "core/theme/ThemeStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <functional>

namespace tamarel::app {
namespace {

// Each icon button is 38 by 36 pixels and uses its name as both tooltip and accessible name.
IconButton *navIcon(const QString &icon, const QString &name, QWidget *parent)
{
    auto *button = new IconButton(icon, QString(), parent);
    button->setProperty("role", QStringLiteral("navIcon"));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setFixedSize(38, 36);
    return button;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty("role", QStringLiteral("navDivider"));
    line->setFixedSize(1, 24);
    return line;
}

} // namespace

NavBar::NavBar(ClientContext &context, SearchModel &search, QWidget *parent)
    : QFrame(parent)
{
    setProperty("role", QStringLiteral("navbar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 16, 0);
    row->setSpacing(6);

    m_menu = navIcon(QStringLiteral("menu"), tr("Toggle sidebar"), this);
    row->addWidget(m_menu);
    row->addSpacing(4);

    m_crumbs = new QWidget(this);
    auto *crumbs = new QHBoxLayout(m_crumbs);
    crumbs->setContentsMargins(0, 0, 0, 0);
    crumbs->setSpacing(6);
    m_parent = new QLabel(m_crumbs);
    m_parent->setProperty("role", QStringLiteral("crumbParent"));
    crumbs->addWidget(m_parent);
    row->addWidget(m_crumbs);
    m_title = new core::ElidingLabel(this);
    m_title->setProperty("role", QStringLiteral("pageTitle"));
    row->addWidget(m_title);
    row->addStretch(1);

    m_search = new SearchBox(search, this);
    m_search->setMinimumWidth(180);
    m_search->setMaximumWidth(300);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_search, 4);
    row->addSpacing(6);
    m_dividers << divider(this);
    row->addWidget(m_dividers.last());
    row->addSpacing(2);

    // The starting icon and empty name are replaced by refreshTheme at the end of the constructor.
    m_theme = navIcon(QStringLiteral("sun"), QString(), this);
    m_theme->setProperty("tourKey", QStringLiteral("navbar-theme"));
    row->addWidget(m_theme);
    m_orgs = new OrgSwitcher(context, this);
    row->addWidget(m_orgs);
    m_bell = new NotificationBell(context.auth, context.service, this);
    row->addWidget(m_bell);
    m_tour = navIcon(QStringLiteral("help"), tr("Start guided tour"), this);
    m_tour->setProperty("tourKey", QStringLiteral("tour-help"));
    row->addWidget(m_tour);
    row->addSpacing(2);
    m_dividers << divider(this);
    row->addWidget(m_dividers.last());
    row->addSpacing(4);
    m_user = new UserMenu(context, this);
    row->addWidget(m_user);

    connect(m_menu, &QPushButton::clicked, this, &NavBar::menuClicked);
    connect(m_tour, &QPushButton::clicked, this, &NavBar::tourRequested);
    connect(m_theme, &QPushButton::clicked, this, [] { core::themeStore().toggleTheme(); });
    // A theme change made anywhere updates this button's icon and tooltip.
    connect(&core::themeStore(), &core::ThemeStore::changed, this, &NavBar::refreshTheme);
    Navigator &navigator = context.navigator;
    // The search box and the bell share one handler that navigates to the path they emit.
    const auto go = [&navigator](const QString &path) { navigator.navigate(path); };
    connect(m_search, &SearchBox::opened, this, go);
    connect(m_bell, &NotificationBell::opened, this, go);
    refreshTheme();
}

void NavBar::setLocation(const QString &location)
{
    const PageTitle page = pageTitleOf(location);
    m_title->setText(page.title);
    // Long titles keep most of their words before the search box gives way.
    m_title->ensurePolished();
    // Example: a title whose size hint is 320 pixels gets a minimum of 200 and may elide down to
    // it, while a 150-pixel title keeps its full width.
    m_title->setMinimumWidth(std::min(m_title->sizeHint().width(), 200));
    // A parent title shows as "Parent /", and the label hides when there is none.
    m_parent->setText(page.parent.isEmpty() ? QString() : page.parent + QStringLiteral(" /"));
    m_parent->setVisible(!page.parent.isEmpty());
}

void NavBar::fitWidth(int windowWidth)
{
    // Example: a 500-pixel window is phone size but not narrow, so the theme button and
    // organization switcher stay visible.
    m_phone = windowWidth <= 768;
    m_narrow = windowWidth <= 420;
    fitParts();
}

void NavBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The give-up steps compare against the bar's own width, so a resize runs them again.
    fitParts();
}

void NavBar::fitParts()
{
    m_crumbs->setVisible(!m_phone);
    m_search->setVisible(!m_phone);
    m_orgs->setNameShown(!m_phone);
    m_tour->setVisible(!m_phone);
    m_user->setTextShown(!m_phone);
    for (QWidget *line : std::as_const(m_dividers))
        line->setVisible(!m_phone);
    m_theme->setVisible(!m_narrow);
    m_orgs->setVisible(!m_narrow);
    // Parts are given up in this order: user text, organization name, tour button, breadcrumb.
    const std::function<void()> givenUp[]{
        [this] { m_user->setTextShown(false); },
        [this] { m_orgs->setNameShown(false); },
        [this] { m_tour->setVisible(false); },
        [this] { m_crumbs->setVisible(false); },
    };
    for (const auto &giveUp : givenUp) {
        // The layout is activated before each check so its minimum width reflects the last step;
        // once it fits, nothing more is hidden, and after all four steps nothing further is tried.
        layout()->activate();
        if (layout()->minimumSize().width() <= width())
            return;
        giveUp();
    }
}

void NavBar::refreshTheme()
{
    // The icon shows the mode the button switches to: a sun in dark mode, a moon in light mode.
    const bool dark = core::themeStore().isDark();
    const QString title = dark ? tr("Switch to Light mode") : tr("Switch to Dark mode");
    m_theme->setIconName(dark ? QStringLiteral("sun") : QStringLiteral("moon"));
    m_theme->setToolTip(title);
    m_theme->setAccessibleName(title);
}

} // namespace tamarel::app
