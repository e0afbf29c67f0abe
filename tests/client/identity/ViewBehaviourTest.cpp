// What the screens do with keys: Enter submits, code fields take digits only,
// and every control is named by its words for screen readers.
#include "IdentityFixture.h"

#include "identity/reset/PasswordResetScreen.h"
#include "identity/signin/SignInModel.h"
#include "identity/signin/SignInScreen.h"
#include "identity/signup/SignUpScreen.h"
#include "identity/widgets/CodeInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tamarel;

namespace {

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

    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Please fill in all fields")});
    clearToasts();

    QTest::keyClicks(userId, QStringLiteral("mariam"));
    QTest::keyClicks(password, QStringLiteral("Gulf#Star9"));
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); }));
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/Home")});
    EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(IdentityTest, TabVisitsOnlyControlsThatCanBeSeen)
{
    identity::SignInScreen screen(context(), QStringLiteral("/"), m_time.schedule());
    screen.resize(1280, 800);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QLineEdit *userId = fieldNamed(&screen, QStringLiteral("User ID or Email"));
    ASSERT_NE(userId, nullptr);
    userId->setFocus();
    QStringList visited;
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
    QTest::keyClicks(&field, QStringLiteral("12ab3-4"));
    EXPECT_EQ(field.text(), QStringLiteral("1234"));
    QTest::keyClicks(&field, QStringLiteral("5678"));
    EXPECT_EQ(field.text(), QStringLiteral("123456"));
    field.clear();
    field.insert(QStringLiteral("98 76x54"));
    QTest::keyClicks(&field, QStringLiteral("3"));
    EXPECT_EQ(field.text(), QStringLiteral("987654"));
}

// Every field, button and check box is found by the words it shows.
void expectNamedControls(QWidget *screen)
{
    for (QPushButton *button : screen->findChildren<QPushButton *>()) {
        EXPECT_EQ(button->accessibleName(), button->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    for (QCheckBox *box : screen->findChildren<QCheckBox *>())
        EXPECT_EQ(box->accessibleName(), box->text());
    for (QLineEdit *field : screen->findChildren<QLineEdit *>())
        EXPECT_FALSE(field->accessibleName().isEmpty()) << field->placeholderText().toStdString();
}

TEST_F(IdentityTest, ControlsCarryTheirVisibleWordsAsNames)
{
    identity::SignInScreen signIn(context(), QStringLiteral("/"), m_time.schedule());
    expectNamedControls(&signIn);
    identity::SignUpScreen signUp(context(), QStringLiteral("/Signup"), m_time.schedule());
    expectNamedControls(&signUp);
    EXPECT_NE(fieldNamed(&signIn, QStringLiteral("Verification Code")), nullptr);
}

// Both places a new password is typed say what the service's rule wants.
TEST_F(IdentityTest, NewPasswordFieldsSayWhatTheRuleWants)
{
    identity::SignUpScreen signUp(context(), QStringLiteral("/Signup"), m_time.schedule());
    identity::PasswordResetScreen reset(context(), QStringLiteral("/forgot-password"), m_time.schedule());
    for (QLineEdit *field :
         {fieldNamed(&signUp, QStringLiteral("Password")), fieldNamed(&reset, QStringLiteral("New Password"))}) {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), QStringLiteral("6+ characters: A-Z, a-z, 0-9 and a symbol"));
    }
}

} // namespace
