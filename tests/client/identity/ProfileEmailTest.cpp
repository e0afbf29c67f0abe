// Changing the login e-mail on the profile screen against a real service: the
// current password, then the code mailed to the new address.
#include "IdentityFixture.h"

#include "identity/profile/ProfileModel.h"
#include "identity/profile/ProfileScreen.h"
#include "identity/widgets/CodeInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tamarel;
using identity::ProfileModel;

namespace {

// One password serves sign-up, sign-in and the password step of the address change, so the service
// accepts it as the current password.
const QString kPassword = QStringLiteral("Gulf#Star9");

class ProfileEmailTest : public IdentityTest {
protected:
    void SetUp() override
    {
        IdentityTest::SetUp();
        if (HasFatalFailure())
            return;
        signUp(QStringLiteral("amira"), QStringLiteral("amira@alnoor.ae"), kPassword);
        signIn(QStringLiteral("amira"), kPassword);
    }

    // Loads the profile and blocks until the service's stored address reaches the model. Tests
    // then start from the saved address, where no password is asked for.
    void loaded(ProfileModel &model)
    {
        model.load();
        ASSERT_TRUE(waitUntil([&] { return model.email() == QStringLiteral("amira@alnoor.ae"); }));
    }

    // Starts a change to `email` with `password` and waits for the answer.
    void save(ProfileModel &model, const QString &email, const QString &password)
    {
        model.setEmail(email);
        model.setCurrentPassword(password);
        model.saveEmail();
        // savingEmail goes false both on a refusal and when the code step begins, so callers check
        // the outcome themselves.
        ASSERT_TRUE(waitUntil([&] { return !model.savingEmail(); }));
    }

