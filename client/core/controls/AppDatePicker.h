#pragma once

#include "core/controls/FieldButton.h"
#include "core/date/CalendarMonth.h"

#include <QList>

class QLabel;
class QPushButton;
class QToolButton;

namespace tamarel::core {

class PopupPanel;

// The calendar of an open date picker. Arrow keys move the day cursor (across
// months), Page Up/Down change the month, Enter picks.
class CalendarPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 270;

    explicit CalendarPanel(QWidget *parent);

    void showMonth(CalendarMonth month, QDate selected, QDate cursor);
    CalendarMonth month() const { return m_month; }
    QString heading() const;
    QToolButton *dayButton(int day) const; // the button of day 1…31 of the shown month
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

Q_SIGNALS:
    void picked(QDate date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveCursor(QDate to);

    CalendarMonth m_month;
    QDate m_selected;
    QDate m_cursor;
    QLabel *m_heading;
    QPushButton *m_previous;
    QPushButton *m_next;
    QList<QToolButton *> m_cells; // 6 weeks × 7 days
};

// A date field with its own calendar. Holds "YYYY-MM-DD" text or nothing;
// shows "05 Mar 2025" or the placeholder. Local calendar days throughout.
class AppDatePicker : public FieldButton {
    Q_OBJECT
public:
    explicit AppDatePicker(QWidget *parent = nullptr);

    void setValue(const QString &isoDate);
    QString value() const { return m_value; }
    void setPlaceholder(const QString &placeholder);

    void open();
    bool isOpen() const;
    CalendarPanel *calendar() const { return m_calendar; }
    PopupPanel *popup() const { return m_popup; }

Q_SIGNALS:
    // The user picked a day: "YYYY-MM-DD".
    void changed(const QString &isoDate);

private:
    void refreshText();
    void pick(QDate date);

    QString m_value;
    QString m_placeholder = QStringLiteral("Select date");
    PopupPanel *m_popup;
    CalendarPanel *m_calendar;
};

} // namespace tamarel::core
