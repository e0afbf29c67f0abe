/*
 * Stores invitations in the invitations table. A random token is kept only as a keyed hash for
 * lookup and as a hex-encoded secretbox seal, so managers can read it back. createInvitation
 * cancels earlier pending invitations to the same address and inserts a new one.
 * pendingInvitations lists the unexpired ones, and acceptInvitation checks status, email,
 * verification and membership, then flips the status with a guarded update before adding the
 * member and notifying. Expiry is never written as a status; statusOf derives "expired" at read
 * time.
 */
#include "server/invitations/Invitations.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/orgs/Memberships.h"

#include "common/rights/RoleRules.h"

#include <sodium.h>

#include <set>

namespace tamarel::server::invitations {

namespace {

// Column order must match the indexes rowOf reads, including expires_at at 7 as an integer.
constexpr const char *kColumns = "i.id, i.org_id, o.name, i.email, i.role, i.invited_by, i.status, i.expires_at, "
                                 "i.token_sealed";

struct Row {
    std::string id;
    std::string orgId;
    std::string orgName;
    std::string email;
    std::string role;
    std::string invitedBy;
    std::string status;
    std::int64_t expiresAt;
    std::string sealed;
};

Row rowOf(const store::Row &row)
{
    return Row{row.text(0), row.text(1), row.text(2),    row.text(3), row.text(4),
               row.text(5), row.text(6), row.integer(7), row.text(8)};
}

// A keyed hash gives the same value for a token under the same key, so the stored token_hash can
// be found again from the token alone.
std::string lookupHash(const TokenKeys &keys, const std::string &token)
{
    return keyedHash(keys.lookup, token);
}

std::string seal(const TokenKeys &keys, const std::string &token)
{
    // A fresh random nonce on each seal. The output is the hex of nonce followed by ciphertext and
    // MAC: a 10-byte token gives 24 + 10 + 16 = 50 bytes, or 100 hex characters.
    std::string nonce = randomBytes(crypto_secretbox_NONCEBYTES);
    std::string box(token.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(box.data()),
                          reinterpret_cast<const unsigned char *>(token.data()), token.size(),
                          reinterpret_cast<const unsigned char *>(nonce.data()),
                          reinterpret_cast<const unsigned char *>(keys.seal.data()));
    return hexEncode(nonce + box);
}

// Empty when the sealed text does not open with this key.
std::string unseal(const TokenKeys &keys, const std::string &sealedHex)
{
    // The buffer is half the hex length; `length` gets the bytes actually decoded. Text that is
    // not hex, or shorter than nonce plus MAC, gives "".
    std::string sealed(sealedHex.size() / 2, '\0');
    std::size_t length = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char *>(sealed.data()), sealed.size(), sealedHex.data(),
                       sealedHex.size(), nullptr, &length, nullptr) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return {};
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.data());
    const auto *box = nonce + crypto_secretbox_NONCEBYTES;
    const auto boxLength = length - crypto_secretbox_NONCEBYTES;
    // Nonce first, then the box; the token is the box less the MAC bytes.
    std::string token(boxLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(token.data()), box, boxLength, nonce,
                                   reinterpret_cast<const unsigned char *>(keys.seal.data())) != 0) {
        return {};
    }
    return token;
}

QJsonObject listed(const Row &row)
{
    // The invitee's address goes out under "userId", the name that inviteMember reads it from.
    return QJsonObject{{"_id", qs(row.id)},
                       {"userId", qs(row.email)},
                       {"role", qs(row.role)},
                       {"invitedBy", qs(row.invitedBy)},
                       {"expiresAt", qs(isoTime(row.expiresAt))}};
}

std::string statusOf(const Row &row, std::int64_t now)
{
    // At exactly expiresAt an invitation counts as expired, which matches pendingInvitations'
    // `expires_at > now` filter.
    return row.status == "pending" && row.expiresAt <= now ? "expired" : row.status;
}

std::optional<Row> byToken(store::Session &session, const TokenKeys &keys, const std::string &token)
{
    // Looks up by the token's keyed hash and takes the first row, whatever its status.
    const auto rows = session.query(std::string("SELECT ") + kColumns +
                                        " FROM invitations i JOIN organizations o ON o.id = i.org_id "
                                        "WHERE i.token_hash = ?",
                                    {lookupHash(keys, token)});
    if (rows.empty()) {
        return std::nullopt;
    }
    return rowOf(rows.front());
}

std::string roleLabel(const std::string &role)
{
    return ss(rights::roleLabel(qs(role)));
}

} // namespace

Created createInvitation(store::Session &session, const TokenKeys &keys, const NewInvitation &invitation,
                         std::int64_t now)
{
    const auto invitee = session.query("SELECT id FROM users WHERE email_key = ?", {invitation.email});
    // Only an existing account that is already a member is refused with 409; an address with no
    // account can still be invited.
    if (!invitee.empty() && orgs::findMembership(session, invitee.front().text(0), invitation.orgId)) {
        throw ApiError::conflict("This person is already a member of the organization");
    }
    // Earlier pending invitations for the same organization and address are cancelled, so their
    // tokens stop working and this path leaves one pending invitation per address.
    session.execute("UPDATE invitations SET status = 'cancelled' WHERE org_id = ? AND email = ? AND status = 'pending'",
                    {invitation.orgId, invitation.email});

    const auto token = randomToken();
    const Row row{randomId(),       invitation.orgId,     invitation.orgName, invitation.email,
                  invitation.role,  invitation.invitedBy, "pending",          now + kInvitationLifetimeMs,
                  seal(keys, token)};
    session.execute("INSERT INTO invitations (id, org_id, email, role, token_hash, token_sealed, invited_by, status, "
                    "expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', ?, ?)",
                    {row.id, row.orgId, row.email, row.role, lookupHash(keys, token), row.sealed, row.invitedBy,
                     row.expiresAt, now});

    Created created{listed(row), token, {}};
    // The plain token is added to the creation reply; afterwards it exists only in sealed form.
    created.invitation.insert("token", qs(token));
    // Only an address that matches an account gets an in-app notification; its delivery is
    // returned for sending after the write.
    if (!invitee.empty()) {
        created.deliveries.push_back(notifications::addNotification(
            session,
            {invitee.front().text(0), invitation.orgId, "invite", "Invitation to " + invitation.orgName,
             invitation.invitedBy + " invited you to join " + invitation.orgName + " as " + roleLabel(invitation.role) +
                 ".",
             QJsonObject{
                 {"invitationId", qs(row.id)}, {"orgName", qs(invitation.orgName)}, {"role", qs(invitation.role)}}},
            now));
    }
    return created;
}

