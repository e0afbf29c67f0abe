#pragma once

#include <QWidget>

class QLabel;

namespace tamarel::app {

struct ClientContext;
class FloatingPanel;
class IconButton;

// Ends the session from the user menu: the permission cache and the session
// are cleared and the program starts afresh at "/".
void signOut(ClientContext &context);

// The user chip of the navigation bar and its menu: Profile, Settings, Sign out.
class UserMenu : public QWidget {
    Q_OBJECT
public:
    explicit UserMenu(ClientContext &context, QWidget *parent = nullptr);

    IconButton *button() const { return m_button; }
    FloatingPanel *panel() const { return m_panel; }
    void setTextShown(bool shown);
    void toggle();

private:
    void refresh();

    ClientContext &m_context;
    IconButton *m_button;
    QLabel *m_avatar;
    QLabel *m_name;
    QLabel *m_company;
    QWidget *m_texts;
    FloatingPanel *m_panel;
    QLabel *m_panelAvatar;
    QLabel *m_panelName;
    QLabel *m_panelCompany;
};

} // namespace tamarel::app
