/*
 * Converts dates between QDate values, "YYYY-MM-DD" text and display text. Every displayed date
 * uses one fixed English locale, so month names do not follow the system language.
 */
#include "core/date/Dates.h"

#include <QLocale>

namespace tamarel::core {

namespace {

// A function-local static, built once on first use and shared by both formatDate overloads and by
// formatMonth.
const QLocale &dateLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedArabEmirates);
    return locale;
}

} // namespace

QString today()
{
    return isoDate(QDate::currentDate());
}

QString calendarDate(const QDateTime &instant, const QTimeZone &zone)
{
    return isoDate(instant.toTimeZone(zone).date());
}

QString isoDate(QDate date)
{
    return date.toString(Qt::ISODate);
}

QDate parseIsoDate(QStringView text)
{
    // Exactly ten characters is taken as a bare date such as "2025-03-05". Anything else is tried
    // as an ISO date-time and reduced to its local day.
    if (text.size() == 10)
        return QDate::fromString(text.toString(), Qt::ISODate);
    // A date-time with a zone names an instant; the user's day is the local one.
    const QDateTime instant = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (instant.isValid())
        return instant.toLocalTime().date();
    return {};
}

QString formatDate(const QString &isoText)
{
    const QDate date = parseIsoDate(isoText);
    return date.isValid() ? formatDate(date) : isoText;
}

QString formatDate(QDate date)
{
    return dateLocale().toString(date, QStringLiteral("dd MMM yyyy"));
}

QString formatMonth(QDate date)
{
    return dateLocale().toString(date, QStringLiteral("MMM yyyy"));
}

} // namespace tamarel::core
