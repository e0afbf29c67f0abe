#pragma once

#include <QObject>
#include <functional>

namespace tamarel::identity {

// Runs `fire` once after `ms`. Screens use the event loop's timers; tests hand
// in a clock that moves only when they say so.
using Schedule = std::function<void(int ms, std::function<void()> fire)>;

// Event-loop timers that stop firing once `owner` is gone.
Schedule timerSchedule(QObject *owner);

} // namespace tamarel::identity
