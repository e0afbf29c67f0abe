// Sign-up, sign-in, one-time codes and password reset against a real service.
#include "IdentityFixture.h"

#include "identity/reset/PasswordResetModel.h"
#include "identity/signin/SignInModel.h"
#include "identity/signup/SignUpModel.h"

using namespace tamarel;
using identity::PasswordResetModel;
using identity::SignInModel;
using identity::SignUpModel;

namespace {

const QString kPassword = QStringLiteral("Gulf#Star9");

// The invitation route carries the e-mail percent-encoded, padded with spaces and in mixed case.
// The token and the redirect come with it, and the redirect is itself an encoded in-app path.
TEST_F(IdentityTest, SignUpSendsTheInvitationEmailLowerCasedAndReturnsToSignInWithItsRedirect)
{
    SignUpModel model(context(),
                      QStringLiteral("/Signup?email=%20Amira%40AlNoor.ae%20&token=tok-1&redirect=%2Finvitations%2F"
                                     "accept%3Ftoken%3Dtok-1"),
                      m_time.schedule());
    // An invitation e-mail fills the field and makes it read-only, which is why setEmail below
    // leaves it unchanged.
    EXPECT_TRUE(model.emailFromInvitation());
    EXPECT_EQ(model.emailHint(), QStringLiteral("From your invitation — sign up with this email"));
    model.setEmail(QStringLiteral("someone@else.ae")); // read-only: ignored
    model.setUserId(QStringLiteral("amira"));
    model.setPassword(kPassword);
    model.submit();
    EXPECT_EQ(model.submitLabel(), QStringLiteral("Creating account..."));
    // waitUntil polls until the request has finished. ASSERT ends the test at once if it returns
    // false, so later checks never read a half-done submit.
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    // Exactly two toasts, in this order: the service's success message, then the prompt to sign
    // in.
    EXPECT_EQ(toasts(),
              (QStringList{"Your account has been created successfully!", "Account created! Sign in to continue."}));
    // Both the user ID and the password are cleared after a successful sign-up.
    EXPECT_TRUE(model.userId().isEmpty());
    EXPECT_TRUE(model.password().isEmpty());

    // The return to sign-in is scheduled on the fake clock m_time, not on real time. Nothing
    // happens at 899 ms, and one more millisecond fires it, so the delay is exactly 900 ms.
    m_time.advance(899);
    EXPECT_TRUE(m_navigator.visits.isEmpty());
    m_time.advance(1);
    // The invitation's redirect is re-encoded onto the sign-in route, so a later sign-in can
    // follow it.
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/?redirect=%2Finvitations%2Faccept%3Ftoken%3Dtok-1")});

    // The service keeps the e-mail as sent: trimmed and lower case, so it signs in with it.
    clearToasts();
    // This sign-in succeeds only because the address was stored trimmed and lower-cased.
    signIn(QStringLiteral("amira@alnoor.ae"), kPassword);
    EXPECT_EQ(m_auth.currentUserId(), QStringLiteral("amira"));
}

// One refused sign-up case: the three field values to type and the single toast expected. Plain C
// strings let the cases below be written as brace lists.
struct RefusedSignUp {
    const char *userId;
    const char *email;
    const char *password;
    const char *toast;
};

// Mixing WithParamInterface into the fixture makes each RefusedSignUp value run as a separate
// test.
class SignUpChecks : public IdentityTest, public testing::WithParamInterface<RefusedSignUp> {};

TEST_P(SignUpChecks, RefusedBeforeAnyCall)
{
    SignUpModel model(context(), QStringLiteral("/Signup"), m_time.schedule());
    model.setUserId(QString::fromUtf8(GetParam().userId));
    model.setEmail(QString::fromUtf8(GetParam().email));
    model.setPassword(QString::fromUtf8(GetParam().password));
    model.submit();
    // busy is still false right after submit, which shows the refusal happened locally with no
    // request sent.
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(GetParam().toast)});
}

// An e-mail of only spaces counts as empty. An address containing a space is refused as invalid.
// "gulf#star9" lacks an uppercase letter, so it breaks the password rule.
INSTANTIATE_TEST_SUITE_P(
    Fields, SignUpChecks,
    testing::Values(RefusedSignUp{"", "a@b.ae", "Gulf#Star9", "Please fill in all fields"},
                    RefusedSignUp{"amira", "  ", "Gulf#Star9", "Please fill in all fields"},
                    RefusedSignUp{"amira", "a@b.ae", "", "Please fill in all fields"},
                    RefusedSignUp{"amira", "a b@c.ae", "Gulf#Star9", "Enter a valid email"},
                    RefusedSignUp{"amira", "a@b.ae", "gulf#star9",
                                  "Password must be 6+ chars with uppercase, lowercase, number and a symbol"}));

