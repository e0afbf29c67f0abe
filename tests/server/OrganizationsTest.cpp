/*
 * Exercises organisation membership through the API, once per backend. It covers invitations and
 * how long they last, who may change roles, permissions and settings, version-checked saves,
 * letterhead and stamp images, per-user notifications over HTTP and WebSocket, and profile email
 * changes. Tests build on OrganizationFixture, where alice owns the organisation and helpers such
 * as join, invite, call and callIn set up members and send requests. The helpers added here accept
 * a token, read an invitation's status without signing in, and gather the mail outbox. Several
 * checks advance the test clock to expire invitations and to order notifications by time.
 */
#include "support/OrganizationFixture.h"

#include <QJsonArray>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace tamarel::test;

// 604,800,000 ms; advancing by exactly this much already makes an invitation read as expired in
// the test below.
constexpr std::int64_t kWeekMs = 7LL * 24 * 60 * 60 * 1000;

class Organizations : public OrganizationFixture {
protected:
    // Accepts as the given account; only the account whose email was invited succeeds.
    Reply accept(const Account &who, const std::string &token)
    {
        return call(who, "POST", "/api/invitations/accept", {{"token", QString::fromStdString(token)}});
    }
    std::string status(const std::string &token)
    {
        // Sent through the bare client with no account, so an invitation's status is read by token
        // alone.
        return server->client().send("GET", "/api/invitations/" + token).data("status");
    }
    // Every mail in the outbox, as one text.
    std::string outbox()
    {
        std::string all;
        // Directory order is unspecified, which does not matter because callers only search the
        // joined text; std::filesystem throws if the outbox directory does not exist.
        for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "outbox")) {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            all += text.str();
        }
        return all;
    }
};

TEST_P(Organizations, AnInvitationIsAcceptedOnceAndOnlyByTheInvitedEmail)
{
    const auto bob = server->signUpAndIn("bob");
    const auto carol = server->signUpAndIn("carol");
    const auto token = invite(bob, "sales_rep");
    ASSERT_GE(token.size(), 32u) << "at least 128 random bits";
    // The invitation mail must carry the accept link with the exact token.
    EXPECT_NE(outbox().find("tamarel://invitations/accept?token=" + token), std::string::npos);

    const auto read = server->client().send("GET", "/api/invitations/" + token);
    ASSERT_EQ(read.status, 200) << read.body;
    // The invitation names the invitee by email in userId, while invitedBy holds the inviter's
    // user id.
    EXPECT_EQ(read.data("userId"), bob.email);
    EXPECT_EQ(read.data("invitedBy"), alice.userId);
    EXPECT_EQ(read.data("status"), "pending");

    // Carol is signed in but is not the invited email, so 403; after Bob joins, a second accept is
    // 422, and a token with one extra character is unknown, 404.
    EXPECT_EQ(accept(carol, token).status, 403);
    const auto joined = accept(bob, token);
    ASSERT_EQ(joined.status, 200) << joined.body;
    EXPECT_EQ(joined.data("orgId"), org);
    EXPECT_EQ(joined.data("role"), "sales_rep");
    EXPECT_EQ(accept(bob, token).status, 422);
    EXPECT_EQ(status(token), "accepted");
    EXPECT_EQ(server->client().send("GET", "/api/invitations/" + token + "0").status, 404);

    // Bob, now a member, sees alice and himself; the second entry records who invited him.
    const auto members = listOf(call(bob, "GET", orgPath("/members")));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[1].toObject().value("invitedBy").toString().toStdString(), alice.userId);
    EXPECT_EQ(listOf(call(carol, "GET", "/api/organizations")).size(), 0);
}

