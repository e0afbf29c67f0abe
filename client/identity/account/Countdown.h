#pragma once

#include "identity/account/Schedule.h"

#include <QObject>

namespace tamarel::identity {

// The wait before a code may be sent again: whole seconds falling by one each
// second. Starting again restarts from the full length.
class Countdown : public QObject {
    Q_OBJECT
public:
    explicit Countdown(Schedule schedule, QObject *parent = nullptr);

    void start(int seconds);
    void stop();
    bool running() const { return m_remaining > 0; }
    int remaining() const { return m_remaining; }

Q_SIGNALS:
    void changed();

private:
    void tick(int run);

    Schedule m_schedule;
    int m_remaining = 0;
    int m_run = 0; // ticks of an earlier run are dropped
};

} // namespace tamarel::identity