TEST_F(IdentityTest, TakenUserIdReportsTheServiceMessageOnce)
{
    // Registering "omar" first makes the second sign-up collide on the user ID.
    signUp(QStringLiteral("omar"), QStringLiteral("omar@alnoor.ae"), kPassword);
    SignUpModel model(context(), QStringLiteral("/Signup"), m_time.schedule());
    model.setUserId(QStringLiteral("omar"));
    model.setEmail(QStringLiteral("omar2@alnoor.ae"));
    model.setPassword(kPassword);
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    // A single toast, so the service's message is not doubled by a generic failure toast.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("That user ID is already taken")});
    EXPECT_EQ(model.userId(), QStringLiteral("omar")); // kept as typed
}

TEST_F(IdentityTest, AUserIdTheServiceRefusesIsToldInTheScreensWords)
{
    SignUpModel model(context(), QStringLiteral("/Signup"), m_time.schedule());
    // "om ar" gets past the local checks and reaches the service, since busy must go false after a
    // call. The refusal then comes back in the screen's own wording.
    model.setUserId(QStringLiteral("om ar"));
    model.setEmail(QStringLiteral("omar@alnoor.ae"));
    model.setPassword(kPassword);
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("User ID must be 3 to 64 letters, digits, '.', '_' or '-'")});
}

TEST_F(IdentityTest, SignInHandsOverTheSessionAndFollowsOnlyAnInAppRedirect)
{
    signUp(QStringLiteral("layla"), QStringLiteral("layla@alnoor.ae"), kPassword);
    // The redirect here points to another site, not to an in-app path.
    SignInModel model(context(), QStringLiteral("/?redirect=https%3A%2F%2Fevil.example"), m_time.schedule());
    // The spaces around the ID are trimmed, since the session below belongs to "layla".
    model.setUserId(QStringLiteral("  layla "));
    model.setPassword(kPassword);
    model.submit();
    EXPECT_EQ(model.submitLabel(), QStringLiteral("Signing in..."));
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));

    EXPECT_TRUE(m_auth.isAuthenticated());
    EXPECT_EQ(m_auth.currentUserId(), QStringLiteral("layla"));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Signed in successfully!")});
    // The off-site redirect is dropped and the default /Home is visited instead.
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/Home")});
    EXPECT_TRUE(model.password().isEmpty());
    // Without keep-logged-in, the user ID is cleared rather than remembered.
    EXPECT_TRUE(model.userId().isEmpty()); // not remembered
    // Not kept across restarts: the session lives in per-run storage.
    EXPECT_FALSE(m_persistent.get(QStringLiteral("auth-remember-me")).has_value());
    EXPECT_TRUE(m_perRun.get(QStringLiteral("auth-storage")).has_value());
}

TEST_F(IdentityTest, WrongPasswordShowsTheServiceErrorAndKeepsTheFields)
{
    signUp(QStringLiteral("huda"), QStringLiteral("huda@alnoor.ae"), kPassword);
    SignInModel model(context(), QStringLiteral("/"), m_time.schedule());
    model.setUserId(QStringLiteral("huda"));
    model.setPassword(QStringLiteral("Wrong#Pass1"));
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Invalid user ID or password")});
    EXPECT_FALSE(m_auth.isAuthenticated());
    // A failed sign-in keeps what was typed, including the wrong password, and navigates nowhere.
    EXPECT_EQ(model.password(), QStringLiteral("Wrong#Pass1"));
    EXPECT_TRUE(m_navigator.visits.isEmpty());
}

TEST_F(IdentityTest, EmptyFieldsAskForBoth)
{
    SignInModel model(context(), QStringLiteral("/"), m_time.schedule());
    model.setUserId(QStringLiteral("huda"));
    // The password is still empty, so submit is refused locally.
    model.submit();
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Please fill in all fields")});
}

