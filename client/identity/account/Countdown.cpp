/*
 * Counts whole seconds down through the injected Schedule, emitting changed on each start, stop
 * and tick. A run number ties each scheduled tick to the start that made it.
 */
#include "identity/account/Countdown.h"

namespace tamarel::identity {

Countdown::Countdown(Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_schedule(std::move(schedule))
{
}

void Countdown::start(int seconds)
{
    m_remaining = seconds;
    // Bumping the run makes ticks still pending from an earlier start return early, so a restart
    // does not run two chains at once.
    const int run = ++m_run;
    Q_EMIT changed();
    m_schedule(1000, [this, run] { tick(run); });
}

void Countdown::stop()
{
    ++m_run;
    m_remaining = 0;
    Q_EMIT changed();
}

void Countdown::tick(int run)
{
    if (run != m_run || m_remaining <= 0)
        return;
    --m_remaining;
    Q_EMIT changed();
    // The next tick is scheduled only while time remains, so the chain ends at zero.
    if (m_remaining > 0)
        m_schedule(1000, [this, run] { tick(run); });
}

} // namespace tamarel::identity
