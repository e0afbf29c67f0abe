/*
 * Makes a Schedule from Qt single-shot timers, tied to an owner object that may be destroyed.
 */
#include "identity/account/Schedule.h"

#include <QPointer>
#include <QTimer>

namespace tamarel::identity {

Schedule timerSchedule(QObject *owner)
{
    QPointer<QObject> guarded(owner);
    return [guarded](int ms, std::function<void()> fire) {
        // The owner is checked when scheduling, and as the timer's context object it also drops a
        // shot that comes due after the owner is destroyed.
        if (guarded)
            QTimer::singleShot(ms, guarded.data(), std::move(fire));
    };
}

} // namespace tamarel::identity
