/*
 * Thin wrappers that get the phone module's function table on each call and forward to it. When
 * the module is absent they answer with an empty list, 0, false or an empty string.
 * moduleFunctions caches the table, so only the first call pays for loading.
 */
#include "platform/phone/PhonePlan.h"

#include "platform/modules/ModuleLoader.h"

namespace tamarel::platform {

namespace {

const PhoneFunctions *phoneFunctions()
{
    QString error;
    const auto *functions = static_cast<const PhoneFunctions *>(
        moduleFunctions(QStringLiteral("tamarel-client-phone"), "tamarel_client_phone", &error));
    if (functions == nullptr) {
        // A function-local static is initialised once, so the failure is logged a single time
        // however many calls fail.
        static const bool told = [&error] {
            qWarning("%s", qPrintable(error));
            return true;
        }();
        Q_UNUSED(told);
    }
    return functions;
}

} // namespace

QList<QPair<QString, QString>> phoneRegions()
{
    const PhoneFunctions *functions = phoneFunctions();
    return functions != nullptr ? functions->regions() : QList<QPair<QString, QString>>();
}

int phoneCallingCode(const QString &region)
{
    const PhoneFunctions *functions = phoneFunctions();
    return functions != nullptr ? functions->callingCode(region) : 0;
}

bool readPhoneNumber(const QString &text, const QString &defaultRegion, QString *region, QString *national)
{
    const PhoneFunctions *functions = phoneFunctions();
    // The && short-circuits, so region and national stay untouched when the module is missing.
    return functions != nullptr && functions->read(text, defaultRegion, region, national);
}

QString e164PhoneNumber(const QString &digits, const QString &region)
{
    const PhoneFunctions *functions = phoneFunctions();
    return functions != nullptr ? functions->e164(digits, region) : QString();
}

bool isValidPhoneNumber(const QString &international)
{
    const PhoneFunctions *functions = phoneFunctions();
    return functions != nullptr && functions->isValid(international);
}

} // namespace tamarel::platform
