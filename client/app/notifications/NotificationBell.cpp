/*
 * Shows a bell button with an unread badge and, on click, a floating panel listing the session's
 * notifications. refreshBadge and rebuild both read the session store and run again on each of its
 * changes; rebuild does so only while the panel is open. toggle also rebuilds each time the panel
 * opens. rowFor makes each row; rows that lead somewhere store their path and get this object as
 * event filter, which turns a left click into the opened signal. Mark all and dismiss go through
 * session calls to the service.
 */
#include "app/notifications/NotificationBell.h"

#include "app/notifications/NotificationRules.h"
#include "app/widgets/FloatingPanel.h"
#include "app/widgets/IconButton.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SessionCalls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

constexpr int kPanelWidth = 380;
constexpr int kListHeight = 420;

} // namespace

// The clock gives "now" for the age texts. When none is passed, the current UTC time is used; a
// fixed clock can be injected instead.
NotificationBell::NotificationBell(core::AuthStore &auth, core::ServiceClient &service, QWidget *parent, Clock clock)
    : QWidget(parent)
    , m_auth(auth)
    , m_service(service)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); })
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new IconButton(QStringLiteral("bell"), QString(), this);
    m_button->setProperty("role", QStringLiteral("navIcon"));
    m_button->setProperty("tourKey", QStringLiteral("navbar-notif"));
    m_button->setAccessibleName(tr("Notifications"));
    m_button->setToolTip(tr("Notifications"));
    m_button->setFixedSize(38, 36);
    row->addWidget(m_button);

    m_panel = new FloatingPanel(m_button);
    m_panel->setFixedWidth(kPanelWidth);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(m_panel);
    header->setProperty("role", QStringLiteral("panelHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 12, 12);
    headerRow->setSpacing(8);
    auto *heading = new QLabel(tr("Notifications"), header);
    heading->setProperty("role", QStringLiteral("panelTitle"));
    m_newCount = new QLabel(header);
    m_newCount->setProperty("role", QStringLiteral("pill"));
    m_markAll = new QPushButton(tr("Mark all read"), header);
    m_markAll->setProperty("role", QStringLiteral("textButton"));
    m_markAll->setAccessibleName(m_markAll->text());
    m_markAll->setCursor(Qt::PointingHandCursor);
    headerRow->addWidget(heading);
    headerRow->addWidget(m_newCount);
    headerRow->addStretch();
    headerRow->addWidget(m_markAll);
    column->addWidget(header);

    auto *rule = new QFrame(m_panel);
    rule->setProperty("role", QStringLiteral("hairline"));
    rule->setFixedHeight(1);
    column->addWidget(rule);

    auto *scroll = m_scroll = new QScrollArea(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setProperty("role", QStringLiteral("panelScroll"));
    // No parent here: setWidget hands the list host to the scroll area, which then owns it.
    m_listHost = new QWidget;
    m_listHost->setProperty("role", QStringLiteral("panelBody"));
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(6, 6, 6, 6);
    m_list->setSpacing(2);
    scroll->setWidget(m_listHost);
    column->addWidget(scroll);

    connect(m_button, &QPushButton::clicked, this, &NotificationBell::toggle);
    connect(m_markAll, &QPushButton::clicked, this,
            [this] { core::markAllNotificationsRead(m_auth, m_service, this); });
    connect(&m_auth, &core::AuthStore::changed, this, [this] {
        refreshBadge();
        if (m_panel->isVisible())
            rebuild();
    });
    refreshBadge();
}

void NotificationBell::toggle()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    rebuild();
    m_panel->popUp(FloatingPanel::Edge::Right);
}

void NotificationBell::refreshBadge()
{
    // For example, 3 unread shows "3" and 12 shows "9+"; with none the badge text is empty.
    m_button->setBadge(bellBadge(m_auth.unreadCount()));
    const int unread = m_auth.unreadCount();
    m_button->setAccessibleDescription(unread > 0 ? tr("%1 unread").arg(unread) : QString());
}

void NotificationBell::rebuild()
{
    // Old rows are hidden at once and deleted later, so a row whose dismiss click is still being
    // delivered is not destroyed inside its handler.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const int unread = m_auth.unreadCount();
    m_newCount->setText(tr("%1 new").arg(unread));
    // The count pill and "Mark all read" appear only when something is unread.
    m_newCount->setVisible(unread > 0);
    m_markAll->setVisible(unread > 0);

    const QJsonArray notifications = m_auth.notifications();
    if (notifications.isEmpty()) {
        auto *empty = new QLabel(tr("No notifications yet"), m_listHost);
        empty->setProperty("role", QStringLiteral("muted"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(12, 28, 12, 28);
        m_list->addWidget(empty);
    } else {
        for (const QJsonValue &value : notifications)
            m_list->addWidget(rowFor(value.toObject(), m_listHost));
    }
    // A trailing stretch keeps the rows at the top when they are shorter than the visible area.
    m_list->addStretch();
    m_listHost->adjustSize();
    // The list area is as tall as its rows, up to 420 pixels: 250 pixels of rows gives 250, and
    // 900 gives 420 with a vertical scroll bar.
    m_scroll->setFixedHeight(std::min(kListHeight, m_listHost->sizeHint().height()));
    // Only a rebuild from the store's changed signal finds the panel open and must resize and
    // re-place it.
    if (m_panel->isVisible()) {
        m_panel->adjustSize();
        m_panel->place();
    }
}

QWidget *NotificationBell::rowFor(const QJsonObject &notification, QWidget *parent)
{
    // The active organization's role decides whether a cancel request leads anywhere.
    const QString role = m_auth.activeOrg().value(u"role").toString();
    const auto target = notificationTarget(notification, role);
    const QString title = notification.value(u"title").toString();

    auto *row = new QFrame(parent);
    row->setProperty("role", QStringLiteral("notificationRow"));
    // A notification without a "read" field counts as unread.
    row->setProperty("unread", !notification.value(u"read").toBool());
    row->setProperty("opens", bool(target));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setAccessibleName(title);
    if (target) {
        row->setCursor(Qt::PointingHandCursor);
        // The path is stored on the row itself. The event filter, installed only on rows that lead
        // somewhere, reads it back on click.
        row->setProperty("target", target->path);
        row->installEventFilter(this);
    }
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(10, 10, 6, 10);
    line->setSpacing(10);

    auto *dot = new QFrame(row);
    dot->setProperty("role", QStringLiteral("toneDot"));
    dot->setProperty("tone", notificationTone(notification));
    dot->setFixedSize(10, 10);
    auto *dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 4, 0, 0);
    dotColumn->addWidget(dot);
    dotColumn->addStretch();
    line->addLayout(dotColumn);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *titleLabel = new QLabel(title, row);
    titleLabel->setProperty("role", QStringLiteral("notificationTitle"));
    // Titles and messages are shown as plain text, so markup in them is not interpreted.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    auto *message = new QLabel(notification.value(u"message").toString(), row);
    message->setProperty("role", QStringLiteral("notificationMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(10);
    // The age is computed once per rebuild and does not count up while the panel stays open.
    auto *age = new QLabel(notificationAge(notification.value(u"createdAt").toString(), m_clock()), row);
    age->setProperty("role", QStringLiteral("notificationAge"));
    meta->addWidget(age);
    if (target) {
        auto *hint = new QLabel(target->hint, row);
        hint->setProperty("role", QStringLiteral("notificationHint"));
        meta->addWidget(hint);
    }
    meta->addStretch();
    texts->addWidget(titleLabel);
    texts->addWidget(message);
    texts->addLayout(meta);
    line->addLayout(texts, 1);

    auto *dismiss = new IconButton(QStringLiteral("close"), QString(), row);
    dismiss->setProperty("role", QStringLiteral("rowDismiss"));
    dismiss->setAccessibleName(QStringLiteral("×"));
    dismiss->setToolTip(tr("Dismiss"));
    dismiss->setIconSize(QSize(14, 14));
    dismiss->setFixedSize(24, 24);
    auto *dismissColumn = new QVBoxLayout;
    dismissColumn->addWidget(dismiss);
    dismissColumn->addStretch();
    line->addLayout(dismissColumn);
    const QString id = notification.value(u"_id").toString();
    connect(dismiss, &QPushButton::clicked, this,
            [this, id] { core::removeNotification(m_auth, m_service, id, this); });
    return row;
}

// A left-button release on a row with a target hides the panel, emits opened with the path and
// consumes the event; every other event passes on as usual.
bool NotificationBell::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QString path = watched->property("target").toString();
        if (!path.isEmpty()) {
            m_panel->hide();
            Q_EMIT opened(path);
            return true;
        }
    }
    return false;
}

} // namespace tamarel::app
