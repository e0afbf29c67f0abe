// What the screens do with keys: Enter submits, code fields take digits only,
// and every control is named by its words for screen readers.
#include "IdentityFixture.h"

#include "app/AppStyle.h"
#include "core/theme/StyleSheetSubset.h"
#include "identity/invitation/InvitationScreen.h"

#include "identity/reset/PasswordResetScreen.h"
#include "identity/signin/SignInModel.h"
#include "identity/signin/SignInScreen.h"
#include "identity/signup/SignUpScreen.h"
#include "identity/widgets/CodeInput.h"
#include "shell/assets/AssetTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace tamarel;

namespace {

// Returns the first QLineEdit in findChildren order whose accessible name matches, or nullptr.
// Callers use the nullptr result to assert that a field is absent.
QLineEdit *fieldNamed(QWidget *screen, const QString &name)
{
    for (QLineEdit *field : screen->findChildren<QLineEdit *>()) {
        if (field->accessibleName() == name)
            return field;
    }
    return nullptr;
}

TEST_F(IdentityTest, EnterInThePasswordFieldSignsIn)
{
    signUp(QStringLiteral("mariam"), QStringLiteral("mariam@alnoor.ae"), QStringLiteral("Gulf#Star9"));
    identity::SignInScreen screen(context(), QStringLiteral("/"), m_time.schedule());
    screen.resize(1280, 800);
    screen.show();
    QLineEdit *userId = fieldNamed(&screen, QStringLiteral("User ID or Email"));
    QLineEdit *password = fieldNamed(&screen, QStringLiteral("Password"));
    ASSERT_TRUE(userId && password);

    // Return with both fields empty gives the same local refusal as submit, which shows Enter is
    // wired to submit.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Please fill in all fields")});
    clearToasts();

    QTest::keyClicks(userId, QStringLiteral("mariam"));
    QTest::keyClicks(password, QStringLiteral("Gulf#Star9"));
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); }));
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/Home")});
    // After a successful sign-in the password field is emptied, following the model.
    EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(IdentityTest, TabVisitsOnlyControlsThatCanBeSeen)
{
    identity::SignInScreen screen(context(), QStringLiteral("/"), m_time.schedule());
    screen.resize(1280, 800);
    screen.show();
    screen.activateWindow();
    // Focus and Tab only move inside an active window, so the test waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QLineEdit *userId = fieldNamed(&screen, QStringLiteral("User ID or Email"));
    ASSERT_NE(userId, nullptr);
    userId->setFocus();
    QStringList visited;
    // Twelve Tab presses, each from the widget that holds focus. Every stop must be visible and
    // named, and the names are collected for the checks after the loop.
    for (int step = 0; step < 12; ++step) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->isVisible()) << focused->metaObject()->className();
        EXPECT_FALSE(focused->accessibleName().isEmpty())
            << "a focus stop nobody can name: " << focused->metaObject()->className();
        visited << focused->accessibleName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(visited.contains(QStringLiteral("Password"))) << visited.join(u',').toStdString();
    EXPECT_TRUE(visited.contains(QStringLiteral("Sign In"))) << visited.join(u',').toStdString();
}

TEST(CodeField, LettersAreDroppedAsTypedAndSixDigitsIsTheMost)
{
    identity::CodeInput field(QStringLiteral("Verification Code"));
    // Non-digits are dropped while typing: "12ab3-4" gives "1234". The next "5678" adds only "56",
    // stopping at six digits.
    QTest::keyClicks(&field, QStringLiteral("12ab3-4"));
    EXPECT_EQ(field.text(), QStringLiteral("1234"));
    QTest::keyClicks(&field, QStringLiteral("5678"));
    EXPECT_EQ(field.text(), QStringLiteral("123456"));
    field.clear();
    // insert filters too, so "98 76x54" becomes "987654". That is already six digits, so the typed
    // "3" is dropped.
    field.insert(QStringLiteral("98 76x54"));
    QTest::keyClicks(&field, QStringLiteral("3"));
    EXPECT_EQ(field.text(), QStringLiteral("987654"));
}

