/*
 * Loads a named shared library from a fixed list of folders, calls its named entry function and
 * keeps the returned table, or the failure message, per module name for the rest of the process. A
 * mutex guards the cache, so callers on several threads wait for one load.
 */
#include "platform/modules/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace tamarel::platform {

namespace {

struct Loaded {
    const void *functions = nullptr;
    QString error;
};

Loaded load(const QString &name, const char *entry)
{
    const QDir program(QCoreApplication::applicationDirPath());
    // The search order is beside the executable, then ../lib/tamarel relative to it, then the
    // folder given at build time by TAMAREL_CLIENT_MODULE_DIR.
    const QStringList candidates = {program.filePath(name), program.filePath(QStringLiteral("../lib/tamarel/") + name),
                                    QStringLiteral(TAMAREL_CLIENT_MODULE_DIR "/") + name};
    QStringList failures;
    for (const QString &candidate : candidates) {
        // QLibrary's destructor does not unload, so a loaded library stays mapped and its table
        // stays valid.
        QLibrary library(candidate);
        if (!library.load()) {
            failures << library.errorString();
            continue;
        }
        using Entry = const void *(*)();
        const auto function = reinterpret_cast<Entry>(library.resolve(entry));
        Loaded loaded;
        loaded.functions = function != nullptr ? function() : nullptr;
        // Once a library has loaded, a missing entry or a null table means failure, and later
        // candidates are not tried.
        if (loaded.functions == nullptr)
            loaded.error = QStringLiteral("The module %1 is incomplete").arg(candidate);
        return loaded;
    }
    // The message lists each candidate's reason, joined by "; ".
    return {nullptr, QStringLiteral("The module %1 could not be loaded: %2").arg(name, failures.join(u"; "))};
}

} // namespace

const void *moduleFunctions(const QString &name, const char *entry, QString *error)
{
    static QMutex mutex;
    static QHash<QString, Loaded> modules;
    const QMutexLocker lock(&mutex);
    auto found = modules.find(name);
    // Failures are cached too, so a missing module is searched only once; later calls reuse the
    // first result whatever entry they pass.
    if (found == modules.end())
        found = modules.insert(name, load(name, entry));
    // error is written only on failure, and only when the caller gave somewhere to write it.
    if (found->functions == nullptr && error != nullptr)
        *error = found->error;
    return found->functions;
}

} // namespace tamarel::platform
