#pragma once

#include <QSet>
#include <QString>

class QApplication;

namespace tamarel::app {

class MainWindow;

// The roles ("role" properties) that the entry screens (sign-in, sign-up, password
// reset, invitation) and the window's own chrome (loading text, error panel, toasts,
// update banner and prompt) give their widgets.
const QSet<QString> &entryScreenRoles();

// Whether a location opens one of the entry screens.
bool isEntryScreen(const QString &location);

// The application's style sheet. Qt parses the sheet and tries every rule on every
// widget it styles, so while only entry screens have been shown the application
// carries just the rules their roles can match, and the first screen is drawn
// sooner. The whole sheet is set when the first other screen is routed to, before
// that screen is built, and stays.
class AppStyle {
public:
    explicit AppStyle(QApplication &application);

    // The palette's whole sheet (at start and on a change of theme).
    void setSheet(const QString &sheet);
    // Called with every location the window routes to.
    void follow(const QString &location);
    // Follows every location `window` routes to.
    void track(MainWindow &window);
    bool isWhole() const { return m_whole; }

private:
    void apply();

    QApplication &m_application;
    QString m_sheet;
    bool m_whole = false;
};

} // namespace tamarel::app
