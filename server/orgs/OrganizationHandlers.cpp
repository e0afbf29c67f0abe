/*
 * HTTP handlers for the organization routes, each reading the request from net::Context and
 * answering with net::ok or net::created. A handler that changes the organization checks the
 * member's right first, then checks the body, and only then opens a write through
 * changeOrganization. That write loads the row locked for update, applies the change, saves it as
 * the next version and answers with the client record. Image data goes to its own table through
 * setImage, in the same transaction as the record save. The two role handlers also publish
 * kRolesUpdated on the hub once the write has returned.
 */
#include "server/orgs/OrganizationHandlers.h"

#include "common/checks/ContactChecks.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Memberships.h"
#include "server/orgs/OrgImages.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"
#include "server/orgs/RolePermissions.h"
#include "server/store/Database.h"

#include <algorithm>

namespace tamarel::server::orgs {

namespace {

// Upper bound, in percent, of the letterhead header and footer heights.
constexpr int kMaxPad = 50;

QString trimmedText(const QJsonObject &body, const char *field)
{
    // A missing field gives an empty text, so callers see a missing field and a blank one alike.
    return qs(optionalString(body, field).value_or("")).trimmed();
}

// The whole-record changes of the general settings form.
void applyGeneral(QJsonObject &record, const QJsonObject &body)
{
    // Only fields present in the body change; absent ones keep their stored value.
    if (body.contains("name")) {
        const auto name = trimmedText(body, "name");
        if (name.isEmpty()) {
            throw ApiError(400, "Name is required", "name");
        }
        record.insert("name", name);
    }
    for (const auto *field : {"description", "address"}) {
        if (body.contains(QLatin1String(field))) {
            // Description and address may be emptied, unlike the name.
            record.insert(QLatin1String(field), trimmedText(body, field));
        }
    }
    // An organization not registered for VAT has no TRN; one that has is 15 digits.
    if (body.contains("trn")) {
        const auto trn = trimmedText(body, "trn");
        if (const auto problem = checks::trnProblem(trn, false)) {
            throw ApiError(400, problem->toStdString(), "trn");
        }
        // When trnDigits yields nothing, an empty text is stored.
        record.insert("trn", checks::trnDigits(trn).value_or(QString()));
    }
    if (body.contains("baseCurrency")) {
        // The code is upper-cased first, so "usd" is stored as "USD". A blank code falls back to
        // AED, while "US" or "US1" is refused.
        auto currency = trimmedText(body, "baseCurrency").toUpper();
        if (currency.isEmpty()) {
            currency = QStringLiteral("AED");
        }
        if (currency.size() != 3 ||
            !std::all_of(currency.begin(), currency.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; })) {
            throw ApiError(400, "Base Currency must be a three-letter currency code", "baseCurrency");
        }
        record.insert("baseCurrency", currency);
    }
}

int padOf(const QJsonObject &body, const char *field, const char *label, int current)
{
    const auto value = body.value(QLatin1String(field));
    // A missing or null pad keeps the current value.
    if (value.isUndefined() || value.isNull()) {
        return current;
    }
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > kMaxPad) {
        throw ApiError(400, std::string(label) + " must be a number from 0 to 50", field);
    }
    // Fractions are truncated, so 12.9 becomes 12. The range check ran on the unrounded number, so
    // 50.5 was already refused.
    return static_cast<int>(value.toDouble());
}

// Loads the organization for a change, applies it, saves it, and answers with the record.
template <class Change> net::HttpResponse changeOrganization(net::Context &context, Change &&change)
{
    auto &services = context.services();
    // The time is read once, before the write, and stamps the save.
    const auto now = services.clock.nowMs();
    const auto &member = context.membership();
    // The locked load, the change, the save and the answer record all happen inside one write. If
    // `change` throws, saveOrganization is never reached.
    const auto record = services.db.write([&](store::Session &session) {
        auto organization = loadOrganization(session, member.orgId, true);
        change(session, organization);
        saveOrganization(session, organization, now);
        // The role comes from the caller's membership, not from the stored record.
        return organizationRecord(organization, member.role);
    });
    return net::ok(record);
}

} // namespace

net::HttpResponse listOrganizations(net::Context &context)
{
    const auto &user = context.user();
    // Organizations are listed by the user's key, which needs no membership in any one
    // organization.
    return net::ok(
        context.services().db.read([&](store::Session &session) { return organizationsOf(session, user.userKey); }));
}

