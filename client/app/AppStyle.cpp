/*
 * Keeps the application's style sheet cut down to the rules that entry-screen and window-chrome
 * roles can match, until the window routes to some other screen; from then on it sets the whole
 * sheet and keeps it. setSheet stores the full sheet and follow watches routed locations. Both end
 * in apply, which picks either the whole sheet or the role subset from the single flag m_whole.
 * track ties follow to the window's routed signal, so the switch happens as each location is
 * announced.
 */
#include "app/AppStyle.h"

#include "app/MainWindow.h"
#include "app/Routes.h"
#include "core/theme/StyleSheetSubset.h"

#include <QApplication>

namespace tamarel::app {

const QSet<QString> &entryScreenRoles()
{
    // The set is built on the first call and shared by every later call. A role that an entry
    // screen or the chrome uses but that is left out here loses its rules until the whole sheet is
    // set.
    static const QSet<QString> roles{
        // Entry screens.
        QStringLiteral("authCard"), QStringLiteral("authPage"), QStringLiteral("authTitle"),
        QStringLiteral("brandCaption"), QStringLiteral("brandChip"), QStringLiteral("brandFigure"),
        QStringLiteral("brandFoot"), QStringLiteral("brandHeading"), QStringLiteral("brandLine"),
        QStringLiteral("brandName"), QStringLiteral("brandPanel"), QStringLiteral("brandProduct"),
        QStringLiteral("brandTagline"), QStringLiteral("code"), QStringLiteral("factValue"),
        QStringLiteral("fieldLabel"), QStringLiteral("heading"), QStringLiteral("hint"), QStringLiteral("inlineToggle"),
        QStringLiteral("inset"), QStringLiteral("muted"), QStringLiteral("notice"), QStringLiteral("orgBadge"),
        QStringLiteral("pageScroll"), QStringLiteral("passwordField"), QStringLiteral("plain"),
        QStringLiteral("primary"), QStringLiteral("rule"), QStringLiteral("successMark"), QStringLiteral("textLink"),
        // The window's chrome, over any screen: the unsaved-changes prompt among it.
        QStringLiteral("backdrop"), QStringLiteral("danger"), QStringLiteral("dialog"), QStringLiteral("dialogMessage"),
        QStringLiteral("dialogTitle"), QStringLiteral("banner"), QStringLiteral("card"), QStringLiteral("icon"),
        QStringLiteral("link"), QStringLiteral("notesBox"), QStringLiteral("title"), QStringLiteral("toast"),
        QStringLiteral("toastClose"), QStringLiteral("toastLabel"), QStringLiteral("toastMessage")};
    return roles;
}

bool isEntryScreen(const QString &location)
{
    static const QSet<QString> patterns{QStringLiteral("/"), QStringLiteral("/Signup"),
                                        QStringLiteral("/forgot-password"), QStringLiteral("/invitations/accept")};
    // A location that no route resolves to is never an entry screen, so following it switches to
    // the whole sheet.
    const auto resolved = resolveRoute(location);
    return resolved && patterns.contains(resolved->route->pattern);
}

AppStyle::AppStyle(QApplication &application)
    : m_application(application)
{
}

void AppStyle::setSheet(const QString &sheet)
{
    m_sheet = sheet;
    apply();
}

void AppStyle::follow(const QString &location)
{
    // Once whole, the sheet never goes back to the subset. Entry-screen locations seen before that
    // change nothing: "/" then "/Signup" keep the subset, and "/Home" switches.
    if (m_whole || isEntryScreen(location))
        return;
    m_whole = true;
    apply();
}

void AppStyle::track(MainWindow &window)
{
    // The window is the connection's context, so the connection ends with the window. The lambda
    // captures this, so this AppStyle must stay alive for as long as the window can emit routed.
    QObject::connect(&window, &MainWindow::routed, &window, [this](const QString &location) { follow(location); });
}

void AppStyle::apply()
{
    // Runs after every change to either input, so the subset is cut again from the current sheet,
    // for example after a theme change while sign-in is still shown.
    m_application.setStyleSheet(m_whole ? m_sheet : core::styleSheetForRoles(m_sheet, entryScreenRoles()));
}

} // namespace tamarel::app
