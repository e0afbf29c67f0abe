#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace tamarel::core {
class KeyValueStore;
}

namespace tamarel::app {

// Guided-tour state: the running tour and its step, and the finished tours,
// kept as a JSON list under "kelto_tours_done". Only finished tours are stored.
class TourStore : public QObject {
    Q_OBJECT
public:
    static constexpr auto kStorageKey = "kelto_tours_done";

    explicit TourStore(core::KeyValueStore &storage, QObject *parent = nullptr);

    const QString &activeTour() const { return m_active; }
    int currentStep() const { return m_step; }
    const QSet<QString> &done() const { return m_done; }

    void start(const QString &tour);
    void next();
    void prev();
    void finish();
    void skip();

Q_SIGNALS:
    void changed();

private:
    core::KeyValueStore &m_storage;
    QString m_active;
    int m_step = 0;
    QSet<QString> m_done;
};

} // namespace tamarel::app
