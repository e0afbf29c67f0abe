#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamarel::core {
class AuthStore;
class ServiceClient;
} // namespace tamarel::core

namespace tamarel::app {

class FloatingPanel;
class IconButton;

// The bell with the unread count and its panel of notifications: mark all
// read, dismiss one, and open what a notification is about.
class NotificationBell : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    NotificationBell(core::AuthStore &auth, core::ServiceClient &service, QWidget *parent = nullptr, Clock clock = {});

    IconButton *button() const { return m_button; }
    FloatingPanel *panel() const { return m_panel; }
    QPushButton *markAllButton() const { return m_markAll; }

    void toggle();

Q_SIGNALS:
    void opened(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshBadge();
    void rebuild();
    QWidget *rowFor(const QJsonObject &notification, QWidget *parent);

    core::AuthStore &m_auth;
    core::ServiceClient &m_service;
    Clock m_clock;
    IconButton *m_button;
    FloatingPanel *m_panel;
    QLabel *m_newCount;
    QPushButton *m_markAll;
    QVBoxLayout *m_list;
    QWidget *m_listHost;
    QScrollArea *m_scroll;
};

} // namespace tamarel::app
