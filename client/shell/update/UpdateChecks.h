#pragma once

#include "shell/update/Updater.h"

#include <QObject>

namespace tamarel::shell {

// The two ways an update check starts: once at start, silent unless an update
// is found, and on request ("tamarel:check-update"), which always answers.
class UpdateChecks : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecks(Updater &updater, QObject *parent = nullptr);

    void checkAtStart();
    void checkOnRequest();

Q_SIGNALS:
    void updateFound(const tamarel::shell::Update &update);
    // A check is over, whatever its answer.
    void checkDone();

private:
    Updater &m_updater;
};

} // namespace tamarel::shell
