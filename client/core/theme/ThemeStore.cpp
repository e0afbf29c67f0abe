/*
 * Holds the dark or light choice. It is read once from storage at construction and written back as
 * JSON on each set, and `changed` fires only when the value actually flips. The program-wide
 * instance is created on demand and parented to the application object.
 */
#include "core/theme/ThemeStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace tamarel::core {

namespace {

const QString kKey = QStringLiteral("kelto-theme");

} // namespace

ThemeStore::ThemeStore(KeyValueStore &storage, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
{
    if (const auto stored = storage.get(kKey)) {
        const QJsonValue isDark = QJsonDocument::fromJson(stored->toUtf8())
                                      .object()
                                      .value(QStringLiteral("state"))
                                      .toObject()
                                      .value(QStringLiteral("isDark"));
        // A missing, malformed or non-boolean value leaves the dark default in place.
        if (isDark.isBool())
            m_isDark = isDark.toBool();
    }
}

QString ThemeStore::styleSheetPath() const
{
    return m_isDark ? QStringLiteral("/styles/dark.qss") : QStringLiteral("/styles/light.qss");
}

void ThemeStore::setIsDark(bool isDark)
{
    const QJsonObject state{{QStringLiteral("isDark"), isDark}};
    const QJsonObject stored{{QStringLiteral("state"), state}, {QStringLiteral("version"), 0}};
    // The value is stored before the early return, so storage is written even when nothing changes
    // and no signal follows.
    m_storage.set(kKey, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    if (isDark == m_isDark)
        return;
    m_isDark = isDark;
    Q_EMIT changed(isDark);
}

ThemeStore &themeStore()
{
    // If the instance is deleted, the QPointer goes null and the next call makes a new one instead
    // of returning a dangling reference.
    static QPointer<ThemeStore> store;
    if (!store)
        store = new ThemeStore(FileStore::userStore(), QCoreApplication::instance());
    return *store;
}

} // namespace tamarel::core
