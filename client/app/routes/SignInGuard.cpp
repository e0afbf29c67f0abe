/*
 * Checks the session before a signed-in screen is shown. On failure it clears expired state and
 * schedules a move to "/".
 */
#include "app/routes/SignInGuard.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/permissions/PermissionCache.h"
#include "core/session/AuthStore.h"
#include "core/session/TokenClaims.h"

#include <QDateTime>
#include <QTimer>

namespace tamarel::app {

bool admitSignedIn(ClientContext &context)
{
    core::AuthStore &auth = context.auth;
    // Expiry is computed apart from isAuthenticated, so a leftover expired token still gets the
    // message and cleanup.
    const bool expired = core::tokenExpired(auth.token(), QDateTime::currentMSecsSinceEpoch());
    if (auth.isAuthenticated() && !expired)
        return true;
    if (expired) {
        core::notify().error(QStringLiteral("Your session has expired. Please log in again."));
        context.permissions.clear();
        auth.clearAuth();
    }
    Navigator &navigator = context.navigator;
    // Using auth as the context object drops the queued navigation if the store is destroyed
    // first.
    QTimer::singleShot(0, &auth, [&navigator] { navigator.replace(QStringLiteral("/")); });
    return false;
}

} // namespace tamarel::app