QJsonArray pendingInvitations(store::Session &session, const TokenKeys &keys, const std::string &orgId, bool withTokens,
                              std::int64_t now)
{
    QJsonArray list;
    // Ordered by creation time, then id, so invitations made in the same millisecond keep a stable
    // order.
    for (const auto &stored : session.query(std::string("SELECT ") + kColumns +
                                                " FROM invitations i JOIN organizations o ON o.id = i.org_id "
                                                "WHERE i.org_id = ? AND i.status = 'pending' AND i.expires_at > ? "
                                                "ORDER BY i.created_at, i.id",
                                            {orgId, now})) {
        const auto row = rowOf(stored);
        auto invitation = listed(row);
        if (withTokens) {
            // A seal that will not open under the current key leaves that invitation listed
            // without a token instead of failing the list.
            if (const auto token = unseal(keys, row.sealed); !token.empty()) {
                invitation.insert("token", qs(token));
            }
        }
        list.append(invitation);
    }
    return list;
}

bool cancelInvitation(store::Session &session, const std::string &orgId, const std::string &id)
{
    // True only when exactly one pending invitation with this id in this organization changed.
    return session.execute(
               "UPDATE invitations SET status = 'cancelled' WHERE id = ? AND org_id = ? AND status = 'pending'",
               {id, orgId}) == 1;
}

std::optional<QJsonObject> invitationByToken(store::Session &session, const TokenKeys &keys, const std::string &token,
                                             std::int64_t now)
{
    const auto row = byToken(session, keys, token);
    if (!row) {
        return std::nullopt;
    }
    return QJsonObject{{"orgName", qs(row->orgName)},
                       {"role", qs(row->role)},
                       {"invitedBy", qs(row->invitedBy)},
                       {"userId", qs(row->email)},
                       {"expiresAt", qs(isoTime(row->expiresAt))},
                       {"status", qs(statusOf(*row, now))}};
}

Accepted acceptInvitation(store::Session &session, const TokenKeys &keys, const std::string &token,
                          const Principal &user, bool provenEmailNeeded, std::int64_t now)
{
    const auto row = byToken(session, keys, token);
    if (!row) {
        throw ApiError::notFound("Invitation not found or has expired.");
    }
    // Checks run in order: status, then the account's email, then verification, then membership.
    // Each failure throws before anything is written.
    if (const auto status = statusOf(*row, now); status != "pending") {
        throw ApiError::unprocessable("This invitation is " + status + ". It can no longer be accepted.");
    }
    const auto account = session.query("SELECT email_key, email_verified_at FROM users WHERE id = ?", {user.userKey});
    // The account's stored email_key must equal the invited address exactly; a missing account is
    // refused the same way.
    if (account.empty() || account.front().optionalText(0).value_or("") != row->email) {
        throw ApiError::forbidden("This invitation was sent to another email. Sign in with that email to accept it.");
    }
    if (provenEmailNeeded && account.front().isNull(1)) {
        throw ApiError::forbidden("Confirm your email first: sign out and sign in again with the code we email you.");
    }
    if (orgs::findMembership(session, user.userKey, row->orgId)) {
        throw ApiError::conflict("You are already a member of this organization");
    }
    // Single use: of two acceptances at once, only the one that flips the status goes on.
    if (session.execute("UPDATE invitations SET status = 'accepted' WHERE id = ? AND status = 'pending'", {row->id}) !=
        1) {
        throw ApiError::unprocessable("This invitation is accepted. It can no longer be accepted.");
    }
    // The new member is added with the invitation's role and its inviter.
    orgs::addMember(session, row->orgId, user.userKey, row->role, row->invitedBy, now);

    Accepted accepted{QJsonObject{{"orgId", qs(row->orgId)}, {"orgName", qs(row->orgName)}, {"role", qs(row->role)}},
                      {}};
    // The acceptor is seeded into the set so they get no notice about themselves, and someone who
    // is both inviter and manager gets one.
    std::set<std::string> told{user.userKey};
    auto tell = [&](const std::string &userKey) {
        if (!told.insert(userKey).second) {
            return;
        }
        accepted.deliveries.push_back(notifications::addNotification(
            session,
            {userKey, row->orgId, "accepted", "Invitation accepted",
             user.userId + " joined " + row->orgName + " as " + roleLabel(row->role) + ".",
             QJsonObject{{"userId", qs(user.userId)}, {"role", qs(row->role)}}},
            now));
    };
    // invitedBy holds the inviter's user id, which findMember maps to the user key that
    // notifications are addressed to.
    if (const auto inviter = orgs::findMember(session, row->orgId, row->invitedBy)) {
        tell(inviter->userKey);
    }
    for (const auto &manager : orgs::managerKeys(session, row->orgId)) {
        tell(manager);
    }
    return accepted;
}

} // namespace tamarel::server::invitations