TEST_F(IdentityTest, KeepMeLoggedInRemembersTheIdAndTheSessionUntilUnchecked)
{
    signUp(QStringLiteral("salem"), QStringLiteral("salem@alnoor.ae"), kPassword);
    {
        // This first model lives only inside the block. The stored keys are checked after it is
        // destroyed, to show that they outlive it.
        SignInModel model(context(), QStringLiteral("/"), m_time.schedule());
        EXPECT_FALSE(model.keepLoggedIn());
        model.setUserId(QStringLiteral(" salem "));
        model.setPassword(kPassword);
        model.setKeepLoggedIn(true);
        model.submit();
        ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); }));
        // The field keeps the raw text with its spaces, while the store gets the trimmed "salem".
        EXPECT_EQ(model.userId(), QStringLiteral(" salem ")); // remembered ids stay in the field
    }
    EXPECT_EQ(m_persistent.get(QStringLiteral("kt_remembered_userid")), QStringLiteral("salem"));
    EXPECT_EQ(m_persistent.get(QStringLiteral("auth-remember-me")), QStringLiteral("1"));

    // clearAuth ends the session but leaves the remembered ID in place. The new model therefore
    // starts prefilled and with keep-logged-in on.
    m_auth.clearAuth();
    SignInModel again(context(), QStringLiteral("/"), m_time.schedule());
    EXPECT_EQ(again.userId(), QStringLiteral("salem"));
    EXPECT_TRUE(again.keepLoggedIn());
    // Unchecking keep-logged-in before signing in removes both persistent keys.
    again.setKeepLoggedIn(false);
    again.setPassword(kPassword);
    again.submit();
    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); }));
    EXPECT_FALSE(m_persistent.get(QStringLiteral("kt_remembered_userid")).has_value());
    EXPECT_FALSE(m_persistent.get(QStringLiteral("auth-remember-me")).has_value());
}

TEST_F(OneTimeCodeTest, NewDeviceSignsInWithTheMailedCodeAndResendWaitsThirtySeconds)
{
    signUp(QStringLiteral("noura"), QStringLiteral("noura@alnoor.ae"), kPassword);
    // Under OneTimeCodeTest, this device's first sign-in is asked for a code; under IdentityTest
    // the same submit signs in directly.
    SignInModel model(context(), QStringLiteral("/?redirect=%2Fprofile"), m_time.schedule());
    model.setUserId(QStringLiteral("noura"));
    model.setPassword(kPassword);
    model.submit();
    // The credentials were accepted, but no session exists until the code is verified.
    ASSERT_TRUE(waitUntil([&] { return model.step() == SignInModel::Step::Code; }));
    EXPECT_FALSE(m_auth.isAuthenticated());
    EXPECT_EQ(model.codeSentText(), QStringLiteral("New device detected. We sent a 6-digit code to noura@alnoor.ae."));
    EXPECT_EQ(model.submitLabel(), QStringLiteral("Verify & Sign In"));

    // The first resend is allowed at once; the next waits 30 seconds.
    EXPECT_TRUE(model.canResend());
    // The first resend is offered immediately, with no countdown.
    EXPECT_EQ(model.resendLabel(), QStringLiteral("Resend code"));
    model.resendCode();
    // The countdown starts once the resend request has finished.
    ASSERT_TRUE(waitUntil([&] { return model.resendCountdown().running(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Code resent to your email")});
    EXPECT_EQ(model.resendLabel(), QStringLiteral("Resend in 30s"));
    EXPECT_FALSE(model.canResend());
    // The label counts down on the fake clock: 30s, then 29s after 1000 ms, then 1s after 29000 ms
    // in all. Resend is enabled again at 30000 ms.
    m_time.advance(1000);
    EXPECT_EQ(model.resendLabel(), QStringLiteral("Resend in 29s"));
    m_time.advance(28000);
    EXPECT_EQ(model.resendLabel(), QStringLiteral("Resend in 1s"));
    m_time.advance(1000);
    EXPECT_TRUE(model.canResend());
    EXPECT_EQ(model.resendLabel(), QStringLiteral("Resend code"));
    clearToasts();

    model.setCode(QStringLiteral("12ab"));
    // setCode keeps only digits, so "12ab" becomes "12".
    EXPECT_EQ(model.code(), QStringLiteral("12"));
    model.setCode(QString());
    // An empty code is refused locally with a toast.
    model.verify();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Enter the code from your email")});
    clearToasts();

    // m_live hands back the last code mailed to that address, so the test can type it.
    const QString code = m_live.lastCodeFor(QStringLiteral("noura@alnoor.ae"));
    ASSERT_EQ(code.size(), 6);
    QString wrong = code;
    // The last digit is flipped to '1' if it was '0', and to '0' otherwise. This guarantees the
    // wrong code differs from the real one.
    wrong[5] = code[5] == u'0' ? u'1' : u'0';
    model.setCode(wrong);
    model.verify();
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Invalid or expired code. Please check it or request a new one.")});
    EXPECT_FALSE(m_auth.isAuthenticated());
    // After a failed verify the model stays on the Code step so the user can retry.
    EXPECT_EQ(model.step(), SignInModel::Step::Code);
    clearToasts();

    model.setCode(code);
    // In the Code step, submit performs the verify.
    model.submit(); // Enter in the code step verifies
    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Signed in successfully!")});
    // The in-app redirect /profile is followed, unlike the off-site one earlier.
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/profile")});
    EXPECT_TRUE(model.code().isEmpty());

    // The verified device skips the code next time.
    m_auth.clearAuth();
    // The device was verified by the successful code, so this sign-in goes straight through and
    // stays on Credentials.
    SignInModel next(context(), QStringLiteral("/"), m_time.schedule());
    next.setUserId(QStringLiteral("noura"));
    next.setPassword(kPassword);
    next.submit();
    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); }));
    EXPECT_EQ(next.step(), SignInModel::Step::Credentials);
}

