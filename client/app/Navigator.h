#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>

class QObject;

namespace tamarel::app {

// How screens move around. A fresh load rebuilds the signed-in frame from
// scratch (every screen, cache and realtime connection), as after switching
// organization or signing out.
class Navigator {
public:
    virtual ~Navigator() = default;

    virtual void navigate(const QString &path, const QJsonObject &state = {}) = 0;
    virtual void replace(const QString &path, const QJsonObject &state = {}) = 0;
    virtual void back() = 0;
    virtual void freshLoad(const QString &path) = 0;

    virtual QString currentPath() const = 0;
    virtual QJsonObject currentState() const = 0;

    // Calls `moved` with the new location after every move inside the current
    // frame, for as long as `context` lives. A fresh load starts a new frame.
    virtual void watch(QObject *context, std::function<void(const QString &location)> moved) = 0;
};

} // namespace tamarel::app
