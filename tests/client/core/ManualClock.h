/*
 * Gives a Notifier a schedule that queues each callback under its due time. advance then moves the
 * time forward and runs every callback that has come due, earliest first, so toast expiry in tests
 * happens only when a test calls it.
 */
#pragma once

#include "core/notify/Notifier.h"

#include <functional>
#include <map>

// Time for toasts that moves only when a test says so.
class ManualClock {
public:
    tamarel::core::Notifier::Schedule schedule()
    {
        return [this](int ms, std::function<void()> fire) { m_due.emplace(m_now + ms, std::move(fire)); };
    }

    void advance(int ms)
    {
        m_now += ms;
        while (!m_due.empty() && m_due.begin()->first <= m_now) {
            auto fire = std::move(m_due.begin()->second);
            m_due.erase(m_due.begin());
            fire();
        }
    }

private:
    int m_now = 0;
    std::multimap<int, std::function<void()>> m_due;
};
