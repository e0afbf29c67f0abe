// A new user's first customers through the real window against the embedded
// service: sign up, set up the organization, two customers in a row (the
// second form starts empty), a refused e-mail told under its field, an edit
// that shows the stored names and keeps the new e-mail, a discarded draft that
// never comes back, and leaving the list without a false unsaved-changes prompt.
#include "WindowDriver.h"
#include "app/ClientShell.h"
#include "core/controls/AppDatePicker.h"
#include "core/notify/ToastHost.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/config/AppConfig.h"
#include "support/LiveService.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel;
using namespace tamarel::e2e;

namespace {

constexpr int kWaitMs = 20000;
const QString kPassword = QStringLiteral("Str0ng!pass");

class CustomerJourney : public testing::Test {
protected:
    CustomerJourney()
        : m_live(false)
    {
        m_config = shell::AppConfig::builtIn();
        m_config.serviceUrl = m_live.url().toString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_live.url().isValid()) << "tamarel-server did not start";
        m_shell = std::make_unique<app::ClientShell>(m_config, m_persistent, m_secrets, m_home.filePath("service"));
        m_shell->window().resize(1280, 800);
        m_shell->window().show();
        QSignalSpy ready(m_shell.get(), &app::ClientShell::ready);
        m_shell->start();
        ASSERT_TRUE(ready.count() > 0 || ready.wait(kWaitMs));
    }

    QString path() { return m_shell->window().currentPath(); }

    void click(const QString &words)
    {
        QAbstractButton *button = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (button = buttonNamed(words)) && button->isEnabled(); }, kWaitMs))
            << "no button " << words.toStdString() << " at " << path().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QLineEdit *field(const QString &name)
    {
        QLineEdit *edit = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (edit = fieldNamed(name)) != nullptr; }, kWaitMs))
            << "no field " << name.toStdString() << " at " << path().toStdString() << " among " << [] {
                   QStringList names;
                   for (QLineEdit *e : visible<QLineEdit>())
                       names << e->accessibleName();
                   return names.join(u',').toStdString();
               }();
        return edit;
    }

    void type(const QString &name, const QString &text)
    {
        QLineEdit *edit = field(name);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void pickDate(const QString &name, QDate day)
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

    void arriveAt(const QString &expected)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return path().compare(expected, Qt::CaseInsensitive) == 0; }, kWaitMs))
            << "at " << path().toStdString() << ", not " << expected.toStdString();
    }

    void signUpAndSetUp()
    {
        m_shell->window().navigate(QStringLiteral("/Signup"));
        type(QStringLiteral("User ID"), QStringLiteral("layla"));
        type(QStringLiteral("Email"), QStringLiteral("layla@gulfhorizon.ae"));
        type(QStringLiteral("Password"), kPassword);
        click(QStringLiteral("Create Account"));
        arriveAt(QStringLiteral("/"));
        type(QStringLiteral("User ID or Email"), QStringLiteral("layla"));
        type(QStringLiteral("Password"), kPassword);
        click(QStringLiteral("Sign In"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_shell->auth().isAuthenticated(); }, kWaitMs));
        click(QStringLiteral("Set up a new organization"));
        type(QStringLiteral("Organization Name *"), QStringLiteral("Gulf Horizon Trading"));
        click(QStringLiteral("Create Organization"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_shell->auth().activeOrg().isEmpty(); }, kWaitMs));
        arriveAt(QStringLiteral("/Home"));
        // The organization's frame is drawn afresh; its sidebar shows once it is.
        ASSERT_TRUE(QTest::qWaitFor([] { return buttonNamed(QStringLiteral("Sales")) != nullptr; }, kWaitMs));
    }

    // The organization's customers as the service holds them.
    QJsonArray customers()
    {
        QObject context;
        std::optional<QJsonArray> list;
        m_shell->service().get(QStringLiteral("/api/customers/getcustomers"), &context,
                               [&](const core::ServiceReply &reply) { list = reply.data().toArray(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.has_value(); }, kWaitMs));
        return list.value_or(QJsonArray{});
    }

    LiveService m_live;
    shell::AppConfig m_config;
    QTemporaryDir m_home;
    core::FileStore m_persistent{m_home.filePath(QStringLiteral("storage.json"))};
    core::MemorySecretStore m_secrets;
    std::unique_ptr<app::ClientShell> m_shell;
};

