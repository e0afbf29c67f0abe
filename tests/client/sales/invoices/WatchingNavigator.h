/*
 * A test navigator that records each move. navigate stores the path and state, appends the path to
 * visits, then calls every watcher whose context object still exists.
 */
#pragma once

#include "app/Navigator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

// A navigator that moves for real: it keeps the location and its state and
// tells every watcher, as the window's router does.
class WatchingNavigator : public tamarel::app::Navigator {
public:
    void navigate(const QString &path, const QJsonObject &state = {}) override
    {
        m_path = path;
        m_state = state;
        visits << path;
        // Walks a copy, so a watcher that calls watch while being notified cannot change the list
        // during the loop.
        const auto watchers = m_watchers;
        for (const auto &[context, moved] : watchers) {
            if (context)
                moved(path);
        }
    }
    // Both replace and freshLoad go through navigate, so their paths also land in visits and reach
    // the watchers.
    void replace(const QString &path, const QJsonObject &state = {}) override { navigate(path, state); }
    void back() override {}
    void freshLoad(const QString &path) override { navigate(path); }
    QString currentPath() const override { return m_path; }
    QJsonObject currentState() const override { return m_state; }
    void watch(QObject *context, std::function<void(const QString &)> moved) override
    {
        m_watchers.append({QPointer<QObject>(context), std::move(moved)});
    }

    QStringList visits;

private:
    QString m_path = QStringLiteral("/");
    QJsonObject m_state;
    QList<std::pair<QPointer<QObject>, std::function<void(const QString &)>>> m_watchers;
};
