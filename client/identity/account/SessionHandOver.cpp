/*
 * Takes a sign-in answer apart into its user, token and organizations and passes them to the
 * session store, the permission cache and the notifier.
 */
#include "identity/account/SessionHandOver.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/permissions/PermissionCache.h"
#include "core/session/AuthStore.h"

#include <QJsonArray>

namespace tamarel::identity {

void handOverSession(app::ClientContext &context, const QJsonObject &answer, bool rememberMe)
{
    const QJsonObject user = answer.value(u"data").toObject();
    const QJsonValue organizations = answer.value(u"organizations");
    // Set before setAuth, so that the session is stored according to the flag.
    context.auth.setRememberMe(rememberMe);
    context.auth.setAuth(answer.value(u"token").toString(), user, organizations);
    // Permissions are seeded from the same organizations array given to the session, for the
    // userId of the answer's user.
    context.permissions.seed(organizations.toArray(), user.value(u"userId").toString());
    core::notify().success(QStringLiteral("Signed in successfully!"));
}

} // namespace tamarel::identity
