/*
 * Implements a date field with a popup calendar. AppDatePicker keeps the value as ISO text. open
 * parses it, has CalendarPanel show that date's month (or today's), and places the PopupPanel
 * under the field. A pick from the panel closes the popup, stores the ISO date, rewrites the field
 * text and emits changed. CalendarPanel keeps the shown month, the selected date and a keyboard
 * cursor. Every move, by button or by key, goes through showMonth, which rewrites all 42 day cells
 * in place instead of rebuilding them.
 */
#include "core/controls/AppDatePicker.h"

#include "core/controls/PopupPanel.h"
#include "core/date/Dates.h"
#include "core/guard/EditEvents.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamarel::core {

namespace {

// The side of a day cell. Day and navigation buttons are 4 px shorter than they are wide.
constexpr int kCell = 34;

// Returns early when the flag already has this value. Otherwise it unpolishes and repolishes the
// widget, so style sheet selectors on the dynamic property are matched again. Without the early
// return, every showMonth would repolish all 42 cells.
void setFlag(QWidget *widget, const char *name, bool on)
{
    if (widget->property(name).toBool() == on)
        return;
    widget->setProperty(name, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

CalendarPanel::CalendarPanel(QWidget *parent)
    : QWidget(parent)
    , m_heading(new QLabel(this))
    , m_previous(new QPushButton(QStringLiteral("‹"), this))
    , m_next(new QPushButton(QStringLiteral("›"), this))
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(kWidth);
    setAccessibleName(QStringLiteral("Calendar"));
    m_heading->setProperty("role", QStringLiteral("calendarHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    for (QPushButton *button : {m_previous, m_next}) {
        button->setProperty("role", QStringLiteral("calendarNav"));
        // Tab focus only: clicking a month arrow leaves keyboard focus on the panel, so the arrow
        // keys keep moving the cursor.
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedSize(kCell, kCell - 4);
    }
    m_previous->setAccessibleName(QStringLiteral("Previous month"));
    m_next->setAccessibleName(QStringLiteral("Next month"));
    // Month buttons keep the selection and pass an invalid cursor, so showMonth places the cursor
    // itself.
    connect(m_previous, &QPushButton::clicked, this, [this] { showMonth(m_month.shifted(-1), m_selected, {}); });
    connect(m_next, &QPushButton::clicked, this, [this] { showMonth(m_month.shifted(1), m_selected, {}); });

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_previous);
    header->addWidget(m_heading, 1);
    header->addWidget(m_next);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    const QStringList initials = weekdayInitials();
    for (int column = 0; column < 7; ++column) {
        auto *initial = new QLabel(initials[column], this);
        initial->setProperty("role", QStringLiteral("weekday"));
        initial->setAlignment(Qt::AlignCenter);
        initial->setFixedSize(kCell, 22);
        grid->addWidget(initial, 0, column);
    }
    // 42 cells are 6 rows of 7, enough for any month's layout.
    for (int i = 0; i < 42; ++i) {
        auto *cell = new QToolButton(this);
        cell->setProperty("role", QStringLiteral("day"));
        // The cells never take focus, so key presses always reach the panel's keyPressEvent.
        cell->setFocusPolicy(Qt::NoFocus);
        cell->setFixedSize(kCell, kCell - 4);
        cell->setAutoRaise(true);
        connect(cell, &QToolButton::clicked, this,
                [this, cell] { Q_EMIT picked(QDate(m_month.year, m_month.month, cell->text().toInt())); });
        // Row 0 of the grid holds the weekday initials, so cell i sits at row 1 + i / 7.
        grid->addWidget(cell, 1 + i / 7, i % 7);
        m_cells << cell;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addLayout(header);
    column->addLayout(grid);
}

QString CalendarPanel::heading() const
{
    return m_heading->text();
}

QToolButton *CalendarPanel::dayButton(int day) const
{
    if (day < 1 || day > m_month.days())
        return nullptr;
    // Cell index is the number of blanks plus the day minus one. For example, with 3 blanks, day 1
    // is cell 3 and day 10 is cell 12.
    return m_cells[m_month.leadingBlanks() + day - 1];
}

void CalendarPanel::showMonth(CalendarMonth month, QDate selected, QDate cursor)
{
    m_month = month;
    m_selected = selected;
    const QDate todayDate = parseIsoDate(today());
    // Cursor priority: an explicit cursor first, then the selected date if it is in this month,
    // then today if it is in this month, else the first day of the month.
    if (cursor.isValid()) {
        m_cursor = cursor;
    } else if (selected.isValid() && CalendarMonth::of(selected) == month) {
        m_cursor = selected;
    } else {
        m_cursor = CalendarMonth::of(todayDate) == month ? todayDate : month.first();
    }
    m_heading->setText(month.heading());
    // Cells before day 1 stay blank. With 5 blanks and 31 days, weeks is (5+31+6)/7 = 6. With 0
    // blanks and 28 days, it is 34/7 = 4, and rows 5 and 6 hide.
    const int blanks = month.leadingBlanks();
    // Sixth week only when the month needs it.
    const int weeks = (blanks + month.days() + 6) / 7;
    for (int i = 0; i < m_cells.size(); ++i) {
        QToolButton *cell = m_cells[i];
        // Cell i holds day i − blanks + 1. Cells at or below zero, and cells past the month's
        // length, are the blanks on either side.
        const int day = i - blanks + 1;
        const bool inMonth = day >= 1 && day <= month.days();
        cell->setVisible(i < weeks * 7);
        cell->setEnabled(inMonth);
        cell->setText(inMonth ? QString::number(day) : QString());
        const QDate date = inMonth ? QDate(month.year, month.month, day) : QDate();
        cell->setAccessibleName(inMonth ? formatDate(date) : QString());
        setFlag(cell, "selected", inMonth && date == selected);
        setFlag(cell, "today", inMonth && date == todayDate);
        setFlag(cell, "cursor", inMonth && date == m_cursor);
    }
}

void CalendarPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Moves of a day or a week can cross into the next or previous month, and moveCursor then
    // switches the shown month.
    case Qt::Key_Left:
        moveCursor(m_cursor.addDays(-1));
        return;
    case Qt::Key_Right:
        moveCursor(m_cursor.addDays(1));
        return;
    case Qt::Key_Up:
        moveCursor(m_cursor.addDays(-7));
        return;
    case Qt::Key_Down:
        moveCursor(m_cursor.addDays(7));
        return;
    case Qt::Key_PageUp:
        // QDate::addMonths clamps to the end of the target month, so Page Down from 31 January
        // lands on the last day of February.
        moveCursor(m_cursor.addMonths(-1));
        return;
    case Qt::Key_PageDown:
        moveCursor(m_cursor.addMonths(1));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Enter and Space pick the cursor's day, which may differ from the current selection.
    case Qt::Key_Space:
        Q_EMIT picked(m_cursor);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CalendarPanel::moveCursor(QDate to)
{
    // Re-shows the month that holds the target day. The selection is kept, and the target becomes
    // the cursor.
    showMonth(CalendarMonth::of(to), m_selected, to);
}

AppDatePicker::AppDatePicker(QWidget *parent)
    : FieldButton(parent)
    , m_popup(new PopupPanel(this))
    , m_calendar(new CalendarPanel(m_popup))
{
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    connect(this, &FieldButton::openRequested, this, &AppDatePicker::open);
    connect(m_calendar, &CalendarPanel::picked, this, &AppDatePicker::pick);
    refreshText();
}

void AppDatePicker::setValue(const QString &isoDate)
{
    m_value = isoDate;
    refreshText();
}

void AppDatePicker::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    refreshText();
}

bool AppDatePicker::isOpen() const
{
    return m_popup->isVisible();
}

void AppDatePicker::open()
{
    // A disabled field does not open, and a second open request while the popup is visible does
    // nothing.
    if (!isEnabled() || isOpen())
        return;
    const QDate selected = parseIsoDate(m_value);
    // Shows the month of the stored value, else the current month. An empty or unparsable value
    // gives an invalid date, so no cell is marked selected.
    m_calendar->showMonth(CalendarMonth::of(selected.isValid() ? selected : parseIsoDate(today())), selected, {});
    // adjustSize runs before the popup width is read for placement.
    m_popup->adjustSize();

    const QWidget *top = window();
    const QPoint fieldInWindow = mapTo(top, QPoint(0, 0));
    // The left edge is worked out in window coordinates from the field's left and right edges, the
    // window width and the popup width. The popup then goes 4 px below the field and is mapped to
    // global coordinates.
    const int left = calendarLeft(fieldInWindow.x(), fieldInWindow.x() + width(), top->width(), m_popup->width());
    m_popup->move(top->mapToGlobal(QPoint(left, fieldInWindow.y() + height() + 4)));
    m_popup->show();
    // Focus moves to the panel so the arrow keys and Enter work at once.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void AppDatePicker::pick(QDate date)
{
    // The popup closes and focus returns to the field before the value changes, so the field is
    // settled by the time changed is emitted.
    m_popup->hide();
    setFocus(Qt::PopupFocusReason);
    m_value = isoDate(date);
    refreshText();
    // The edit is announced before changed is emitted.
    announceChange(this);
    Q_EMIT changed(m_value);
}

void AppDatePicker::refreshText()
{
    const QDate date = parseIsoDate(m_value);
    if (date.isValid()) {
        // The second argument is false for a real date and true only for the placeholder.
        setText(formatDate(date), false);
    } else {
        setText(m_placeholder, true);
    }
}

} // namespace tamarel::core