TEST_P(Organizations, AnExpiredOrCancelledInvitationCannotBeAccepted)
{
    const auto bob = server->signUpAndIn("bob");
    const auto carol = server->signUpAndIn("carol");
    const auto expiring = invite(bob, "sales_rep");
    // One week later the invitation reads as expired; accounts are signed in again before acting
    // after the jump.
    server->clock().advance(kWeekMs);
    EXPECT_EQ(status(expiring), "expired");
    EXPECT_EQ(accept(signedInAgain(bob), expiring).status, 422);
    alice = signedInAgain(alice);

    const auto cancelled = invite(carol, "admin");
    const auto carolNow = signedInAgain(carol);
    // Only the pending invitation to carol is listed, and cancelling goes by its _id rather than
    // by token.
    const auto pending = listOf(call(alice, "GET", orgPath("/invitations")));
    ASSERT_EQ(pending.size(), 1) << "the expired one is no longer listed";
    const auto id = pending[0].toObject().value("_id").toString().toStdString();
    EXPECT_EQ(call(alice, "DELETE", orgPath("/invitations/" + id)).status, 200);
    EXPECT_EQ(status(cancelled), "cancelled");
    EXPECT_EQ(accept(carolNow, cancelled).status, 422);
    EXPECT_EQ(listOf(call(carolNow, "GET", "/api/organizations")).size(), 0);
}

TEST_P(Organizations, InvitationTokensAreShownOnlyToManagers)
{
    // Giving sales_rep settings access lets the rep read the invitation list, but not see tokens
    // or send invitations.
    setRole("sales_rep", {{"settings", true}});
    const auto rep = join("sales_rep", "rep");
    const auto admin = join("admin", "admin");
    const auto token = invite(server->signUp("dave"), "sales_rep");

    const auto forAdmin = listOf(call(admin, "GET", orgPath("/invitations")));
    ASSERT_EQ(forAdmin.size(), 1);
    EXPECT_EQ(forAdmin[0].toObject().value("token").toString().toStdString(), token);
    const auto forRep = call(rep, "GET", orgPath("/invitations"));
    ASSERT_EQ(forRep.status, 200) << "settings access reads the list";
    ASSERT_EQ(listOf(forRep).size(), 1);
    EXPECT_FALSE(listOf(forRep)[0].toObject().contains("token"));
    EXPECT_EQ(call(rep, "POST", orgPath("/invite"), {{"userId", "eve@example.com"}, {"role", "sales_rep"}}).status,
              403);
}

TEST_P(Organizations, TheLastOwnerCanBeNeitherRemovedNorDemoted)
{
    const auto admin = join("admin", "admin");
    const auto bob = join("sales_rep", "bob");
    const auto aliceRole = orgPath("/members/" + alice.userId + "/role");

    // As sole owner alice can neither demote nor remove herself (422); an admin cannot change an
    // owner or make one, and a rep cannot change roles (403); an unknown role name is a 400.
    EXPECT_EQ(call(alice, "PUT", aliceRole, {{"role", "admin"}}).status, 422);
    EXPECT_EQ(call(alice, "DELETE", orgPath("/members/" + alice.userId)).status, 422);
    EXPECT_EQ(call(admin, "PUT", aliceRole, {{"role", "admin"}}).status, 403);
    EXPECT_EQ(call(admin, "PUT", orgPath("/members/" + bob.userId + "/role"), {{"role", "owner"}}).status, 403);
    EXPECT_EQ(call(bob, "PUT", orgPath("/members/" + admin.userId + "/role"), {{"role", "sales_rep"}}).status, 403);
    EXPECT_EQ(call(alice, "PUT", orgPath("/members/" + bob.userId + "/role"), {{"role", "chief"}}).status, 400);

    // Once admin is also an owner, alice is no longer the last one and may step down.
    ASSERT_EQ(call(alice, "PUT", orgPath("/members/" + admin.userId + "/role"), {{"role", "owner"}}).status, 200);
    EXPECT_EQ(call(alice, "PUT", aliceRole, {{"role", "admin"}}).status, 200);
    EXPECT_EQ(call(alice, "GET", orgPath()).data("role"), "admin");
    // The new owner removes bob, who then gets 403 on the organisation.
    EXPECT_EQ(call(admin, "DELETE", orgPath("/members/" + bob.userId)).status, 200);
    EXPECT_EQ(call(bob, "GET", orgPath()).status, 403);
}