TEST_F(CustomerJourney, TwoCustomersInARowEditDiscardAndLeave)
{
    signUpAndSetUp();
    ASSERT_FALSE(HasFatalFailure());

    // The first customer, a business: its e-mail is refused under the field until it has a domain.
    m_shell->window().navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
    type(QStringLiteral("Company Name"), QStringLiteral("Al Noor Trading LLC"));
    type(QStringLiteral("Customer Display Name *"), QStringLiteral("Al Noor Trading"));
    type(QStringLiteral("TRN Number"), QStringLiteral("100 2345 6789 0003"));
    type(QStringLiteral("Email Address"), QStringLiteral("accounts@alnoor"));
    type(QStringLiteral("Trade License Number *"), QStringLiteral("TL-20418877"));
    pickDate(QStringLiteral("Registration Date *"), QDate(2021, 3, 14));
    pickDate(QStringLiteral("License Expiry Date *"), QDate(2027, 3, 13));
    click(QStringLiteral("Save Customer"));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return textShown(QStringLiteral("Email Address must look like name@example.com")); }, kWaitMs));
    QAbstractButton *save = buttonNamed(QStringLiteral("Save Customer"));
    ASSERT_NE(save, nullptr);
    const QRect saveArea(save->mapToGlobal(QPoint(0, 0)), save->size());
    for (auto *toast : visible<core::ToastView>())
        EXPECT_FALSE(QRect(toast->mapToGlobal(QPoint(0, 0)), toast->size()).intersects(saveArea))
            << "a toast covers the Save button";
    EXPECT_TRUE(customers().isEmpty());
    type(QStringLiteral("Email Address"), QStringLiteral("accounts@alnoor.ae"));
    click(QStringLiteral("Save Customer"));
    arriveAt(QStringLiteral("/Sales/Customers"));

    // The second starts empty; an individual needs no TRN.
    m_shell->window().navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
    EXPECT_TRUE(field(QStringLiteral("Customer Display Name *"))->text().isEmpty());
    EXPECT_TRUE(field(QStringLiteral("TRN Number"))->text().isEmpty());
    click(QStringLiteral("Individual"));
    type(QStringLiteral("Customer Display Name *"), QStringLiteral("Omar Saleh"));
    click(QStringLiteral("Save Customer"));
    arriveAt(QStringLiteral("/Sales/Customers"));
    const QJsonArray saved = customers();
    ASSERT_EQ(saved.size(), 2);
    QString alNoor;
    for (const auto &value : saved) {
        if (value.toObject().value(u"customerDisplayName").toString() == u"Al Noor Trading")
            alNoor = value.toObject().value(u"_id").toString();
    }
    ASSERT_FALSE(alNoor.isEmpty());

    // Its edit form shows what was stored; the update keeps the new e-mail.
    m_shell->window().navigate(QStringLiteral("/Sales/Customers/edit/") + alNoor);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return field(QStringLiteral("Customer Display Name *"))->text() == u"Al Noor Trading"; }, kWaitMs));
    EXPECT_EQ(field(QStringLiteral("Company Name"))->text(), QStringLiteral("Al Noor Trading LLC"));
    EXPECT_EQ(field(QStringLiteral("TRN Number"))->text(), QStringLiteral("100 2345 6789 0003"));
    type(QStringLiteral("Email Address"), QStringLiteral("finance@alnoor.ae"));
    click(QStringLiteral("Update Customer"));
    arriveAt(QStringLiteral("/Sales/Customers"));
    for (const auto &value : customers()) {
        if (value.toObject().value(u"_id").toString() == alNoor) {
            EXPECT_EQ(value.toObject().value(u"customerEmail").toString(), QStringLiteral("finance@alnoor.ae"));
        }
    }

    // A draft thrown away is gone on the next visit.
    m_shell->window().navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
    type(QStringLiteral("Customer Display Name *"), QStringLiteral("Draft Dunes"));
    click(QStringLiteral("Cancel"));
    click(QStringLiteral("Discard changes"));
    arriveAt(QStringLiteral("/Sales/Customers"));
    m_shell->window().navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
    EXPECT_TRUE(field(QStringLiteral("Customer Display Name *"))->text().isEmpty());
    EXPECT_TRUE(textShown(QStringLiteral("New Customer")));

    // The list is left without a false prompt, even after typing in its search.
    m_shell->window().navigate(QStringLiteral("/Sales/Customers"));
    arriveAt(QStringLiteral("/Sales/Customers"));
    QTest::keyClicks(visible<QLineEdit>().constFirst(), QStringLiteral("al"));
    click(QStringLiteral("Home"));
    arriveAt(QStringLiteral("/Home"));
    EXPECT_EQ(buttonNamed(QStringLiteral("Discard changes")), nullptr);
    EXPECT_EQ(customers().size(), 2);
}

} // namespace
