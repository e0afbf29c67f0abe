#include "WindowJourney.h"

#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/notify/ToastHost.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace tamarel::e2e {

namespace {

const QString kPassword = QStringLiteral("Str0ng!pass");

QString fieldNames()
{
    QStringList names;
    for (QLineEdit *e : visible<QLineEdit>())
        names << e->accessibleName();
    return names.join(u',');
}

} // namespace

WindowJourney::WindowJourney(bool oneTimeCodes, QSize windowSize)
    : m_live(oneTimeCodes)
    , m_windowSize(windowSize)
{
    m_config = shell::AppConfig::builtIn();
    m_config.serviceUrl = m_live.url().toString();
}

void WindowJourney::SetUp()
{
    ASSERT_TRUE(m_live.url().isValid()) << "tamarel-server did not start";
    m_shell = std::make_unique<app::ClientShell>(m_config, m_persistent, m_secrets, m_home.filePath("service"));
    m_shell->window().resize(m_windowSize);
    m_shell->window().show();
    QSignalSpy ready(m_shell.get(), &app::ClientShell::ready);
    m_shell->start();
    ASSERT_TRUE(ready.count() > 0 || ready.wait(kWaitMs));
}

app::MainWindow &WindowJourney::window()
{
    return m_shell->window();
}

QString WindowJourney::path()
{
    return m_shell->window().currentPath();
}

void WindowJourney::navigate(const QString &path)
{
    m_shell->window().navigate(path);
}

void WindowJourney::waitForPath(const QString &expected)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return path().compare(expected, Qt::CaseInsensitive) == 0; }, kWaitMs))
        << "at " << path().toStdString() << ", not " << expected.toStdString();
}

void WindowJourney::waitForText(const QString &text)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return textShown(text); }, kWaitMs))
        << "never showed " << text.toStdString() << " at " << path().toStdString();
}

void WindowJourney::click(const QString &words)
{
    QAbstractButton *button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (button = buttonNamed(words)) && button->isEnabled(); }, kWaitMs))
        << "no button " << words.toStdString() << " at " << path().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

QLineEdit *WindowJourney::field(const QString &name)
{
    QLineEdit *edit = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (edit = fieldNamed(name)) != nullptr; }, kWaitMs))
        << "no field " << name.toStdString() << " at " << path().toStdString() << " among "
        << fieldNames().toStdString();
    return edit;
}

void WindowJourney::type(const QString &name, const QString &text)
{
    QLineEdit *edit = field(name);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void WindowJourney::choose(const QString &name, const QString &option)
{
    QWidget *chooser = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *w : visible<QWidget>()) {
                if (w->accessibleName() == name &&
                    (qobject_cast<core::CustomSelect *>(w) || qobject_cast<QComboBox *>(w)))
                    chooser = w;
            }
            return chooser != nullptr;
        },
        kWaitMs))
        << "no chooser " << name.toStdString() << " at " << path().toStdString();
    if (auto *combo = qobject_cast<QComboBox *>(chooser)) {
        const int index = combo->findText(option);
        ASSERT_GE(index, 0) << name.toStdString() << " offers no " << option.toStdString();
        combo->setFocus();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        return;
    }
    auto *select = qobject_cast<core::CustomSelect *>(chooser);
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return select->isOpen(); }, kWaitMs)) << name.toStdString() << " never opened";
    const QList<QListWidgetItem *> items = select->list()->findItems(option, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << name.toStdString() << " offers no " << option.toStdString();
    select->list()->scrollToItem(items.first());
    QTest::mouseClick(select->list()->viewport(), Qt::LeftButton, {},
                      select->list()->visualItemRect(items.first()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !select->isOpen(); }, kWaitMs)) << name.toStdString() << " stayed open";
}

void WindowJourney::pickDate(const QString &name, QDate day)
{
    for (auto *picker : visible<core::AppDatePicker>()) {
        if (picker->accessibleName() == name) {
            picker->open();
            Q_EMIT picker->calendar()->picked(day);
            return;
        }
    }
    ADD_FAILURE() << "no date field " << name.toStdString();
}

QString WindowJourney::toastText()
{
    QStringList messages;
    for (auto *toast : visible<core::ToastView>()) {
        for (QLabel *label : toast->findChildren<QLabel *>()) {
            if (label->property("role").toString() == u"toastMessage")
                messages << label->text();
        }
    }
    return messages.join(QStringLiteral(" | "));
}

void WindowJourney::signUp(const QString &userId, const QString &email)
{
    navigate(QStringLiteral("/Signup"));
    type(QStringLiteral("User ID"), userId);
    type(QStringLiteral("Email"), email);
    type(QStringLiteral("Password"), kPassword);
    click(QStringLiteral("Create Account"));
    waitForPath(QStringLiteral("/"));
}

void WindowJourney::signIn(const QString &userId, const QString &email)
{
    type(QStringLiteral("User ID or Email"), userId);
    type(QStringLiteral("Password"), kPassword);
    click(QStringLiteral("Sign In"));
    // A device seen for the first time with this account gets a mailed code;
    // a device verified before signs straight in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_shell->auth().isAuthenticated() || fieldNamed(QStringLiteral("Verification Code")) != nullptr; },
        kWaitMs));
    if (!m_shell->auth().isAuthenticated()) {
        type(QStringLiteral("Verification Code"), m_live.lastCodeFor(email));
        click(QStringLiteral("Verify & Sign In"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_shell->auth().isAuthenticated() && path() == u"/Home"; }, kWaitMs));
}

void WindowJourney::signOut()
{
    click(m_shell->auth().currentUserId());
    click(QStringLiteral("Sign out"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_shell->auth().isAuthenticated() && fieldNamed(QStringLiteral("User ID or Email")); }, kWaitMs))
        << "still signed in: " << m_shell->auth().isAuthenticated() << " at " << path().toStdString();
}

void WindowJourney::createOrganization(const QString &name)
{
    type(QStringLiteral("Organization Name *"), name);
    click(QStringLiteral("Create Organization"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_shell->auth().activeOrg().value(u"name").toString() == name; }, kWaitMs));
}

void WindowJourney::signUpAndSetUp(const QString &userId, const QString &email, const QString &organization)
{
    signUp(userId, email);
    signIn(userId, email);
    click(QStringLiteral("Set up a new organization"));
    createOrganization(organization);
    waitForPath(QStringLiteral("/Home"));
    // The organization's frame is drawn afresh; its sidebar shows once it is.
    ASSERT_TRUE(QTest::qWaitFor([] { return buttonNamed(QStringLiteral("Sales")) != nullptr; }, kWaitMs));
}

QString WindowJourney::activeOrgId()
{
    return m_shell->auth().activeOrg().value(u"_id").toString();
}

bool WindowJourney::sidebarShows(const QString &entry)
{
    return QTest::qWaitFor([] { return buttonNamed(QStringLiteral("Sales")) != nullptr; }, kWaitMs) &&
           QTest::qWaitFor([&] { return buttonNamed(entry) != nullptr; }, 2000);
}

core::ServiceReply WindowJourney::serviceGet(const QString &path)
{
    QObject context;
    std::optional<core::ServiceReply> answer;
    m_shell->service().get(path, &context, [&](const core::ServiceReply &reply) { answer = reply; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs)) << "no answer to " << path.toStdString();
    return answer.value_or(core::ServiceReply{});
}

} // namespace tamarel::e2e
