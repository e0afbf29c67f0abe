#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace tamarel::shell {

// Update traffic goes over https only; plain http is allowed to this machine alone.
bool isAllowedUpdateUrl(const QUrl &url);

// A request for the manifest or a package: straight from the network, and
// every redirect is checked by refuseUnsafeRedirects.
QNetworkRequest updateRequest(const QUrl &url);

// Follows a redirect only to an allowed address; otherwise ends the transfer.
void refuseUnsafeRedirects(QNetworkReply *reply);

// Why a transfer failed, in words for the user.
QString transferError(const QNetworkReply *reply);

} // namespace tamarel::shell
