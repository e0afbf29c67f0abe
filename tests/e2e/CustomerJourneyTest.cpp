// A new user's first customers through the real window against the embedded
// service: sign up, set up the organization, two customers in a row (the
// second form starts empty), a refused e-mail told under its field, an edit
// that shows the stored names and keeps the new e-mail, a discarded draft that
// never comes back, and leaving the list without a false unsaved-changes prompt.
#include "WindowJourney.h"
#include "core/notify/ToastHost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel;
using namespace tamarel::e2e;

namespace {

class CustomerJourney : public WindowJourney {
protected:
    // The organization's customers as the service holds them.
    QJsonArray customers() { return serviceGet(QStringLiteral("/api/customers/getcustomers")).data().toArray(); }
};

TEST_F(CustomerJourney, TwoCustomersInARowEditDiscardAndLeave)
{
    signUpAndSetUp(QStringLiteral("layla"), QStringLiteral("layla@gulfhorizon.ae"),
                   QStringLiteral("Gulf Horizon Trading"));
    ASSERT_FALSE(HasFatalFailure());

    // The first customer, a business: its e-mail is refused under the field until it has a domain.
    navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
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
    waitForPath(QStringLiteral("/Sales/Customers"));

    // The second starts empty; an individual needs no TRN.
    navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
    EXPECT_TRUE(field(QStringLiteral("Customer Display Name *"))->text().isEmpty());
    EXPECT_TRUE(field(QStringLiteral("TRN Number"))->text().isEmpty());
    click(QStringLiteral("Individual"));
    type(QStringLiteral("Customer Display Name *"), QStringLiteral("Omar Saleh"));
    click(QStringLiteral("Save Customer"));
    waitForPath(QStringLiteral("/Sales/Customers"));
    const QJsonArray saved = customers();
    ASSERT_EQ(saved.size(), 2);
    QString alNoor;
    for (const auto &value : saved) {
        if (value.toObject().value(u"customerDisplayName").toString() == u"Al Noor Trading")
            alNoor = value.toObject().value(u"_id").toString();
    }
    ASSERT_FALSE(alNoor.isEmpty());

    // Its edit form shows what was stored; the update keeps the new e-mail.
    navigate(QStringLiteral("/Sales/Customers/edit/") + alNoor);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return field(QStringLiteral("Customer Display Name *"))->text() == u"Al Noor Trading"; }, kWaitMs));
    EXPECT_EQ(field(QStringLiteral("Company Name"))->text(), QStringLiteral("Al Noor Trading LLC"));
    EXPECT_EQ(field(QStringLiteral("TRN Number"))->text(), QStringLiteral("100 2345 6789 0003"));
    type(QStringLiteral("Email Address"), QStringLiteral("finance@alnoor.ae"));
    click(QStringLiteral("Update Customer"));
    waitForPath(QStringLiteral("/Sales/Customers"));
    for (const auto &value : customers()) {
        if (value.toObject().value(u"_id").toString() == alNoor) {
            EXPECT_EQ(value.toObject().value(u"customerEmail").toString(), QStringLiteral("finance@alnoor.ae"));
        }
    }

    // A draft thrown away is gone on the next visit.
    navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
    type(QStringLiteral("Customer Display Name *"), QStringLiteral("Draft Dunes"));
    click(QStringLiteral("Cancel"));
    click(QStringLiteral("Discard changes"));
    waitForPath(QStringLiteral("/Sales/Customers"));
    navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
    EXPECT_TRUE(field(QStringLiteral("Customer Display Name *"))->text().isEmpty());
    EXPECT_TRUE(textShown(QStringLiteral("New Customer")));

    // The list is left without a false prompt, even after typing in its search.
    navigate(QStringLiteral("/Sales/Customers"));
    waitForPath(QStringLiteral("/Sales/Customers"));
    QTest::keyClicks(visible<QLineEdit>().constFirst(), QStringLiteral("al"));
    click(QStringLiteral("Home"));
    waitForPath(QStringLiteral("/Home"));
    EXPECT_EQ(buttonNamed(QStringLiteral("Discard changes")), nullptr);
    EXPECT_EQ(customers().size(), 2);
}

} // namespace
