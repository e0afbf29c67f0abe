/*
 * Network rules shared by update transfers: which addresses are allowed, how requests are built,
 * and how redirects are vetted. updateRequest sets a user-verified redirect policy, so each reply
 * must be passed to refuseUnsafeRedirects, which confirms or aborts every redirect. transferError
 * later reads the mark left on an aborted reply to explain the failure.
 */
#include "shell/update/UpdateNetwork.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkReply>

namespace tamarel::shell {

namespace {

// Dynamic property that marks a reply aborted because of a disallowed redirect.
constexpr char refusedRedirectProperty[] = "tamarelRefusedRedirect";
constexpr int transferTimeoutMs = 30000;
constexpr int maximumRedirects = 5;

} // namespace

bool isAllowedUpdateUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

QNetworkRequest updateRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Under this policy Qt follows a redirect only after the reply emits redirectAllowed().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setTransferTimeout(transferTimeoutMs);
    request.setRawHeader("Cache-Control", "no-cache");
    return request;
}

void refuseUnsafeRedirects(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowedUpdateUrl(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        reply->setProperty(refusedRedirectProperty, true);
        // abort() ends with a cancellation error; the property lets transferError report the
        // redirect instead.
        reply->abort();
    });
}

QString transferError(const QNetworkReply *reply)
{
    if (reply->property(refusedRedirectProperty).toBool())
        return QCoreApplication::translate("Updater", "The update server redirected to an address that is not https.");
    return reply->errorString();
}

} // namespace tamarel::shell
