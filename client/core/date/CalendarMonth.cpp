/*
 * Month headings, weekday column labels and the horizontal placement of a date field's calendar
 * popup.
 */
#include "core/date/CalendarMonth.h"

#include <QLocale>

namespace tamarel::core {

QString CalendarMonth::heading() const
{
    return QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(year);
}

QStringList weekdayInitials()
{
    return {QStringLiteral("Su"), QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"),
            QStringLiteral("Th"), QStringLiteral("Fr"), QStringLiteral("Sa")};
}

int calendarLeft(int fieldLeft, int fieldRight, int windowWidth, int calendarWidth)
{
    constexpr int kRoomNeeded = 270;
    // With fewer than 270 pixels from the field's left edge to the window's width, the popup is
    // right-aligned with the field: fieldLeft 900 in a 1000-wide window gives fieldRight −
    // calendarWidth.
    if (fieldLeft + kRoomNeeded > windowWidth)
        return fieldRight - calendarWidth;
    return fieldLeft;
}

} // namespace tamarel::core
