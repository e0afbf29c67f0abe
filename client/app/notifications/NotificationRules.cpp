/*
 * Helpers that turn notification data into what the bell shows: badge text, relative age, a tone
 * name for the dot, and an optional click target.
 */
#include "app/notifications/NotificationRules.h"

#include <QUrl>

namespace tamarel::app {

// Zero or less gives no badge, 1 to 9 gives the number, and anything above that gives "9+".
QString bellBadge(int unreadCount)
{
    if (unreadCount <= 0)
        return {};
    return unreadCount > 9 ? QStringLiteral("9+") : QString::number(unreadCount);
}

QString notificationAge(const QString &createdAt, const QDateTime &now)
{
    const QDateTime created = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    // An unparsable time reads as "0s ago", and a time after now is clamped to zero. With integer
    // division, 5400 seconds gives "1h ago" and 90000 gives "1d ago".
    const qint64 seconds = created.isValid() ? std::max<qint64>(0, created.secsTo(now)) : 0;
    if (seconds < 60)
        return QStringLiteral("%1s ago").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    return QStringLiteral("%1d ago").arg(seconds / 86400);
}

QString notificationTone(const QJsonObject &notification)
{
    const QString type = notification.value(u"type").toString();
    // An approval result becomes "approval_rejected" when its metadata result is "rejected", and
    // otherwise stays "approval_result". Other types are kept only if they are listed; the rest
    // become "neutral".
    if (type == QLatin1String("approval_result"))
        return notification.value(u"metadata").toObject().value(u"result").toString() == QLatin1String("rejected")
                   ? QStringLiteral("approval_rejected")
                   : type;
    static const QStringList known{QStringLiteral("invite"),          QStringLiteral("accepted"),
                                   QStringLiteral("role_changed"),    QStringLiteral("removed"),
                                   QStringLiteral("cancel_request"),  QStringLiteral("approval_request"),
                                   QStringLiteral("enquiry_followup")};
    return known.contains(type) ? type : QStringLiteral("neutral");
}

std::optional<NotificationTarget> notificationTarget(const QJsonObject &notification, const QString &activeRole)
{
    const QString type = notification.value(u"type").toString();
    const QJsonObject metadata = notification.value(u"metadata").toObject();
    const auto withId = [](const QString &path, const QJsonValue &id) {
        // Numeric ids print with up to 15 significant digits, so 42 gives "/Approvals?id=42". Text
        // ids are percent-encoded, and an empty id leaves the bare path.
        const QString value = id.isDouble() ? QString::number(id.toDouble(), 'g', 15) : id.toString();
        return value.isEmpty() ? path
                               : path + QStringLiteral("?id=") + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    if (type == QLatin1String("cancel_request")) {
        // Cancel requests lead to Outbound only when the active role is exactly "owner" or
        // "admin"; this comparison is case-sensitive.
        if (activeRole != QLatin1String("owner") && activeRole != QLatin1String("admin"))
            return std::nullopt;
        return NotificationTarget{QStringLiteral("Click to review in Outbound →"), QStringLiteral("/Sales/Outbound")};
    }
    if (type == QLatin1String("approval_request") || type == QLatin1String("approval_result")) {
        // The order id is used when it is a non-empty string or a number; otherwise the approval
        // id is used.
        const QJsonValue id = metadata.value(u"orderId").toString().isEmpty() && !metadata.value(u"orderId").isDouble()
                                  ? metadata.value(u"approvalId")
                                  : metadata.value(u"orderId");
        return NotificationTarget{QStringLiteral("Click to review in Approvals →"),
                                  withId(QStringLiteral("/Approvals"), id)};
    }
    if (type == QLatin1String("enquiry_followup"))
        return NotificationTarget{QStringLiteral("Click to open Enquiries →"),
                                  withId(QStringLiteral("/Sales/Enquiries"), metadata.value(u"enquiryId"))};
    return std::nullopt;
}

} // namespace tamarel::app