TEST_P(Organizations, AStaleWholeSaveIsAConflictAndChangesNothing)
{
    const auto settings = callIn(alice, "GET", "/api/org/settings");
    ASSERT_EQ(settings.status, 200);
    // The version read here must accompany the save; the default list holds five salutations.
    const auto version = settings.json.value("data").toObject().value("version").toInt();
    EXPECT_EQ(settings.json.value("data").toObject().value("salutations").toArray().size(), 5);

    const auto first =
        callIn(alice, "PUT", "/api/org/settings", {{"salutations", QJsonArray{"Dr."}}, {"version", version}});
    ASSERT_EQ(first.status, 200) << first.body;
    // Reusing the version after a successful save is a 409 and leaves the first save's value in
    // place.
    EXPECT_EQ(
        callIn(alice, "PUT", "/api/org/settings", {{"salutations", QJsonArray{"Mr."}}, {"version", version}}).status,
        409);
    EXPECT_EQ(callIn(alice, "GET", "/api/org/settings").json.value("data").toObject().value("salutations").toArray(),
              QJsonArray{"Dr."});

    const auto noCounter = QJsonObject{
        {"invoice", QJsonObject{{"segments", QJsonArray{QJsonObject{{"type", "literal"}, {"value", "INV"}}}}}}};
    // A numbering format with no sequence piece is rejected with 400.
    EXPECT_EQ(callIn(alice, "PUT", "/api/org/settings", {{"numberingFormats", noCounter}}).status, 400);

    // The organisation record has its own version; the rename moves it on, so a permissions patch
    // sent with the old version conflicts and the rename stands.
    const auto recordVersion = call(alice, "GET", orgPath()).json.value("data").toObject().value("version").toInt();
    ASSERT_EQ(call(alice, "PUT", orgPath(), {{"name", "Renamed"}, {"version", recordVersion}}).status, 200);
    EXPECT_EQ(call(alice, "PATCH", orgPath("/role-permissions"),
                   {{"rolePermissions", QJsonObject{}}, {"version", recordVersion}})
                  .status,
              409);
    EXPECT_EQ(call(alice, "GET", orgPath()).data("name"), "Renamed");
}

TEST_P(Organizations, OnlyTheOwnerGrantsSettingsAccessOrDeletes)
{
    const auto admin = join("admin", "admin");
    const QJsonObject grant{{"sales_rep", QJsonObject{{"settings", true}}}};
    // An admin may not grant settings access (403) but may change a role's module permissions
    // (200).
    EXPECT_EQ(call(admin, "PATCH", orgPath("/role-permissions"), {{"rolePermissions", grant}}).status, 403);
    EXPECT_EQ(call(admin, "PATCH", orgPath("/role-permissions"),
                   {{"rolePermissions",
                     QJsonObject{{"sales_rep", QJsonObject{{"modules", QJsonObject{{"invoices", QJsonArray{}}}}}}}}})
                  .status,
              200);
    EXPECT_EQ(call(alice, "PATCH", orgPath("/role-permissions"), {{"rolePermissions", grant}}).status, 200);

    // Created before the deletion, so the last check shows the organisation's data is unreachable
    // afterwards.
    const auto id = callIn(alice, "POST", "/api/customers", {{"customerDisplayName", "Kept"}}).data("_id");
    EXPECT_EQ(call(admin, "DELETE", orgPath()).status, 403);
    ASSERT_EQ(call(alice, "DELETE", orgPath()).status, 200);
    EXPECT_EQ(listOf(call(admin, "GET", "/api/organizations")).size(), 0);
    EXPECT_EQ(callIn(alice, "GET", "/api/customers/" + id).status, 403);
}

// Images: PNG or JPEG, at most 3 MiB for the letterhead and 2 MiB for the stamp.
struct ImageCase {
    const char *route;
    const char *field;
    const char *prefix; // data URL head
    // Leading bytes of the decoded image; a PNG-labelled data URL whose bytes don't match the PNG
    // case's is refused.
    std::string signature;
    // Total decoded size after padding, which the route's limit is compared against.
    std::size_t bytes;
    // Expected HTTP status of the PATCH.
    int status;
};

std::string dataUrl(const ImageCase &c)
{
    // Pads the signature with x up to bytes, or truncates it if bytes is smaller, then
    // base64-encodes it after the prefix, so limits apply to decoded bytes; 3 MiB is 3,145,728
    // bytes.
    std::string bytes = c.signature;
    bytes.resize(c.bytes, 'x');
    return c.prefix + QByteArray::fromStdString(bytes).toBase64().toStdString();
}

