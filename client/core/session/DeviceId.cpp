/*
 * Returns the stored device identifier, or creates, stores and reads back a new random UUID; the
 * read-back shows whether storage actually kept it.
 */
#include "core/session/DeviceId.h"

#include "core/storage/KeyValueStore.h"

#include <QUuid>

namespace tamarel::core {

QString deviceId(KeyValueStore &persistent)
{
    const QString key = QStringLiteral("kt_device_id");
    if (const auto stored = persistent.get(key); stored && !stored->isEmpty())
        return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    persistent.set(key, id);
    // A store that dropped the write reads back something else, so the fixed fallback is returned
    // rather than an id that would change on every run.
    return persistent.get(key) == id ? id : QStringLiteral("dev-fallback");
}

} // namespace tamarel::core
