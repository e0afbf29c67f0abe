#pragma once

#include <QJsonObject>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

// Takes over the session of a successful sign-in or code check, in this
// order: the "Keep me logged in" flag, the session itself, the permission
// records of every organization in the answer, then the success notice.
void handOverSession(app::ClientContext &context, const QJsonObject &answer, bool rememberMe);

} // namespace tamarel::identity