TEST_P(Organizations, ImagesAreCheckedByTheServiceAndReadOnlyWithImages)
{
    const std::string png = "\x89PNG\r\n\x1a\n";
    // Each size pair sits at the limit and one byte over it; a GIF, and GIF bytes labelled as PNG,
    // are both 400.
    const ImageCase cases[] = {
        {"/letterhead", "letterheadImage", "data:image/png;base64,", png, 3 * 1024 * 1024, 200},
        {"/letterhead", "letterheadImage", "data:image/png;base64,", png, 3 * 1024 * 1024 + 1, 413},
        {"/letterhead", "letterheadImage", "data:image/jpeg;base64,", "\xff\xd8\xff", 1000, 200},
        {"/letterhead", "letterheadImage", "data:image/gif;base64,", "GIF89a", 1000, 400},
        {"/letterhead", "letterheadImage", "data:image/png;base64,", "GIF89a", 1000, 400},
        {"/stamp", "stampImage", "data:image/png;base64,", png, 2 * 1024 * 1024, 200},
        {"/stamp", "stampImage", "data:image/png;base64,", png, 2 * 1024 * 1024 + 1, 413},
    };
    for (const auto &c : cases) {
        // Names the route and size in any failure, since all cases run in one loop.
        SCOPED_TRACE(std::string(c.route) + " " + std::to_string(c.bytes));
        const auto image = QString::fromStdString(dataUrl(c));
        const auto reply = call(alice, "PATCH", orgPath(c.route), {{c.field, image}});
        EXPECT_EQ(reply.status, c.status) << reply.message();
        if (c.status == 200) {
            // A successful patch leaves the image out of its reply; only a read with
            // withImages=true returns it, and it must be byte for byte the same.
            EXPECT_FALSE(reply.json.value("data").toObject().contains(c.field));
            EXPECT_EQ(call(alice, "GET", orgPath("?withImages=true")).json.value("data").toObject().value(c.field),
                      image);
        }
    }
    // An empty string removes the letterhead; pads of 13 and 8 are accepted here, while 51 is
    // refused.
    const auto removed = call(alice, "PATCH", orgPath("/letterhead"),
                              {{"letterheadImage", ""}, {"letterheadTopPad", 13}, {"letterheadBottomPad", 8}});
    ASSERT_EQ(removed.status, 200);
    EXPECT_EQ(call(alice, "GET", orgPath("?withImages=true")).data("letterheadImage"), "");
    EXPECT_EQ(call(alice, "PATCH", orgPath("/letterhead"), {{"letterheadTopPad", 51}}).status, 400);
}

