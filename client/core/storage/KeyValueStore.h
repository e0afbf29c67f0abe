#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace tamarel::core {

// Local key-value storage of text. Two kinds exist: persistent (kept in the
// user's data folder across runs) and per-run (kept in memory for this run).
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<QString> get(const QString &key) const = 0;
    virtual void set(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};

class MemoryStore final : public KeyValueStore {
public:
    std::optional<QString> get(const QString &key) const override;
    void set(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    QHash<QString, QString> m_values;
};

// Persistent storage in one JSON file, rewritten atomically on every change so
// that a crash never leaves it half written. Write failures are ignored here:
// every caller treats storage as best effort.
class FileStore final : public KeyValueStore {
public:
    explicit FileStore(QString filePath);

    // The store in the user's data folder.
    static FileStore &userStore();

    std::optional<QString> get(const QString &key) const override;
    void set(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    void save() const;

    QString m_path;
    QHash<QString, QString> m_values;
};

} // namespace tamarel::core
