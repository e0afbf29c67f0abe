#pragma once

#include <QFrame>

class QLabel;

namespace tamarel::app {

struct ClientContext;
class IconButton;
class NotificationBell;
class OrgSwitcher;
class SearchBox;
class SearchModel;
class UserMenu;

// The bar across the top of the signed-in frame, left to right: menu button,
// breadcrumb and title, search, theme switch, organization switcher, bell,
// tour button and user menu.
class NavBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 60;

    NavBar(ClientContext &context, SearchModel &search, QWidget *parent = nullptr);

    void setLocation(const QString &location);
    // At most 768 pixels: no breadcrumb, search, organization name, tour
    // button, user text or dividers; at most 420 also no theme switch and
    // no organization switcher.
    void fitWidth(int windowWidth);

    IconButton *menuButton() const { return m_menu; }
    IconButton *themeButton() const { return m_theme; }
    IconButton *tourButton() const { return m_tour; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *parentLabel() const { return m_parent; }
    SearchBox *searchBox() const { return m_search; }
    NotificationBell *bell() const { return m_bell; }
    OrgSwitcher *orgSwitcher() const { return m_orgs; }
    UserMenu *userMenu() const { return m_user; }

Q_SIGNALS:
    void menuClicked();
    void tourRequested();

protected:
    // Between the phone sizes and a wide window the bar gives up, in turn, the
    // user's name, the organization's name, the tour button and the breadcrumb,
    // so that no control is drawn over another.
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshTheme();
    void fitParts();

    IconButton *m_menu;
    QLabel *m_parent;
    QLabel *m_title;
    QWidget *m_crumbs;
    SearchBox *m_search;
    IconButton *m_theme;
    OrgSwitcher *m_orgs;
    NotificationBell *m_bell;
    IconButton *m_tour;
    UserMenu *m_user;
    QList<QWidget *> m_dividers;
    bool m_phone = false;
    bool m_narrow = false;
};

} // namespace tamarel::app