TEST_P(Organizations, NotificationsReachOnlyTheirUser)
{
    const auto bob = join("sales_rep", "bob");
    const auto carol = join("sales_rep", "carol");
    // One socket per member, authenticated by that member's token, so each receives only its own
    // notices and the broadcasts.
    WebSocketClient bobsSocket(server->port(), bob.token);
    WebSocketClient carolsSocket(server->port(), carol.token);
    ASSERT_TRUE(bobsSocket.connected());
    ASSERT_TRUE(carolsSocket.connected());

    server->clock().advance(1000); // newest first goes by time
    ASSERT_EQ(call(alice, "PUT", orgPath("/members/" + bob.userId + "/role"), {{"role", "admin"}}).status, 200);
    callIn(alice, "POST", "/api/customers", {{"customerDisplayName", "Everyone hears of this"}});

    const auto toBob = bobsSocket.next();
    EXPECT_EQ(toBob.value("type").toString(), "notification");
    EXPECT_EQ(toBob.value("orgId").toString().toStdString(), org);
    EXPECT_EQ(toBob.value("payload").toObject().value("type").toString(), "role_changed");
    // Carol's first message is the customers_updated broadcast, which shows that Bob's
    // role_changed notice came before it only on Bob's socket.
    EXPECT_EQ(carolsSocket.next().value("type").toString(), "customers_updated") << "Bob's notice never reached Carol";

    // Each has the invitation that brought them in; only Bob has the role change.
    const auto bobs = listOf(call(bob, "GET", "/api/notifications"));
    ASSERT_EQ(bobs.size(), 2);
    EXPECT_EQ(bobs[0].toObject().value("type").toString(), "role_changed");
    EXPECT_FALSE(bobs[0].toObject().value("read").toBool());
    const auto id = bobs[0].toObject().value("_id").toString().toStdString();
    const auto carols = listOf(call(carol, "GET", "/api/notifications"));
    ASSERT_EQ(carols.size(), 1);
    EXPECT_EQ(carols[0].toObject().value("type").toString(), "invite");
    // Carol cannot delete Bob's notification (404), and her read-all leaves Bob's unread.
    EXPECT_EQ(call(carol, "DELETE", "/api/notifications/" + id).status, 404);
    EXPECT_EQ(call(carol, "PUT", "/api/notifications/read-all").status, 200);
    EXPECT_FALSE(listOf(call(bob, "GET", "/api/notifications"))[0].toObject().value("read").toBool());
    EXPECT_EQ(call(bob, "PUT", "/api/notifications/read-all").status, 200);
    EXPECT_TRUE(listOf(call(bob, "GET", "/api/notifications"))[0].toObject().value("read").toBool());
    EXPECT_EQ(call(bob, "DELETE", "/api/notifications/" + id).status, 200);
    EXPECT_EQ(listOf(call(bob, "GET", "/api/notifications")).size(), 1);

    // The inviter and the managers hear of an acceptance; a removed member of the removal.
    server->clock().advance(1000);
    // Dave's acceptance reaches alice as the inviter and bob, now an admin, as a manager.
    join("sales_rep", "dave");
    const auto alices = listOf(call(alice, "GET", "/api/notifications"));
    ASSERT_EQ(alices.size(), 3);
    EXPECT_EQ(alices[0].toObject().value("type").toString(), "accepted");
    EXPECT_EQ(listOf(call(bob, "GET", "/api/notifications"))[0].toObject().value("type").toString(), "accepted");
    server->clock().advance(1000);
    // Removing carol leaves her a removed notice that she can still list.
    ASSERT_EQ(call(alice, "DELETE", orgPath("/members/" + carol.userId)).status, 200);
    EXPECT_EQ(listOf(call(carol, "GET", "/api/notifications"))[0].toObject().value("type").toString(), "removed");
}

TEST_P(Organizations, AnInviteToAnExistingAccountIsANotificationToo)
{
    const auto bob = server->signUpAndIn("bob");
    // Inviting an account that already exists also creates an invite notification carrying the
    // organisation id.
    invite(bob, "admin");
    const auto list = listOf(call(bob, "GET", "/api/notifications"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject().value("type").toString(), "invite");
    EXPECT_EQ(list[0].toObject().value("orgId").toString().toStdString(), org);
}

TEST_P(Organizations, ProfileEmailAndTrustedDevices)
{
    const auto me = call(alice, "GET", "/api/users/me");
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.data("email"), alice.email);
    const auto bob = server->signUp("bob");
    const auto password = QString::fromStdString(alice.password);
    // Taking another account's email is a 409; a malformed address is a 400 even without
    // currentPassword.
    EXPECT_EQ(call(alice, "PUT", "/api/users/me",
                   {{"email", QString::fromStdString(bob.email)}, {"currentPassword", password}})
                  .status,
              409);
    EXPECT_EQ(call(alice, "PUT", "/api/users/me", {{"email", "not-an-email"}}).status, 400);
    const auto pending =
        call(alice, "PUT", "/api/users/me", {{"email", " New@Example.com "}, {"currentPassword", password}});
    ASSERT_EQ(pending.status, 200) << pending.body;
    EXPECT_EQ(pending.data("pendingEmail"), "new@example.com");
    const auto codes = server->takeCodes("new@example.com");
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_EQ(call(alice, "POST", "/api/users/me/email/confirm",
                   {{"email", "new@example.com"}, {"otp", QString::fromStdString(codes[0])}})
                  .status,
              200);
    EXPECT_EQ(call(alice, "GET", "/api/users/me").data("email"), "new@example.com");
    // An empty email is accepted and clears the address.
    ASSERT_EQ(call(alice, "PUT", "/api/users/me", {{"email", ""}, {"currentPassword", password}}).status, 200);
    EXPECT_EQ(call(alice, "GET", "/api/users/me").data("email"), "");
    EXPECT_EQ(call(alice, "GET", "/api/users/me/devices?deviceId=x").status, 200);
    // Deleting a device id the account does not have is a 404.
    EXPECT_EQ(call(alice, "DELETE", "/api/users/me/devices/unknown").status, 404);
}

// Each test runs once per backend, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, Organizations, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
