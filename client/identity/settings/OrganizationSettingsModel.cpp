/*
 * Loads everything the organization settings tabs share from the service in parallel: the record,
 * its members, pending invitations and, on the first load, the settings document. It also answers
 * role questions from that data. A counter of outstanding requests gathers the replies. When the
 * last reply lands, loading clears and changed then loaded are emitted, so tabs refill only once
 * all data is in. The organization id and the starting tab are taken from the screen's address.
 */
#include "identity/settings/OrganizationSettingsModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "common/rights/RoleRules.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"

#include <QUrl>
#include <QUrlQuery>

namespace tamarel::identity {
namespace {

// "/organizations/:id/settings" → ":id".
QString orgIdOf(const QString &location)
{
    // For "/organizations/abc/settings?tab=x", the query is cut off, the path splits into
    // organizations, abc and settings, and the percent-decoded "abc" is returned. Fewer than two
    // segments gives an empty id.
    const QStringList parts = location.section(QLatin1Char('?'), 0, 0).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? QUrl::fromPercentEncoding(parts[1].toUtf8()) : QString();
}

// "?tab=backups" → "backups"; empty when the address names none.
QString tabOf(const QString &location)
{
    // With no '?', the section is empty, so the tab value is empty too.
    return QUrlQuery(location.section(QLatin1Char('?'), 1)).queryItemValue(QStringLiteral("tab"));
}

} // namespace

OrganizationSettingsModel::OrganizationSettingsModel(app::ClientContext &context, const QString &location, Ask ask,
                                                     QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_orgId(orgIdOf(location))
    , m_ask(std::move(ask))
{
    const QString tab = tabOf(location);
    // An empty or unknown tab keeps the "members" default.
    if (tabs().contains(tab))
        m_tab = tab;
}

void OrganizationSettingsModel::ask(const core::ConfirmOptions &options, std::function<void(bool)> answer) const
{
    // Without an injected Ask, the question goes to core::confirm.
    if (m_ask)
        m_ask(options, std::move(answer));
    else
        core::confirm(options, std::move(answer));
}

void OrganizationSettingsModel::load()
{
    read(true);
}

void OrganizationSettingsModel::reload()
{
    read(false);
}

void OrganizationSettingsModel::read(bool withSettings)
{
    // A read started while replies are still pending is dropped, not queued.
    if (m_outstanding > 0)
        return;
    const QString base = QStringLiteral("/api/organizations/") + QString::fromLatin1(QUrl::toPercentEncoding(m_orgId));
    m_failed = false;
    // This count must equal the number of requests issued below, or done would emit too early or
    // never.
    m_outstanding = withSettings ? 4 : 3;
    // Called once per reply; only the last call emits. m_loading is never set back to true, so a
    // reload does not return the screen to its loading state.
    auto done = [this] {
        if (--m_outstanding > 0)
            return;
        m_loading = false;
        // Only record and members failures set m_failed. Failed invitation and settings reads are
        // silent.
        if (m_failed)
            core::notify().error(QStringLiteral("Failed to load organization data"));
        Q_EMIT changed();
        Q_EMIT loaded();
    };
    constexpr auto account = core::ServiceClient::Scope::Account;
    m_context.service.get(
        base + QStringLiteral("?withImages=true"), this,
        [this, done](const core::ServiceReply &reply) {
            if (reply.ok())
                m_record = reply.data().toObject();
            else
                m_failed = true;
            done();
        },
        account);
    m_context.service.get(
        base + QStringLiteral("/members"), this,
        [this, done](const core::ServiceReply &reply) {
            if (reply.ok())
                m_members = reply.data().toArray();
            else
                m_failed = true;
            done();
        },
        account);
    m_context.service.get(
        base + QStringLiteral("/invitations"), this,
        [this, done](const core::ServiceReply &reply) {
            // A failing invitation read counts as none.
            m_invitations = reply.ok() ? reply.data().toArray() : QJsonArray{};
            done();
        },
        account);
    if (withSettings) {
        // This request passes no account scope. On failure it keeps the previous settings
        // document.
        m_context.service.get(QStringLiteral("/api/org/settings"), this, [this, done](const core::ServiceReply &reply) {
            if (reply.ok())
                m_settings = reply.data().toObject();
            done();
        });
    }
}

QString OrganizationSettingsModel::yourRole() const
{
    const QString me = m_context.auth.currentUserId();
    for (const QJsonValue &member : m_members) {
        const QJsonObject row = member.toObject();
        // An empty current user id never matches a member, so the role then comes from the record.
        if (!me.isEmpty() && row.value(u"userId").toString() == me)
            return row.value(u"role").toString();
    }
    return m_record.value(u"role").toString();
}

bool OrganizationSettingsModel::hasAccess() const
{
    // The rules of the organization on screen, which need not be the active one.
    const QString role = yourRole();
    // An owner always has access; other roles are judged by RoleRules against the record's
    // rolePermissions.
    return role == QStringLiteral("owner") ||
           rights::RoleRules(role, m_record.value(u"rolePermissions").toObject()).canSettings();
}

bool OrganizationSettingsModel::isManager() const
{
    const QString role = yourRole();
    return role == QStringLiteral("owner") || role == QStringLiteral("admin");
}

bool OrganizationSettingsModel::isOwner() const
{
    return yourRole() == QStringLiteral("owner");
}

bool OrganizationSettingsModel::isActiveOrganization() const
{
    return m_context.auth.activeOrg().value(u"_id").toString() == m_orgId;
}

QStringList OrganizationSettingsModel::customRoles() const
{
    QStringList roles;
    for (const QJsonValue &role : m_record.value(u"customRoles").toArray())
        roles << role.toString();
    // With no custom roles listed, "sales_rep" is offered.
    return roles.isEmpty() ? QStringList{QStringLiteral("sales_rep")} : roles;
}

QString OrganizationSettingsModel::memberCountText() const
{
    const qsizetype n = m_members.size();
    // The two-string arg fills %2 and %3. For example, one member gives "1 member · Your role:
    // admin" and three give "3 members · …".
    return QStringLiteral("%1 %2 · Your role: %3")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("member") : QStringLiteral("members"), yourRole());
}

const QStringList &OrganizationSettingsModel::tabs()
{
    // The screen builds its tab bar and pages in this same order and uses indexes into this list
    // for both.
    static const QStringList names{QStringLiteral("members"),   QStringLiteral("permissions"),
                                   QStringLiteral("approvals"), QStringLiteral("settings"),
                                   QStringLiteral("numbering"), QStringLiteral("backups")};
    return names;
}

void OrganizationSettingsModel::setCurrentTab(const QString &tab)
{
    // Unknown or unchanged tabs emit nothing, which stops the tab bar and refresh from looping.
    if (tabs().contains(tab) && tab != m_tab) {
        m_tab = tab;
        Q_EMIT changed();
    }
}

void OrganizationSettingsModel::backToHome()
{
    m_context.navigator.navigate(QStringLiteral("/Home"));
}

} // namespace tamarel::identity
