#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tamarel::app {

// The bell's count: nothing at 0, "9+" above 9.
QString bellBadge(int unreadCount);

// "{s}s ago", "{m}m ago", "{h}h ago" or "{d}d ago", whole units rounded down.
QString notificationAge(const QString &createdAt, const QDateTime &now);

// The colour group of a notification, a style key: its type for the known
// ones ("approval_rejected" for a rejected approval result), else "neutral".
QString notificationTone(const QJsonObject &notification);

struct NotificationTarget {
    QString hint; // "Click to review in Approvals →"
    QString path;
};

// Where a click on the notification goes, for the user's role in the active
// organization; nothing when the row opens nothing.
std::optional<NotificationTarget> notificationTarget(const QJsonObject &notification, const QString &activeRole);

} // namespace tamarel::app