// Every field, button and check box is found by the words it shows.
void expectNamedControls(QWidget *screen)
{
    for (QPushButton *button : screen->findChildren<QPushButton *>()) {
        // In Qt button text, "&&" is a literal ampersand, so the accessible name is compared with
        // it collapsed to "&".
        EXPECT_EQ(button->accessibleName(), button->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    for (QCheckBox *box : screen->findChildren<QCheckBox *>())
        EXPECT_EQ(box->accessibleName(), box->text());
    for (QLineEdit *field : screen->findChildren<QLineEdit *>())
        EXPECT_FALSE(field->accessibleName().isEmpty()) << field->placeholderText().toStdString();
}

// Every widget with a "role" property must use one of app::entryScreenRoles(); widgets without a
// role pass.
void expectEntryRoles(QWidget *screen)
{
    QList<QWidget *> widgets = screen->findChildren<QWidget *>();
    // findChildren does not include the widget itself, so the screen is appended to be checked as
    // well.
    widgets << screen;
    for (QWidget *widget : widgets) {
        const QString role = widget->property("role").toString();
        EXPECT_TRUE(role.isEmpty() || app::entryScreenRoles().contains(role)) << role.toStdString();
    }
}

TEST_F(IdentityTest, ControlsCarryTheirVisibleWordsAsNames)
{
    identity::SignInScreen signIn(context(), QStringLiteral("/"), m_time.schedule());
    expectNamedControls(&signIn);
    identity::SignUpScreen signUp(context(), QStringLiteral("/Signup"), m_time.schedule());
    expectNamedControls(&signUp);
}

// The code step is built when a sign-in first asks for a code, named and focused like the rest.
TEST_F(OneTimeCodeTest, SignInCodeStepAppearsWhenTheServiceAsksForACode)
{
    signUp(QStringLiteral("noura"), QStringLiteral("noura@alnoor.ae"), QStringLiteral("Gulf#2024"));
    identity::SignInScreen signIn(context(), QStringLiteral("/"), m_time.schedule());
    // No code field exists before the service asks for a code; it is created only then.
    EXPECT_EQ(fieldNamed(&signIn, QStringLiteral("Verification Code")), nullptr);
    signIn.show();
    signIn.model().setUserId(QStringLiteral("noura"));
    signIn.model().setPassword(QStringLiteral("Gulf#2024"));
    signIn.model().submit();
    ASSERT_TRUE(waitUntil([&] { return fieldNamed(&signIn, QStringLiteral("Verification Code")) != nullptr; }));
    QLineEdit *code = fieldNamed(&signIn, QStringLiteral("Verification Code"));
    EXPECT_TRUE(code->isVisible());
    // When the code field appears, focus moves to it.
    EXPECT_EQ(signIn.focusWidget(), code);
    expectNamedControls(&signIn);
    expectEntryRoles(&signIn);
}

// The window starts with only the style rules the entry screens' roles can match. Each
// screen, in its states, may carry no other role, and looks the same under either sheet.
using ScreenMaker = std::function<QWidget *(app::ClientContext &)>;

// Each maker returns a new screen owned by the caller. The sign-up maker types a partial password,
// so that state is covered too.
QList<std::pair<const char *, ScreenMaker>> entryScreens()
{
    return {
        {"sign-in", [](app::ClientContext &in) { return new identity::SignInScreen(in, QStringLiteral("/")); }},
        {"sign-up",
         [](app::ClientContext &in) {
             auto *screen = new identity::SignUpScreen(in, QStringLiteral("/Signup"));
             QTest::keyClicks(fieldNamed(screen, QStringLiteral("Password")), QStringLiteral("Gulf"));
             return screen;
         }},
        {"password reset",
         [](app::ClientContext &in) {
             return new identity::PasswordResetScreen(in, QStringLiteral("/forgot-password"));
         }},
        {"invitation",
         [](app::ClientContext &in) {
             return new identity::InvitationScreen(in, QStringLiteral("/invitations/accept?token=tok-1"));
         }},
    };
}

TEST_F(IdentityTest, EntryScreensCarryOnlyRolesOfTheStartingStyleSheet)
{
    for (const auto &[name, make] : entryScreens()) {
        SCOPED_TRACE(name);
        // unique_ptr deletes each screen before the next one is built.
        const std::unique_ptr<QWidget> screen(make(context()));
        expectEntryRoles(screen.get());
    }
}

TEST_F(IdentityTest, EntryScreensLookTheSameUnderTheStartingAndTheWholeStyleSheet)
{
    // The application sheet is saved here and restored at the end, since every drawn call replaces
    // it.
    const QString previous = qApp->styleSheet();
    // drawn sets the sheet, builds a fresh screen at a fixed size and grabs it to an image. The
    // images are then compared.
    const auto drawn = [&](const ScreenMaker &make, const QString &sheet) {
        qApp->setStyleSheet(sheet);
        const std::unique_ptr<QWidget> screen(make(context()));
        screen->resize(1280, 800);
        return screen->grab().toImage();
    };
    for (const char *palette : {"light", "dark"}) {
        // The light and dark sheets are read from the embedded asset table and checked in turn.
        const auto read = assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette));
        ASSERT_TRUE(read.ok());
        const QString whole = QString::fromUtf8(read.data);
        // styleSheetForRoles keeps only the rules of the whole sheet that the entry roles can
        // match.
        const QString starting = core::styleSheetForRoles(whole, app::entryScreenRoles());
        // The starting sheet must be under half the size of the whole one, counted in characters.
        EXPECT_LT(starting.size(), whole.size() / 2);
        for (const auto &[name, make] : entryScreens()) {
            SCOPED_TRACE(std::string(palette) + " " + name);
            // Each screen must render identically under the reduced sheet and the whole one.
            EXPECT_EQ(drawn(make, starting), drawn(make, whole));
        }
    }
    qApp->setStyleSheet(previous);
}

// Both places a new password is typed say what the service's rule wants.
TEST_F(IdentityTest, NewPasswordFieldsSayWhatTheRuleWants)
{
    identity::SignUpScreen signUp(context(), QStringLiteral("/Signup"), m_time.schedule());
    identity::PasswordResetScreen reset(context(), QStringLiteral("/forgot-password"), m_time.schedule());
    for (QLineEdit *field :
         {fieldNamed(&signUp, QStringLiteral("Password")), fieldNamed(&reset, QStringLiteral("New Password"))}) {
        ASSERT_NE(field, nullptr);
        // Both the sign-up and the reset password fields show the same placeholder.
        EXPECT_EQ(field->placeholderText(), QStringLiteral("6+ characters: A-Z, a-z, 0-9 and a symbol"));
    }
}

} // namespace
