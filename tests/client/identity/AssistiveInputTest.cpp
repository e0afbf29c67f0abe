// Forms filled by assistive technology: the test stands where a screen reader,
// dictation or automation tool stands, on the accessibility bus (AT-SPI over
// D-Bus), finds the fields by their names and writes into them, then presses the
// form's button through the same bus.
#include "AccessibilityBus.h"
#include "IdentityFixture.h"

#include "identity/signin/SignInModel.h"
#include "identity/signin/SignInScreen.h"
#include "identity/signup/SignUpScreen.h"

#include <QTest>

namespace {

using namespace tamarel;

// One password for both tests, written over the bus like every other field.
const QString kPassword = QStringLiteral("Tamarel#2025");

class AssistiveInput : public IdentityTest {
protected:
    void SetUp() override
    {
        IdentityTest::SetUp();
        ASSERT_TRUE(m_bus.connected()) << "no accessibility bus (run inside tests/support/with-accessibility-bus.sh)";
    }

    // EXPECT rather than ASSERT: a failed write is reported, and the test goes on to show what the
    // form did with the rest.
    void write(const QString &field, const QString &text)
    {
        EXPECT_TRUE(m_bus.write(field, text)) << field.toStdString();
    }

    void press(const QString &button) { EXPECT_TRUE(m_bus.press(button)) << button.toStdString(); }

    AccessibilityBus m_bus;
};

TEST_F(AssistiveInput, ASignInFormFilledOverTheBusSignsIn)
{
    // The account is made through the sign-up model first, and its toasts are cleared, so the
    // checks below see only what sign-in produces.
    signUp(QStringLiteral("mariam"), QStringLiteral("mariam@alnoor.ae"), kPassword);
    clearToasts();
    // m_time is never advanced here, so anything the screen schedules stays pending.
    identity::SignInScreen screen(context(), QStringLiteral("/"), m_time.schedule());
    screen.resize(1000, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    write(QStringLiteral("User ID or Email"), QStringLiteral("mariam"));
    write(QStringLiteral("Password"), kPassword);
    // The model already holds the bus text before the button is pressed.
    EXPECT_EQ(screen.model().userId(), QStringLiteral("mariam"));
    press(QStringLiteral("Sign In"));

    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); })) << toasts().join(u'|').toStdString();
    // No empty-fields toast, so the written fields counted as filled.
    EXPECT_FALSE(toasts().contains(QStringLiteral("Please fill in all fields")));
    EXPECT_EQ(m_auth.currentUserId(), QStringLiteral("mariam"));
}

TEST_F(AssistiveInput, ASignUpFormFilledOverTheBusCreatesTheAccount)
{
    identity::SignUpScreen screen(context(), QStringLiteral("/Signup"), m_time.schedule());
    screen.resize(1000, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    // Each write finds its field by accessible name on the one screen shown.
    write(QStringLiteral("User ID"), QStringLiteral("salim"));
    write(QStringLiteral("Email"), QStringLiteral("salim@alnoor.ae"));
    write(QStringLiteral("Password"), kPassword);
    press(QStringLiteral("Create Account"));

    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("Account created! Sign in to continue.")); }))
        << toasts().join(u'|').toStdString();
}

} // namespace