net::HttpResponse createOrganization(net::Context &context)
{
    const auto &body = context.body();
    const auto name = trimmedText(body, "name");
    if (name.isEmpty()) {
        throw ApiError(400, "Organization name is required", "name");
    }
    const auto description = trimmedText(body, "description");
    const auto now = context.services().clock.nowMs();
    const auto organization = context.services().db.write([&](store::Session &session) {
        return insertOrganization(session, context.user(), ss(name), ss(description), now);
    });
    // The answer carries the owner role that the creator is given.
    return net::created(organizationRecord(organization, "owner"), "Organization created");
}

net::HttpResponse getOrganization(net::Context &context)
{
    const auto &member = context.membership();
    // Images are added only for the exact text "true", and they are read in the same read session
    // as the record.
    const bool withImages = context.query("withImages") == "true";
    return net::ok(context.services().db.read([&](store::Session &session) {
        auto record = organizationRecord(loadOrganization(session, member.orgId), member.role);
        if (withImages) {
            addImages(session, member.orgId, record);
        }
        return record;
    }));
}

net::HttpResponse updateOrganization(net::Context &context)
{
    requireRight(context.membership(), OrgRight::Manage);
    const auto &body = context.body();
    return changeOrganization(context, [&](store::Session &, Organization &organization) {
        // The sent version is compared with the version loaded under the lock, so two edits made
        // from the same version cannot both apply.
        checkVersion(body, organization.version);
        applyGeneral(organization.body, body);
    });
}

net::HttpResponse deleteOrganization(net::Context &context)
{
    // Deleting needs the owner right, which is stronger than Manage.
    requireRight(context.membership(), OrgRight::Own);
    const auto &orgId = context.orgId();
    context.services().db.write([&](store::Session &session) { orgs::deleteOrganization(session, orgId); });
    return net::ok(QJsonObject{{"_id", qs(orgId)}}, "Organization deleted");
}

net::HttpResponse updateLetterhead(net::Context &context)
{
    requireRight(context.membership(), OrgRight::Manage);
    const auto &body = context.body();
    const auto image = optionalString(body, "letterheadImage").value_or("");
    // The image is checked before any write, so a bad upload opens no transaction.
    checkImage(image, kLetterheadBytes, "letterheadImage", "Image must be under 3 MB");
    const auto now = context.services().clock.nowMs();
    return changeOrganization(context, [&](store::Session &session, Organization &organization) {
        auto &record = organization.body;
        record.insert("letterheadTopPad",
                      padOf(body, "letterheadTopPad", "Header height (%)", record.value("letterheadTopPad").toInt(13)));
        record.insert("letterheadBottomPad", padOf(body, "letterheadBottomPad", "Footer height (%)",
                                                   record.value("letterheadBottomPad").toInt(8)));
        // The record is saved even when only the image changes, so its version still advances.
        setImage(session, organization.id, Image::Letterhead, image, now);
    });
}

net::HttpResponse updateStamp(net::Context &context)
{
    requireRight(context.membership(), OrgRight::Manage);
    const auto image = optionalString(context.body(), "stampImage").value_or("");
    checkImage(image, kStampBytes, "stampImage", "Stamp must be under 2 MB");
    const auto now = context.services().clock.nowMs();
    return changeOrganization(context, [&](store::Session &session, Organization &organization) {
        setImage(session, organization.id, Image::Stamp, image, now);
    });
}

net::HttpResponse updateRolePermissions(net::Context &context)
{
    const auto &member = context.membership();
    requireRight(member, OrgRight::Manage);
    const auto &body = context.body();
    // The whole map is checked before the write; only the comparison with the stored map needs the
    // transaction.
    const auto permissions = checkedRolePermissions(body.value("rolePermissions"));
    auto reply = changeOrganization(context, [&](store::Session &, Organization &organization) {
        checkRolesVersion(body, organization.body);
        // Changing any role's settings access also needs the owner right, judged against the
        // stored permissions.
        if (settingsAccessDiffers(organization.body.value("rolePermissions").toObject(), permissions)) {
            requireRight(member, OrgRight::Own);
        }
        organization.body.insert("rolePermissions", permissions);
        bumpRolesVersion(organization.body);
    });
    // The event is published only after the write has returned, so a refused or conflicting change
    // publishes nothing.
    context.services().hub.publish(member.orgId, kRolesUpdated);
    return reply;
}

net::HttpResponse updateRoles(net::Context &context)
{
    requireRight(context.membership(), OrgRight::Manage);
    const auto &body = context.body();
    const auto roles = checkedRoles(body.value("roles"));
    // The record answer is dropped; the client gets the checked role list instead.
    changeOrganization(context, [&](store::Session &, Organization &organization) {
        checkRolesVersion(body, organization.body);
        organization.body.insert("customRoles", roles);
        bumpRolesVersion(organization.body);
    });
    context.services().hub.publish(context.orgId(), kRolesUpdated);
    return net::ok(roles, "Roles updated");
}

} // namespace tamarel::server::orgs