TEST_F(OneTimeCodeTest, BackToLoginClearsTheCode)
{
    signUp(QStringLiteral("faisal"), QStringLiteral("faisal@alnoor.ae"), kPassword);
    SignInModel model(context(), QStringLiteral("/"), m_time.schedule());
    model.setUserId(QStringLiteral("faisal"));
    model.setPassword(kPassword);
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return model.step() == SignInModel::Step::Code; }));
    model.setCode(QStringLiteral("123"));
    // backToLogin discards the code but keeps the password that was entered.
    model.backToLogin();
    EXPECT_EQ(model.step(), SignInModel::Step::Credentials);
    EXPECT_TRUE(model.code().isEmpty());
    EXPECT_EQ(model.password(), kPassword);
}

TEST_F(OneTimeCodeTest, PasswordResetWithTheMailedCode)
{
    signUp(QStringLiteral("reem"), QStringLiteral("reem@alnoor.ae"), kPassword);
    PasswordResetModel model(context(), m_time.schedule());
    // With no user ID, submit is refused locally.
    model.submit();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Enter your user ID")});
    clearToasts();

    model.setUserId(QStringLiteral("reem"));
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return model.step() == PasswordResetModel::Step::SetPassword; }));
    // The toast is the same whether or not the ID has an e-mail on file.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("If that user ID has an email on file, we've sent it a code.")});
    // Unlike sign-in, the reset's resend countdown starts at 30s right after the first send.
    EXPECT_EQ(model.resendLabel(), QStringLiteral("Resend in 30s"));
    clearToasts();

    const QString code = m_live.lastCodeFor(QStringLiteral("reem@alnoor.ae"));
    ASSERT_EQ(code.size(), 6);
    model.setCode(code);
    model.setNewPassword(QStringLiteral("weak"));
    model.submit();
    // lastToast reads only the latest toast, so earlier toasts need no clearing here.
    EXPECT_EQ(lastToast(), QStringLiteral("Password must be 6+ chars with uppercase, lowercase, number and a symbol"));
    model.setNewPassword(QStringLiteral("New#Pass42"));
    model.setConfirmPassword(QStringLiteral("New#Pass43"));
    model.submit();
    EXPECT_EQ(lastToast(), QStringLiteral("Passwords do not match"));
    clearToasts();

    model.setConfirmPassword(QStringLiteral("New#Pass42"));
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return !m_navigator.visits.isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Password reset — sign in with your new password")});
    // A successful reset navigates back to sign-in at "/".
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/")});
}

TEST_F(IdentityTest, ChangeUserIdReturnsToTheFirstStepWithoutTheCode)
{
    PasswordResetModel model(context(), m_time.schedule());
    model.setUserId(QStringLiteral("nobody"));
    // "nobody" is not registered, yet the model still moves to SetPassword; the wording reveals
    // nothing either way.
    model.sendCode();
    ASSERT_TRUE(waitUntil([&] { return model.step() == PasswordResetModel::Step::SetPassword; }));
    EXPECT_EQ(
        model.codeSentText(),
        QStringLiteral("If nobody has an email on file, we sent it a code. Enter it below with your new password."));
    model.setCode(QStringLiteral("4x5"));
    // As in sign-in, non-digits are dropped: "4x5" becomes "45".
    EXPECT_EQ(model.code(), QStringLiteral("45"));
    // changeUserId returns to RequestCode and empties the code.
    model.changeUserId();
    EXPECT_EQ(model.step(), PasswordResetModel::Step::RequestCode);
    EXPECT_TRUE(model.code().isEmpty());
}

} // namespace
