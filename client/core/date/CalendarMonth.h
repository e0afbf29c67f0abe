#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tamarel::core {

// One month of the date picker's calendar; weeks start on Sunday.
struct CalendarMonth {
    int year = 0;
    int month = 0;

    static CalendarMonth of(QDate date) { return {date.year(), date.month()}; }

    QDate first() const { return {year, month, 1}; }
    int days() const { return first().daysInMonth(); }
    // Blank cells before the 1st.
    int leadingBlanks() const { return first().dayOfWeek() % 7; }
    // "February 2024".
    QString heading() const;
    CalendarMonth shifted(int months) const { return of(first().addMonths(months)); }

    bool operator==(const CalendarMonth &) const = default;
};

// "Su", "Mo", … "Sa".
QStringList weekdayInitials();

// Where the open calendar's left edge goes, in window coordinates: under the
// field's left edge, or aligned to its right edge when the field's left edge
// plus 270 pixels would pass the window's right edge.
int calendarLeft(int fieldLeft, int fieldRight, int windowWidth, int calendarWidth);

} // namespace tamarel::core