    // The login e-mail as the service now holds it.
    QString storedEmail()
    {
        QObject owner;
        std::optional<QString> email;
        m_service.get(QStringLiteral("/api/users/me"), &owner, [&](const core::ServiceReply &reply) {
            email = reply.data().toObject().value(u"email").toString();
        });
        waitUntil([&] { return email.has_value(); });
        // If no reply comes before waitUntil gives up, the helper returns this marker text instead
        // of reading an empty optional. The caller's comparison then fails with a readable value.
        return email.value_or(QStringLiteral("(no answer)"));
    }
};

TEST_F(ProfileEmailTest, NewAddressTakesTheCurrentPasswordAndTheCodeMailedToIt)
{
    ProfileModel model(context());
    loaded(model);
    // No password is asked for while the field still holds the saved address. It is asked for once
    // the field differs, as on the next two lines.
    EXPECT_FALSE(model.needsPassword());
    model.setEmail(QStringLiteral(" Amira.Work@AlNoor.ae "));
    EXPECT_TRUE(model.needsPassword());
    EXPECT_TRUE(model.canSaveEmail());

    // Each refusal shows the service's own words and leaves the form as it was.
    const std::pair<QString, QString> refusals[]{
        {QString(), QStringLiteral("Current password is required to change the login email")},
        {QStringLiteral("Wrong#Pass1"), QStringLiteral("Current password is wrong")},
    };
    for (const auto &[password, message] : refusals) {
        // The same padded, mixed-case address is sent each round, so only the password decides the
        // refusal.
        save(model, QStringLiteral(" Amira.Work@AlNoor.ae "), password);
        EXPECT_EQ(toasts(), QStringList{message});
        EXPECT_FALSE(model.awaitingCode());
        EXPECT_TRUE(model.needsPassword());
        clearToasts();
    }

    save(model, QStringLiteral(" Amira.Work@AlNoor.ae "), kPassword);
    // Streaming the toasts into the failure message shows what the service said if the code step
    // did not start.
    ASSERT_TRUE(model.awaitingCode()) << toasts().join(u'|').toStdString();
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(u'|').toStdString();
    EXPECT_EQ(model.pendingEmail(), QStringLiteral("amira.work@alnoor.ae"));
    EXPECT_EQ(model.codeSentText(), QStringLiteral("Enter the 6-digit code sent to amira.work@alnoor.ae"));
    EXPECT_TRUE(model.currentPassword().isEmpty()) << "the password is not kept once used";
    EXPECT_FALSE(model.needsPassword());
    EXPECT_EQ(storedEmail(), QStringLiteral("amira@alnoor.ae")) << "unchanged until the code proves the address";

    // The code is read from the live service's record of what it mailed to the new address, so the
    // test needs no real mailbox.
    const QString code = m_live.lastCodeFor(QStringLiteral("amira.work@alnoor.ae"));
    ASSERT_EQ(code.size(), 6);
    // Five of the six digits are not enough to allow confirmation.
    model.setCode(code.left(5));
    EXPECT_FALSE(model.canConfirm());
    QString wrong = code;
    // Only the last digit is changed, so the wrong code is always different from the real one. A
    // final '0' becomes '1' and any other digit becomes '0'; for example "...7" becomes "...0".
    wrong[5] = code[5] == u'0' ? u'1' : u'0';
    model.setCode(wrong);
    model.confirmEmail();
    // Read before the reply arrives, while the confirmation is still in flight.
    EXPECT_EQ(model.confirmLabel(), QStringLiteral("Confirming…"));
    ASSERT_TRUE(waitUntil([&] { return !model.confirming(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Invalid or expired code. Please check it or request a new one.")});
    // After a wrong code the model stays in the code step, so the real code can still be entered.
    EXPECT_TRUE(model.awaitingCode());
    clearToasts();

    model.setCode(code);
    model.confirmEmail();
    ASSERT_TRUE(waitUntil([&] { return !model.confirming(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Email updated")});
    EXPECT_FALSE(model.awaitingCode());
    EXPECT_EQ(model.email(), QStringLiteral("amira.work@alnoor.ae"));
    EXPECT_EQ(model.headerSubtitle(), QStringLiteral("amira.work@alnoor.ae"));
    // Saving is not possible because the field now equals the newly saved address.
    EXPECT_FALSE(model.canSaveEmail());
    EXPECT_EQ(storedEmail(), QStringLiteral("amira.work@alnoor.ae"));
}

TEST_F(ProfileEmailTest, CancelledChangeKeepsTheAddressAndRemovingItTakesThePasswordAlone)
{
    ProfileModel model(context());
    loaded(model);
    save(model, QStringLiteral("amira.work@alnoor.ae"), kPassword);
    ASSERT_TRUE(model.awaitingCode());
    // Cancelling is local and needs no wait: the code step closes and the field shows the saved
    // address again.
    model.cancelEmailChange();
    EXPECT_FALSE(model.awaitingCode());
    EXPECT_EQ(model.email(), QStringLiteral("amira@alnoor.ae"));
    EXPECT_FALSE(model.canSaveEmail());

    // An empty address is removed with the password alone. No code step follows, and the service
    // stores an empty address.
    save(model, QString(), kPassword);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Email updated")});
    EXPECT_FALSE(model.awaitingCode());
    EXPECT_EQ(model.email(), QString());
    EXPECT_EQ(storedEmail(), QString());
}

TEST_F(ProfileEmailTest, ScreenAsksForThePasswordOnlyForAChangedAddressThenForTheCode)
{
    identity::ProfileScreen screen(context(), QStringLiteral("/profile"));
    screen.resize(1280, 800);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.model().email() == QStringLiteral("amira@alnoor.ae"); }));
    // Finds a line edit by its accessible name and returns nullptr when none matches, which the
    // assertion below catches.
    auto field = [&](const QString &name) -> QLineEdit * {
        for (QLineEdit *edit : screen.findChildren<QLineEdit *>()) {
            if (edit->accessibleName() == name)
                return edit;
        }
        return nullptr;
    };
    QLineEdit *email = field(QStringLiteral("Login email"));
    QLineEdit *password = field(QStringLiteral("Current password"));
    auto *code = screen.findChild<identity::CodeInput *>();
    ASSERT_TRUE(email && password && code);
    EXPECT_FALSE(password->isVisible());
    EXPECT_FALSE(code->isVisible());

    // Typing one extra character makes the address differ from the saved one, which shows the
    // password field. Backspace restores the saved text, which hides it again.
    QTest::keyClicks(email, QStringLiteral("x"));
    EXPECT_TRUE(password->isVisible());
    QTest::keyClick(email, Qt::Key_Backspace);
    EXPECT_FALSE(password->isVisible()) << "the saved address again needs nothing";

    // The whole text is selected first so the typed address replaces it instead of being added to
    // it.
    email->selectAll();
    QTest::keyClicks(email, QStringLiteral("amira.work@alnoor.ae"));
    QTest::keyClicks(password, kPassword);
    // Pressing Return in the password field submits the change, as the save button would.
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return code->isVisible(); }));
    EXPECT_FALSE(password->isVisible());
    // The address field is locked while a code is pending, so the address being proved cannot be
    // edited.
    EXPECT_TRUE(email->isReadOnly());
    bool sentText = false;
    // At least one visible label must show the code prompt for the new address.
    for (QLabel *label : screen.findChildren<QLabel *>())
        sentText |= label->isVisible() &&
                    label->text() == QStringLiteral("Enter the 6-digit code sent to amira.work@alnoor.ae");
    EXPECT_TRUE(sentText);
    // Every button's accessible name must match its visible text.
    for (QPushButton *button : screen.findChildren<QPushButton *>())
        EXPECT_EQ(button->accessibleName(), button->text()) << button->text().toStdString();

    QTest::keyClicks(code, m_live.lastCodeFor(QStringLiteral("amira.work@alnoor.ae")));
    QTest::keyClick(code, Qt::Key_Return);
    // The code input hides once confirmation succeeds, and the address field becomes editable
    // again.
    ASSERT_TRUE(waitUntil([&] { return !code->isVisible(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Email updated"));
    EXPECT_EQ(email->text(), QStringLiteral("amira.work@alnoor.ae"));
    EXPECT_FALSE(email->isReadOnly());
}

} // namespace
