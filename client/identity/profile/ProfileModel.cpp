/*
 * Holds the state behind the profile page. It reads the login e-mail and trusted devices from the
 * service and derives header and account text from the AuthStore's user and active organization.
 * It also runs the e-mail change, a PUT carrying the current password. When the reply names a
 * pendingEmail, the model enters a code step that waits for a six-character code and a confirm
 * POST; otherwise the change is final at once. Device removal, organization switching, settings
 * navigation and sign-out go through the shared client context. Each state change, and each
 * AuthStore change, surfaces as changed().
 */
#include "identity/profile/ProfileModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/date/Dates.h"
#include "core/notify/Notifier.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/DeviceId.h"
#include "identity/account/ActiveOrganization.h"
#include "identity/account/FormChecks.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace tamarel::identity {
namespace {

QString encoded(const QString &text)
{
    // Percent-encodes text for a URL path or query, e.g. "a b" becomes "a%20b"; the encoded bytes
    // are ASCII, so reading them as Latin-1 keeps them intact.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

ProfileModel::ProfileModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    // Forwarding AuthStore changes lets the screen redraw name, role and organizations whenever
    // the session changes.
    connect(&m_context.auth, &core::AuthStore::changed, this, &ProfileModel::changed);
}

void ProfileModel::load()
{
    // The two GETs are independent; each reply emits changed() on its own, in whichever order they
    // arrive.
    m_context.service.get(QStringLiteral("/api/users/me"), this, [this](const core::ServiceReply &reply) {
        // On failure the saved e-mail becomes empty but m_loadedEmail is still set, so
        // headerSubtitle falls back to the organization name.
        m_savedEmail = reply.ok() ? reply.data().toObject().value(u"email").toString() : QString();
        // The field is overwritten with the loaded value, replacing anything typed before the
        // reply.
        m_email = m_savedEmail;
        m_loadedEmail = true;
        Q_EMIT changed();
    });
    // The local device id goes along with the request; each row's current flag is read back from
    // the reply.
    m_context.service.get(
        QStringLiteral("/api/users/me/devices?deviceId=") + encoded(core::deviceId(m_context.persistent)), this,
        [this](const core::ServiceReply &reply) {
            // The list is cleared first, so a failed reply leaves it empty rather than stale.
            m_devices.clear();
            if (reply.ok()) {
                for (const QJsonValue &value : reply.data().toArray()) {
                    const QJsonObject row = value.toObject();
                    m_devices.append({row.value(u"id").toString(), row.value(u"label").toString(),
                                      row.value(u"current").toBool(), row.value(u"addedAt").toString()});
                }
            }
            Q_EMIT changed();
        });
}

QString ProfileModel::displayName() const
{
    const QJsonObject &user = m_context.auth.user();
    // Tries name, then userId, then "User"; e.g. {name: "", userId: "u1"} gives "u1". The result
    // is never empty.
    for (QStringView key : {u"name", u"userId"}) {
        const QString text = user.value(key).toString();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("User");
}

QString ProfileModel::avatarLetter() const
{
    // The first character of the display name in capitals, e.g. "alice" gives "A".
    return displayName().left(1).toUpper();
}

QString ProfileModel::organizationName() const
{
    const QString active = m_context.auth.activeOrg().value(u"name").toString();
    // The active organization's name wins; otherwise the user's companyName, which may itself be
    // empty.
    return active.isEmpty() ? m_context.auth.user().value(u"companyName").toString() : active;
}

QString ProfileModel::headerSubtitle() const
{
    // The saved e-mail shows only after load has finished with a non-empty address; before that
    // the subtitle is the organization name or "Organization".
    if (m_loadedEmail && !m_savedEmail.isEmpty())
        return m_savedEmail;
    const QString organization = organizationName();
    return organization.isEmpty() ? QStringLiteral("Organization") : organization;
}

QString ProfileModel::roleText(const QString &role)
{
    // Only the first character changes: "admin" gives "Admin", and an empty role gives "Member".
    return role.isEmpty() ? QStringLiteral("Member") : role.left(1).toUpper() + role.mid(1);
}

QString ProfileModel::roleLabel() const
{
    return roleText(m_context.auth.activeOrg().value(u"role").toString());
}

bool ProfileModel::hasActiveOrganization() const
{
    // An organization counts as active only when its _id is non-empty, not merely when the object
    // has fields.
    return !m_context.auth.activeOrg().value(u"_id").toString().isEmpty();
}

void ProfileModel::setEmail(const QString &email)
{
    m_email = email;
    Q_EMIT changed();
}

bool ProfileModel::needsPassword() const
{
    return !awaitingCode() && m_email.trimmed().toLower() != m_savedEmail;
}

void ProfileModel::setCurrentPassword(const QString &password)
{
    m_currentPassword = password;
    Q_EMIT changed();
}

bool ProfileModel::canSaveEmail() const
{
    return !m_savingEmail && needsPassword();
}

QString ProfileModel::saveLabel() const
{
    return m_savingEmail ? QStringLiteral("Saving…") : QStringLiteral("Save");
}

void ProfileModel::saveEmail()
{
    // This also blocks while a save is in flight and when the address is unchanged.
    if (!canSaveEmail())
        return;
    const QString email = m_email.trimmed().toLower();
    // An empty address skips the shape check and is sent as it stands.
    if (!email.isEmpty() && !isEmailShaped(email)) {
        core::notify().error(QStringLiteral("Enter a valid email"));
        return;
    }
    m_savingEmail = true;
    Q_EMIT changed();
    m_context.service.put(QStringLiteral("/api/users/me"),
                          QJsonObject{{"email", email}, {"currentPassword", m_currentPassword}}, this,
                          [this, email](const core::ServiceReply &reply) {
                              // The flag is cleared before either branch so the Save button comes
                              // back after failure too.
                              m_savingEmail = false;
                              if (!reply.ok()) {
                                  core::notify().error(reply.errorText(QStringLiteral("Failed to update email")));
                                  Q_EMIT changed();
                                  return;
                              }
                              // The password has done its work either way; it is not kept for later.
                              m_currentPassword.clear();
                              const QString pending = reply.data().toObject().value(u"pendingEmail").toString();
                              // With no pendingEmail in the reply, the new address is taken as
                              // final and emailSaved finishes the change.
                              if (pending.isEmpty()) {
                                  emailSaved(email);
                                  return;
                              }
                              // Otherwise the code step begins: awaitingCode() becomes true and
                              // any earlier code is dropped.
                              m_pendingEmail = pending;
                              m_code.clear();
                              Q_EMIT changed();
                          });
}

QString ProfileModel::codeSentText() const
{
    return QStringLiteral("Enter the 6-digit code sent to %1").arg(m_pendingEmail);
}

void ProfileModel::setCode(const QString &code)
{
    m_code = code;
    Q_EMIT changed();
}

bool ProfileModel::canConfirm() const
{
    // Confirm is allowed only during the code step, with no confirm in flight and exactly six
    // characters typed; only the length is checked here.
    return awaitingCode() && !m_confirming && m_code.size() == 6;
}

QString ProfileModel::confirmLabel() const
{
    return m_confirming ? QStringLiteral("Confirming…") : QStringLiteral("Confirm");
}

void ProfileModel::confirmEmail()
{
    if (!canConfirm())
        return;
    m_confirming = true;
    Q_EMIT changed();
    // The captured copy keeps the callback tied to the address the code was sent to.
    const QString email = m_pendingEmail;
    m_context.service.post(QStringLiteral("/api/users/me/email/confirm"),
                           QJsonObject{{"email", email}, {"otp", m_code}}, this,
                           [this, email](const core::ServiceReply &reply) {
                               m_confirming = false;
                               if (!reply.ok()) {
                                   core::notify().error(reply.errorText(QStringLiteral("Failed to update email")));
                                   Q_EMIT changed();
                                   return;
                               }
                               // The address returned by the service is preferred, falling back to
                               // the pending one when the reply has none.
                               const QString saved = reply.data().toObject().value(u"email").toString();
                               emailSaved(saved.isEmpty() ? email : saved);
                           });
}

void ProfileModel::cancelEmailChange()
{
    // Clearing the pending address ends awaitingCode(), and restoring m_email undoes the edit in
    // the field.
    m_pendingEmail.clear();
    m_code.clear();
    m_email = m_savedEmail;
    Q_EMIT changed();
}

void ProfileModel::emailSaved(const QString &email)
{
    // Both e-mail fields and all code-step state are reset so the form matches the new saved
    // address.
    m_savedEmail = email;
    m_email = email;
    m_pendingEmail.clear();
    m_code.clear();
    core::notify().success(QStringLiteral("Email updated"));
    Q_EMIT changed();
}

void ProfileModel::removeDevice(const QString &id)
{
    m_context.service.remove(
        QStringLiteral("/api/users/me/devices/") + encoded(id), this, [this, id](const core::ServiceReply &reply) {
            // On failure the local list is left as it was.
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Failed to remove device")));
                return;
            }
            // The row is dropped locally only after the service confirms, with no refetch of the
            // list.
            m_devices.removeIf([&id](const TrustedDevice &d) { return d.id == id; });
            Q_EMIT changed();
            core::notify().success(QStringLiteral("Device removed — it'll need a new code next login"));
        });
}

QString ProfileModel::deviceName(const QString &label)
{
    // The pattern is compiled once. Order matters: it is tested first, so a label containing both
    // "iPhone" and "Mac" reads as "Mobile device".
    static const QRegularExpression mobile(QStringLiteral("iphone|android|mobile"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (label.contains(mobile))
        return QStringLiteral("Mobile device");
    if (label.contains(QStringLiteral("mac"), Qt::CaseInsensitive))
        return QStringLiteral("Mac");
    if (label.contains(QStringLiteral("windows"), Qt::CaseInsensitive))
        return QStringLiteral("Windows PC");
    // Any other label longer than 48 characters is cut to 48 plus an ellipsis.
    if (label.size() > 48)
        return label.left(48) + QStringLiteral("…");
    return label.isEmpty() ? QStringLiteral("Unknown device") : label;
}

QString ProfileModel::addedText(const QString &addedAt)
{
    // Parsing tries ISO with milliseconds, then plain ISO, then a date-only parse. Instants are
    // moved to local time before their date is taken, so a UTC time near midnight can land on the
    // neighbouring day.
    QDateTime instant = QDateTime::fromString(addedAt, Qt::ISODateWithMs);
    if (!instant.isValid())
        instant = QDateTime::fromString(addedAt, Qt::ISODate);
    const QDate date = instant.isValid() ? instant.toLocalTime().date() : core::parseIsoDate(addedAt);
    if (!date.isValid())
        return {};
    // E.g. "2025-03-05T10:00:00Z" gives "Added 5 Mar 2025" wherever it is still 5 March locally.
    return QStringLiteral("Added ") +
           QLocale(QLocale::English, QLocale::UnitedArabEmirates).toString(date, u"d MMM yyyy");
}

const QJsonArray &ProfileModel::organizations() const
{
    return m_context.auth.organizations();
}

bool ProfileModel::isActive(const QJsonObject &org) const
{
    // Compares _id strings, so when no organization is active, an organization without an _id also
    // counts as active.
    return org.value(u"_id").toString() == m_context.auth.activeOrg().value(u"_id").toString();
}

void ProfileModel::switchTo(const QJsonObject &org)
{
    // Switching to the already active organization does nothing; otherwise the switch lands back
    // on "/profile".
    if (!isActive(org))
        enterOrganization(m_context, org, QStringLiteral("/profile"));
}

void ProfileModel::openOrganizationSettings()
{
    // The active organization's id is percent-encoded into the settings path.
    m_context.navigator.navigate(
        QStringLiteral("/organizations/%1/settings").arg(encoded(m_context.auth.activeOrg().value(u"_id").toString())));
}

void ProfileModel::signOut()
{
    // Permissions are cleared before the session, and then the app reloads fresh at "/".
    m_context.permissions.clear();
    m_context.auth.clearAuth();
    m_context.navigator.freshLoad(QStringLiteral("/"));
}

void ProfileModel::back()
{
    m_context.navigator.back();
}

} // namespace tamarel::identity
