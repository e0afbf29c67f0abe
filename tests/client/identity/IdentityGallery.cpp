// Renders every identity screen in both palettes, wide and narrow, into PNG
// files for review: client_identity_gallery <folder>. The service is a
// scripted peer with a filled-in organization.
#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "identity/invitation/InvitationScreen.h"
#include "identity/organizations/CreateOrganizationScreen.h"
#include "identity/profile/ProfileModel.h"
#include "identity/profile/ProfileScreen.h"
#include "identity/reset/PasswordResetModel.h"
#include "identity/reset/PasswordResetScreen.h"
#include "identity/settings/OrganizationSettingsModel.h"
#include "identity/settings/OrganizationSettingsScreen.h"
#include "identity/signin/SignInModel.h"
#include "identity/signin/SignInScreen.h"
#include "identity/signup/SignUpModel.h"
#include "identity/signup/SignUpScreen.h"
#include "shell/ShellApplication.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/LoopbackHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <functional>

using namespace tamarel;

namespace {

// Navigator that records nothing and always reports the root path, so a screen that asks to move
// on stays up for its picture.
class StillNavigator : public app::Navigator {
public:
    void navigate(const QString &, const QJsonObject & = {}) override {}
    void replace(const QString &, const QJsonObject & = {}) override {}
    void back() override {}
    void freshLoad(const QString &) override {}
    QString currentPath() const override { return QStringLiteral("/"); }
    QJsonObject currentState() const override { return {}; }
    void watch(QObject *, std::function<void(const QString &)>) override {}
};

// Compact JSON bytes for the peer's response bodies.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A letterhead drawn here, so the preview has something to show.
QString letterheadDataUrl()
{
    // Draws a banner with two colour bands and two lines of text, then returns it as a PNG data
    // URL, the value given to the record's letterheadImage.
    QImage image(1200, 240, QImage::Format_ARGB32);
    image.fill(QColor(0xff, 0xff, 0xff));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each band spans the full 1200-pixel width and is 14 pixels high: rows 0 to 14 at the top and
    // 226 to 240 at the bottom.
    painter.fillRect(QRect(0, 0, 1200, 14), QColor(0x16, 0x24, 0x4a));
    painter.fillRect(QRect(0, 226, 1200, 14), QColor(0xd9, 0x96, 0x2f));
    painter.setPen(QColor(0x16, 0x24, 0x4a));
    painter.setFont(QFont(QStringLiteral("Sans"), 40, QFont::Bold));
    painter.drawText(QRect(60, 40, 800, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("AL NOOR TRADING LLC"));
    painter.setFont(QFont(QStringLiteral("Sans"), 18));
    painter.drawText(QRect(60, 130, 1000, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Office 1204, Al Khaleej Tower · Dubai, UAE · TRN 100234567800003"));
    painter.end();
    // The PNG is written into memory through a QBuffer and base64-encoded, so no file is needed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Registers the canned replies the screens ask for, one per path and query string, each with
// status 200.
void script(LoopbackHttpServer &peer)
{
    // Three members of org-1 in different roles, served at org-1's members path below.
    const QJsonArray members{
        QJsonObject{{"_id", "m1"}, {"userId", "amira"}, {"role", "owner"}, {"joinedAt", "2024-01-14"}},
        QJsonObject{{"_id", "m2"},
                    {"userId", "omar@alnoor.ae"},
                    {"role", "admin"},
                    {"joinedAt", "2024-03-02"},
                    {"invitedBy", "amira"}},
        QJsonObject{{"_id", "m3"},
                    {"userId", "layla@alnoor.ae"},
                    {"role", "sales_rep"},
                    {"joinedAt", "2024-06-21"},
                    {"invitedBy", "omar@alnoor.ae"}}};
    const QJsonArray invitations{QJsonObject{{"_id", "i1"},
                                             {"userId", "faisal@alnoor.ae"},
                                             {"role", "sales_rep"},
                                             {"invitedBy", "amira"},
                                             {"expiresAt", "2025-12-24"},
                                             {"token", "tok-1"}}};
    const QJsonObject record{{"_id", "org-1"},
                             {"name", "Al Noor Trading LLC"},
                             {"description", "Building materials and hardware"},
                             {"address", "Office 1204, Al Khaleej Tower\nBusiness Bay, Dubai"},
                             {"trn", "100234567800003"},
                             {"baseCurrency", "AED"},
                             {"role", "owner"},
                             {"customRoles", QJsonArray{"sales_rep", "store_keeper"}},
                             {"letterheadImage", letterheadDataUrl()},
                             {"letterheadTopPad", 13},
                             {"letterheadBottomPad", 8},
                             {"stampImage", ""}};
    // org-1 is served in full, with role owner and a letterhead image; the settings shots open it.
    peer.serve("/api/organizations/org-1?withImages=true", {200, json({{"data", record}}), true, {}});
    peer.serve("/api/organizations/org-1/members", {200, json({{"data", members}}), true, {}});
    peer.serve("/api/organizations/org-1/invitations", {200, json({{"data", invitations}}), true, {}});
    peer.serve("/api/org/settings",
               {200,
                json({{"data", QJsonObject{{"salutations", QJsonArray{"Mr.", "Mrs.", "Ms.", "Miss", "Dr.", "Engr."}},
                                           {"yearlySalesTarget", 2500000}}}}),
                true,
                {}});
    // org-2 has role viewer and no members; the settings-no-access shot opens it.
    peer.serve(
        "/api/organizations/org-2?withImages=true",
        {200, json({{"data", QJsonObject{{"_id", "org-2"}, {"name", "Gulf Star"}, {"role", "viewer"}}}}), true, {}});
    peer.serve("/api/organizations/org-2/members", {200, json({{"data", QJsonArray{}}}), true, {}});
    // tok-1 is pending and tok-used accepted, so the invitation screens show both states; the
    // token nope, used by invitation-missing, has no route here.
    peer.serve("/api/invitations/tok-1", {200,
                                          json({{"data", QJsonObject{{"orgName", "Al Noor Trading LLC"},
                                                                     {"role", "admin"},
                                                                     {"invitedBy", "amira"},
                                                                     {"userId", "omar@alnoor.ae"},
                                                                     {"expiresAt", "2025-12-24T10:00:00Z"},
                                                                     {"status", "pending"}}}}),
                                          true,
                                          {}});
    peer.serve("/api/invitations/tok-used", {200,
                                             json({{"data", QJsonObject{{"orgName", "Gulf Star Contracting"},
                                                                        {"role", "member"},
                                                                        {"invitedBy", "salem"},
                                                                        {"userId", "omar@alnoor.ae"},
                                                                        {"expiresAt", "2025-01-02"},
                                                                        {"status", "accepted"}}}}),
                                             true,
                                             {}});
    // Sign-in always answers that a one-time code is required, which the signin-code shot relies
    // on after calling signIn.
    peer.serve("/api/auth/signin",
               {200, json({{"otpRequired", true}, {"userId", "amira"}, {"email", "amira@alnoor.ae"}}), true, {}});
    peer.serve("/api/auth/forgot-password", {200, json({{"message", "Sent"}}), true, {}});
    // The peer answers every method alike: a change of address is told a code is on its way.
    peer.serve("/api/users/me",
               {200,
                json({{"data", QJsonObject{{"email", "amira@alnoor.ae"}, {"pendingEmail", "amira.work@alnoor.ae"}}}}),
                true,
                {}});
    // Devices whose addedAt is a date, a full timestamp or an empty string, so the profile screen
    // is pictured with each kind.
    const QJsonArray devices{
        QJsonObject{
            {"id", "d1"}, {"label", "Tamarel/1.4 (X11; Linux x86_64)"}, {"current", true}, {"addedAt", "2025-02-03"}},
        QJsonObject{{"id", "d2"},
                    {"label", "Tamarel/1.4 (Windows NT 10.0; Win64; x64)"},
                    {"current", false},
                    {"addedAt", "2025-03-05T08:30:00Z"}},
        QJsonObject{{"id", "d3"},
                    {"label", "Tamarel/1.3 (Macintosh; Intel Mac OS X 14_2)"},
                    {"current", false},
                    {"addedAt", ""}}};
    // The query carries the device id stored in main under kt_device_id, and the path must match
    // it exactly.
    peer.serve("/api/users/me/devices?deviceId=gallery-device", {200, json({{"data", devices}}), true, {}});
}

// One picture: make builds a new screen, prepare (if set) fills it in after the first show, and a
// tallHeight above zero asks for a second picture at that height.
struct Shot {
    QString name;
    std::function<QWidget *()> make;
    std::function<void(QWidget *)> prepare;
    int tallHeight = 0; // a second, taller picture for long screens
};

// Twenty waits of 25 ms, about half a second in all, with events processed in between, so peer
// replies and layout are done before a grab.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(25);
        QApplication::processEvents();
    }
}

// Resizes and shows again before grabbing, since prepare may have changed the screen and the tall
// picture needs a new height.
void save(QWidget *screen, QSize size, const QString &path)
{
    screen->resize(size);
    screen->show();
    settle();
    screen->grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen platform, so screens render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::ShellApplication application(argc, argv);
    // Output folder from the first argument, or a default path when none is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-id");
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(folder);

    LoopbackHttpServer peer;
    script(peer);
    shell::AppConfig config;
    config.productName = QStringLiteral("Tamarel");
    config.version = QStringLiteral("1.4.2");
    config.siteUrl = QStringLiteral("https://tamarel.ae");
    core::MemoryStore persistent, perRun;
    // The device id that the devices route above expects in its query.
    persistent.set(QStringLiteral("kt_device_id"), QStringLiteral("gallery-device"));
    core::MemorySecretStore secrets;
    // Two sessions over the same stores: signedOut is left as is, and signedIn is given a fixed
    // token, a user and two organizations.
    core::AuthStore signedOut(persistent, perRun, secrets);
    core::AuthStore signedIn(persistent, perRun, secrets);
    const QJsonArray organizations{
        QJsonObject{{"_id", "org-1"}, {"name", "Al Noor Trading LLC"}, {"role", "owner"}},
        QJsonObject{{"_id", "org-2"}, {"name", "Gulf Star Contracting"}, {"role", "sales_rep"}}};
    signedIn.setAuth(QStringLiteral("h.e30.s"), QJsonObject{{"userId", "amira"}, {"name", "Amira Haddad"}},
                     organizations);
    // Both clients talk to the same loopback peer; only the session differs.
    core::ServiceClient outService(signedOut, peer.url("/"));
    core::ServiceClient inService(signedIn, peer.url("/"));
    core::PermissionCache outCache(persistent, signedOut, outService);
    core::PermissionCache inCache(persistent, signedIn, inService);
    // Seeds the signed-in permission cache from the same organization list and user.
    inCache.seed(organizations, QStringLiteral("amira"));
    StillNavigator navigator;
    // out backs the screens pictured signed out and in those pictured signed in; both share
    // config, storage and navigator.
    app::ClientContext out{config, persistent, signedOut, outService, outCache, navigator};
    app::ClientContext in{config, persistent, signedIn, inService, inCache, navigator};

    // Types into the first line edit with this accessible name through real key events, and does
    // nothing when no edit matches.
    auto typeInto = [](QWidget *screen, const QString &accessible, const QString &text) {
        for (QLineEdit *field : screen->findChildren<QLineEdit *>()) {
            if (field->accessibleName() == accessible) {
                field->setFocus();
                QTest::keyClicks(field, text);
                return;
            }
        }
    };
    const QList<Shot> shots{
        {QStringLiteral("signin"), [&] { return new identity::SignInScreen(out, QStringLiteral("/")); }, {}, 0},
        {QStringLiteral("signin-code"),
         [&] {
             auto *screen = new identity::SignInScreen(out, QStringLiteral("/"));
             screen->model().setUserId(QStringLiteral("amira"));
             screen->model().setPassword(QStringLiteral("x"));
             // signIn meets the served otpRequired reply, so the screen is on its code step when
             // the picture is taken.
             screen->model().signIn();
             return screen;
         },
         [&](QWidget *screen) { typeInto(screen, QStringLiteral("Verification Code"), QStringLiteral("4821")); }, 0},
        {QStringLiteral("signup"), [&] { return new identity::SignUpScreen(out, QStringLiteral("/Signup")); },
         [&](QWidget *screen) {
             typeInto(screen, QStringLiteral("User ID"), QStringLiteral("amira"));
             typeInto(screen, QStringLiteral("Password"), QStringLiteral("Gulf#st"));
         },
         0},
        {QStringLiteral("signup-invited"),
         [&] {
             // Query values are percent-encoded: an invited address, the tok-1 token and a
             // redirect path.
             return new identity::SignUpScreen(
                 out, QStringLiteral("/Signup?email=omar%40alnoor.ae&token=tok-1&redirect=%2Finvitations%2Faccept"));
         },
         {},
         0},
        {QStringLiteral("reset"),
         [&] { return new identity::PasswordResetScreen(out, QStringLiteral("/forgot-password")); },
         {},
         0},
        {QStringLiteral("reset-code"),
         [&] {
             auto *screen = new identity::PasswordResetScreen(out, QStringLiteral("/forgot-password"));
             screen->model().setUserId(QStringLiteral("amira"));
             // sendCode reaches the served forgot-password reply, which moves the screen on to its
             // code step.
             screen->model().sendCode();
             return screen;
         },
         [&](QWidget *screen) { typeInto(screen, QStringLiteral("New Password"), QStringLiteral("Gulf#Star")); }, 0},
        {QStringLiteral("invitation"),
         [&] { return new identity::InvitationScreen(out, QStringLiteral("/invitations/accept?token=tok-1")); },
         {},
         0},
        {QStringLiteral("invitation-signed-in"),
         [&] { return new identity::InvitationScreen(in, QStringLiteral("/invitations/accept?token=tok-1")); },
         {},
         0},
        {QStringLiteral("invitation-used"),
         [&] { return new identity::InvitationScreen(in, QStringLiteral("/invitations/accept?token=tok-used")); },
         {},
         0},
        {QStringLiteral("invitation-missing"),
         [&] { return new identity::InvitationScreen(out, QStringLiteral("/invitations/accept?token=nope")); },
         {},
         0},
        {QStringLiteral("create-organization"),
         [&] { return new identity::CreateOrganizationScreen(in, QStringLiteral("/organizations/create")); },
         {},
         0},
        {QStringLiteral("settings-members"),
         [&] { return new identity::OrganizationSettingsScreen(in, QStringLiteral("/organizations/org-1/settings")); },
         {},
         1100},
        {QStringLiteral("settings-settings"),
         [&] {
             // The settings tab is chosen right after construction, and the 2300 height gives a
             // second picture of the whole tab.
             auto *screen =
                 new identity::OrganizationSettingsScreen(in, QStringLiteral("/organizations/org-1/settings"));
             screen->model().setCurrentTab(QStringLiteral("settings"));
             return screen;
         },
         {},
         2300},
        {QStringLiteral("settings-numbering"),
         [&] {
             auto *screen =
                 new identity::OrganizationSettingsScreen(in, QStringLiteral("/organizations/org-1/settings"));
             screen->model().setCurrentTab(QStringLiteral("numbering"));
             return screen;
         },
         {},
         0},
        {QStringLiteral("settings-no-access"),
         [&] { return new identity::OrganizationSettingsScreen(in, QStringLiteral("/organizations/org-2/settings")); },
         {},
         0},
        {QStringLiteral("profile"),
         [&] { return new identity::ProfileScreen(in, QStringLiteral("/profile")); },
         {},
         1100},
        {QStringLiteral("profile-password"),
         [&] { return new identity::ProfileScreen(in, QStringLiteral("/profile")); },
         [](QWidget *screen) {
             // Fields are set on the model directly instead of typed.
             auto &model = static_cast<identity::ProfileScreen *>(screen)->model();
             model.setEmail(QStringLiteral("amira.work@alnoor.ae"));
             model.setCurrentPassword(QStringLiteral("Gulf#Star9"));
         },
         0},
        {QStringLiteral("profile-code"), [&] { return new identity::ProfileScreen(in, QStringLiteral("/profile")); },
         [](QWidget *screen) {
             auto &model = static_cast<identity::ProfileScreen *>(screen)->model();
             model.setEmail(QStringLiteral("amira.work@alnoor.ae"));
             model.setCurrentPassword(QStringLiteral("Gulf#Star9"));
             // The email is saved and settle lets the peer's reply arrive before the code is
             // filled in.
             model.saveEmail();
             settle();
             model.setCode(QStringLiteral("4821"));
         },
         0},
    };

    // Each palette loads its stylesheet from the embedded assets; if the read fails, the sheet is
    // cleared instead.
    for (const QString palette : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const auto style = assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette));
        application.setStyleSheet(style.ok() ? QString::fromUtf8(style.data) : QString());
        for (const Shot &shot : shots) {
            // A wide and a narrow width for every shot in both palettes.
            for (const QSize size : {QSize(1280, 800), QSize(700, 800)}) {
                // A new screen for each picture, so a prepared state never carries over; it is
                // deleted after saving.
                QWidget *screen = shot.make();
                screen->resize(size);
                screen->show();
                settle();
                // prepare runs after the first show and settle, once the screen has had time to
                // load.
                if (shot.prepare)
                    shot.prepare(screen);
                // Name built from folder, shot, palette and width, e.g. <folder>/signin-dark-700.
                const QString base = QStringLiteral("%1/%2-%3-%4").arg(folder, shot.name, palette).arg(size.width());
                save(screen, size, base + QStringLiteral(".png"));
                // Long screens get a second picture at the same width and the taller height, so
                // profile at 700 wide also gives a 700x1100 profile-light-700-full.png.
                if (shot.tallHeight > 0)
                    save(screen, QSize(size.width(), shot.tallHeight), base + QStringLiteral("-full.png"));
                delete screen;
            }
        }
    }
    // Prints the folder so the caller knows where the pictures went.
    std::printf("%s\n", qPrintable(folder));
    return 0;
}
