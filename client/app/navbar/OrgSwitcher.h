/*
 * Declares the navigation bar's organization chip and its drop-down panel, whose rows are rebuilt
 * from the session store each time the panel opens or the store changes while it is open.
 */
#pragma once

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tamarel::app {

struct ClientContext;
class FloatingPanel;
class IconButton;

// The organization switcher of the navigation bar and its panel.
class OrgSwitcher : public QWidget {
    Q_OBJECT
public:
    explicit OrgSwitcher(ClientContext &context, QWidget *parent = nullptr);

    IconButton *button() const { return m_button; }
    FloatingPanel *panel() const { return m_panel; }
    void setNameShown(bool shown);
    void toggle();

private:
    void refresh();
    void rebuild();

    ClientContext &m_context;
    IconButton *m_button;
    QLabel *m_avatar;
    QLabel *m_name;
    FloatingPanel *m_panel;
    QVBoxLayout *m_rows;
    bool m_nameShown = true;
    // Set once the organization list has been requested, so toggle asks for it at most once.
    bool m_loadedOnce = false;
};

} // namespace tamarel::app
