#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tamarel::core {

// Dates travel and sit in forms as "YYYY-MM-DD" text and are shown as
// "05 Mar 2025". A calendar day is always the user's local day: a document
// made at 01:00 in Dubai is dated that day, not the UTC day before.

// Today's local calendar date, "YYYY-MM-DD". The one source of "today".
QString today();

// The calendar date of `instant` in `zone`, "YYYY-MM-DD".
QString calendarDate(const QDateTime &instant, const QTimeZone &zone);

QString isoDate(QDate date);

// "2025-03-05" (or a longer ISO date-time, taken as its local day); invalid
// when the text holds no date.
QDate parseIsoDate(QStringView text);

// "05 Mar 2025"; text that holds no date is returned as it is.
QString formatDate(const QString &isoText);
QString formatDate(QDate date);

// Month headings: "Mar 2025".
QString formatMonth(QDate date);

} // namespace tamarel::core
