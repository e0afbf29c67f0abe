#pragma once

#include "shell/update/DownloadEvent.h"
#include "shell/update/Updater.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamarel::shell {

// The update prompt: hidden, offered (an update held) or updating (progress
// shown). "Later" hides it; a failure returns to offered with the error;
// success ends in a restart.
class UpdatePromptModel : public QObject {
    Q_OBJECT
public:
    enum class State { Hidden, Offered, Updating };

    // `restart` starts the installed version; false (with a reason) when it could not.
    using Restart = std::function<bool(QString *error)>;

    UpdatePromptModel(Updater &updater, Restart restart, QObject *parent = nullptr);

    State state() const { return m_state; }
    const std::optional<Update> &update() const { return m_update; }
    QString error() const { return m_error; }
    // Known only once a total is known, or at the end.
    std::optional<int> percentage() const { return m_percentage; }
    // The line under the progress bar.
    QString progressText() const;

    // Offers an update; ignored while one is being installed.
    void offer(const Update &update);
    void later();
    void updateNow();

Q_SIGNALS:
    void changed();

private:
    void apply(const DownloadEvent &event);
    void succeed();
    void fail(const QString &message);

    Updater &m_updater;
    Restart m_restart;
    State m_state = State::Hidden;
    std::optional<Update> m_update;
    QString m_error;
    qint64 m_total = 0;
    qint64 m_downloaded = 0;
    std::optional<int> m_percentage;
};

} // namespace tamarel::shell
