/*
 * Keeps the running tour and its step in memory, and persists the names of finished tours as a
 * JSON array in the key-value store. The constructor loads that array; finish records the active
 * tour and writes the array back; skip resets without recording anything. Every state change emits
 * changed.
 */
#include "app/tour/TourStore.h"

#include "core/storage/KeyValueStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace tamarel::app {

TourStore::TourStore(core::KeyValueStore &storage, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
{
    const auto stored = m_storage.get(QString::fromLatin1(kStorageKey));
    if (!stored)
        return;
    // Malformed JSON yields an empty array, so nothing is loaded; non-string items are ignored.
    for (const QJsonValue &key : QJsonDocument::fromJson(stored->toUtf8()).array()) {
        if (key.isString())
            m_done.insert(key.toString());
    }
}

void TourStore::start(const QString &tour)
{
    m_active = tour;
    m_step = 0;
    Q_EMIT changed();
}

void TourStore::next()
{
    if (m_active.isEmpty())
        return;
    ++m_step;
    Q_EMIT changed();
}

void TourStore::prev()
{
    if (m_active.isEmpty() || m_step == 0)
        return;
    --m_step;
    Q_EMIT changed();
}

void TourStore::finish()
{
    if (m_active.isEmpty())
        return;
    m_done.insert(m_active);
    QStringList keys(m_done.begin(), m_done.end());
    // Sorted so the stored text does not depend on the set's iteration order.
    std::sort(keys.begin(), keys.end());
    m_storage.set(QString::fromLatin1(kStorageKey),
                  QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact)));
    m_active.clear();
    m_step = 0;
    Q_EMIT changed();
}

void TourStore::skip()
{
    m_active.clear();
    m_step = 0;
    Q_EMIT changed();
}

} // namespace tamarel::app
