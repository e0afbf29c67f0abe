/*
 * Two key-value stores. One is a plain in-memory hash. The other loads a JSON object of strings
 * once at construction, serves reads from its hash and rewrites the whole file after every change.
 * The user's file store is a function-local static, so it is made on the first call and shared by
 * every later caller.
 */
#include "core/storage/KeyValueStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace tamarel::core {

std::optional<QString> MemoryStore::get(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

void MemoryStore::set(const QString &key, const QString &value)
{
    m_values.insert(key, value);
}

void MemoryStore::remove(const QString &key)
{
    m_values.remove(key);
}

FileStore::FileStore(QString filePath)
    : m_path(std::move(filePath))
{
    QFile file(m_path);
    // A missing or unreadable file leaves the store empty; the file is then created by the first
    // save.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Non-string values are skipped, so only text entries survive loading.
        if (it.value().isString())
            m_values.insert(it.key(), it.value().toString());
    }
}

FileStore &FileStore::userStore()
{
    static FileStore store(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                               .filePath(QStringLiteral("local-storage.json")));
    return store;
}

std::optional<QString> FileStore::get(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

void FileStore::set(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    save();
}

void FileStore::remove(const QString &key)
{
    // Removing an absent key writes nothing.
    if (m_values.remove(key))
        save();
}

void FileStore::save() const
{
    // Creates the data folder on the first save, since the file's directory may not exist yet.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QJsonObject object;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        object.insert(it.key(), it.value());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Owner-only read and write permissions on the file that replaces the old one.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // Nothing reaches the target path until commit replaces it, so a failed write leaves the
    // previous file intact.
    file.commit();
}

} // namespace tamarel::core
