// A new owner's catalogue through the real window against the embedded
// service: a stocked product and a service in a row (the second form starts
// empty), the type card, units, accounts and opening quantity as each kind
// needs them, the stock value at cost, a stock correction from the drawer, an
// edit that loads the stored item, a discarded draft, leaving the catalogue
// without a false prompt, a wheel turned over a number field, and Ctrl+K
// finding a customer and an item and opening their details; at 1280 × 800 and
// at 800 × 600.
#include "WindowJourney.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/WheelGuard.h"
#include "core/money/MoneyText.h"
#include "inventory/items/ItemDetailDrawer.h"
#include "inventory/items/ItemsScreen.h"
#include "kit/table/DataTable.h"
#include "sales/customers/CustomerWorkspace.h"
#include "sales/customers/CustomersScreen.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tamarel;
using namespace tamarel::e2e;

namespace {

// Route of the item list; every save, update and discard in the journey ends by waiting for it.
const QString kCatalogue = QStringLiteral("/Items/Items");
// Accessible names of the item form's fields, shared by typing and the checks that a second form
// starts empty.
const QString kName = QStringLiteral("Item Name *");
const QString kCode = QStringLiteral("Item Code (SKU) *");
const QString kOpening = QStringLiteral("Opening Quantity");
const QString kSelling = QStringLiteral("Selling Price (AED)");
const QString kCost = QStringLiteral("Cost Price (AED)");

// Fixture for the item journeys, driving the real window; every lookup waits up to kWaitMs and
// records a failure rather than hanging.
class ItemJourney : public WindowJourney {
protected:
    // Any width below 1000 counts as narrow: the default 1280 gives false, the 800 of
    // NarrowItemJourney gives true, and that flag picks the short button labels.
    explicit ItemJourney(QSize windowSize = QSize(1280, 800))
        : WindowJourney(false, windowSize)
        , m_narrow(windowSize.width() < 1000)
    {
    }

    // The wheel guard goes onto the application before the base setup runs, so the fixture's
    // window has the same wheel behaviour as the program.
    void SetUp() override
    {
        // As the program does at start: a number field turns with the wheel only while focused.
        core::installWheelGuard(*qApp);
        WindowJourney::SetUp();
    }

    // Returns the last visible widget of type W whose accessible name matches, or null if none
    // does; with several matches, the last one in visible<W>() order wins.
    template <class W> W *shown(const QString &name)
    {
        W *found = nullptr;
        for (W *w : visible<W>()) {
            if (w->accessibleName() == name)
                found = w;
        }
        return found;
    }

    // Waits for the named chooser; on timeout it records a non-fatal failure and returns null, so
    // the calling test keeps running.
    core::CustomSelect *chooser(const QString &name)
    {
        core::CustomSelect *select = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (select = shown<core::CustomSelect>(name)) != nullptr; }, kWaitMs))
            << "no chooser " << name.toStdString();
        return select;
    }

    // The labels of a chooser's options, as its open list shows them.
    QStringList offered(const QString &name)
    {
        // Gives an empty list if the chooser never appears or its options never load, so callers
        // can assert on emptiness.
        core::CustomSelect *select = chooser(name);
        if (!select || !QTest::qWaitFor([&] { return !select->options().isEmpty(); }, kWaitMs))
            return {};
        // The options are read from the open list; the check mark on the selected row is stripped
        // so labels compare equal to the account names built from the service.
        QTest::mouseClick(select, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return select->isOpen(); }, kWaitMs));
        QStringList labels;
        for (int i = 0; i < select->list()->count(); ++i)
            labels << select->list()->item(i)->text().remove(QStringLiteral("✓")).trimmed();
        // Escape closes the list without choosing, and the wait makes sure it is closed before the
        // next click lands.
        QTest::keyClick(select->list(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !select->isOpen(); }, kWaitMs));
        return labels;
    }

    // Sets a check box to a wanted state; it clicks only when the state differs, so calling it
    // twice with the same value changes nothing.
    void check(const QString &name, bool on)
    {
        QCheckBox *box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (box = shown<QCheckBox>(name)) != nullptr; }, kWaitMs))
            << "no check box " << name.toStdString();
        // The click lands 8 pixels from the left edge at mid-height, over the box itself rather
        // than past the end of its label.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
    }

    // The catalogue's row for `name`, clicked; waits for the drawer to show that item.
    // An open drawer is closed first, as it covers the list on a small screen.
    inventory::ItemDetailDrawer *openRow(const QString &name)
    {
        // Each drawer still open is closed with its × first, and the wait below makes sure none is
        // left before the row is clicked.
        for (auto *open : visible<inventory::ItemDetailDrawer>())
            clickIn(open, QStringLiteral("×"));
        EXPECT_TRUE(QTest::qWaitFor([] { return visible<inventory::ItemDetailDrawer>().isEmpty(); }, kWaitMs));
        clickRow(QStringLiteral("Inventory"), name);
        return drawerOf(name);
    }

    // Matches the drawer by its title text exactly; returns null after a recorded failure if no
    // such drawer shows in time.
    inventory::ItemDetailDrawer *drawerOf(const QString &name)
    {
        inventory::ItemDetailDrawer *drawer = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (auto *d : visible<inventory::ItemDetailDrawer>()) {
                    if (d->title()->text() == name)
                        drawer = d;
                }
                return drawer != nullptr;
            },
            kWaitMs))
            << "no details of " << name.toStdString();
        return drawer;
    }

    // Collects the non-empty text of labels visible relative to scope, so labels hidden inside it
    // are skipped.
    static QStringList texts(QWidget *scope)
    {
        QStringList out;
        for (QLabel *label : scope->findChildren<QLabel *>()) {
            if (label->isVisibleTo(scope) && !label->text().isEmpty())
                out << label->text();
        }
        return out;
    }

    // The service's stored items, read straight from its reply, independent of what the window
    // shows.
    QJsonArray items() { return serviceGet(QStringLiteral("/api/stocks/getitem")).data().toArray(); }

    // First item with that exact name, or an empty object when none matches.
    QJsonObject itemNamed(const QString &name)
    {
        for (const QJsonValue &value : items()) {
            if (value.toObject().value(u"name").toString() == name)
                return value.toObject();
        }
        return {};
    }

    // Posts through the shell's service and spins the event loop until the callback has filled
    // answer; the context object lives only for this call.
    core::ServiceReply post(const QString &path, const QJsonObject &body)
    {
        QObject context;
        std::optional<core::ServiceReply> answer;
        shell().service().post(path, body, &context, [&](const core::ServiceReply &reply) { answer = reply; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
        EXPECT_TRUE(answer && answer->ok()) << path.toStdString();
        // Without a reply in time, a default ServiceReply is returned after the recorded failures.
        return answer.value_or(core::ServiceReply{});
    }

    // The one journey body run by both the wide and the narrow fixture.
    void productAndServiceJourney();

    // A narrow form says only "Save" and "Update".
    const bool m_narrow;
};

// The same journey on a small screen, where the drawer covers most of the list.
class NarrowItemJourney : public ItemJourney {
protected:
    // 800 × 600 makes m_narrow true, so the same journey clicks "Save" and "Update".
    NarrowItemJourney()
        : ItemJourney(QSize(800, 600))
    {
    }
};

TEST_F(ItemJourney, AProductAndAServiceInARowThenStockEditDiscardAndLeave)
{
    productAndServiceJourney();
}

TEST_F(NarrowItemJourney, AProductAndAServiceInARowThenStockEditDiscardAndLeave)
{
    productAndServiceJourney();
}

void ItemJourney::productAndServiceJourney()
{
    // The helper's ASSERTs only leave the helper, so its fatal failures are checked here before
    // going on.
    signUpAndSetUp(QStringLiteral("hamdan"), QStringLiteral("hamdan@palmgate.ae"),
                   QStringLiteral("Palm Gate Supplies"));
    ASSERT_FALSE(HasFatalFailure());

    // A stocked product: without tracking the type card says nothing about it, with tracking on
    // there is still one opening quantity; the sales account is chosen among revenue accounts.
    navigate(kCatalogue);
    click(QStringLiteral("New item"));
    waitForPath(QStringLiteral("/Items/Items/New"));
    type(kName, QStringLiteral("Cable Tray"));
    type(kCode, QStringLiteral("CT-100"));
    choose(QStringLiteral("Unit *"), QStringLiteral("Piece (pcs)"));
    type(kSelling, QStringLiteral("10"));
    type(kCost, QStringLiteral("6"));
    type(kOpening, QStringLiteral("20"));
    type(QStringLiteral("Reorder Point"), QStringLiteral("5"));
    // Tracking is turned off, on and off again: the type card's text must follow each change, and
    // the item is saved untracked.
    check(QStringLiteral("Track Inventory for this item"), false);
    EXPECT_FALSE(textShown(QStringLiteral("Tangible product · stock tracked")));
    check(QStringLiteral("Track Inventory for this item"), true);
    EXPECT_TRUE(textShown(QStringLiteral("Tangible product · stock tracked")));
    // Counts visible fields whose name starts with "Opening"; with tracking on there must be
    // exactly one, not a second opening field.
    int openingFields = 0;
    for (QLineEdit *edit : visible<QLineEdit>())
        openingFields += edit->accessibleName().startsWith(u"Opening") ? 1 : 0;
    EXPECT_EQ(openingFields, 1);
    check(QStringLiteral("Track Inventory for this item"), false);
    EXPECT_FALSE(textShown(QStringLiteral("Tangible product · stock tracked")));

    // Each account is keyed "[code] name", the same form the chooser shows, so each offered label
    // can be looked up to its accountType.
    QHash<QString, QString> accountTypes;
    for (const QJsonValue &value : serviceGet(QStringLiteral("/api/accounts?limit=500&status=active"))
                                       .data()
                                       .toObject()
                                       .value(u"accounts")
                                       .toArray()) {
        const QJsonObject account = value.toObject();
        accountTypes.insert(QStringLiteral("[%1] %2").arg(account.value(u"accountCode").toString(),
                                                          account.value(u"accountName").toString()),
                            account.value(u"accountType").toString());
    }
    // Every offered sales account must be of type income; an empty list fails with the chart's
    // size, telling a missing chart from a wrong filter.
    const QStringList salesAccounts = offered(QStringLiteral("Sales Account"));
    ASSERT_FALSE(salesAccounts.isEmpty()) << accountTypes.size() << " accounts in the chart";
    for (const QString &account : salesAccounts)
        EXPECT_EQ(accountTypes.value(account), QStringLiteral("income")) << account.toStdString();
    choose(QStringLiteral("Sales Account"), salesAccounts.constFirst());
    click(m_narrow ? QStringLiteral("Save") : QStringLiteral("Save Item"));
    waitForPath(kCatalogue);

    // A service: the second form starts empty; no physical data or stock, priced by the hour.
    click(QStringLiteral("New item"));
    waitForPath(QStringLiteral("/Items/Items/New"));
    // Each text field of the second form must be empty, so nothing of Cable Tray carries over.
    for (const QString &name : {kName, kCode, kOpening, kSelling, kCost, QStringLiteral("Sales Description")})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name.toStdString() << " kept the last item's value";
    // Choosers are checked by their stored value, not their shown text, which can be a prompt
    // while nothing is chosen.
    for (const QString &name : {QStringLiteral("Unit *"), QStringLiteral("Sales Account"),
                                QStringLiteral("Purchase Account"), QStringLiteral("Category / Group")})
        EXPECT_TRUE(chooser(name)->value().isEmpty()) << name.toStdString() << " kept the last item's choice";
    // Choosing Service must remove the opening quantity and the physical dimensions from the form.
    click(QStringLiteral("Service"));
    ASSERT_TRUE(QTest::qWaitFor([] { return fieldNamed(kOpening) == nullptr; }, kWaitMs));
    EXPECT_EQ(fieldNamed(QStringLiteral("Length")), nullptr);
    EXPECT_TRUE(offered(QStringLiteral("Unit *")).contains(QStringLiteral("Hour (hr)")));
    type(kName, QStringLiteral("Tray Installation"));
    type(kCode, QStringLiteral("SRV-INST"));
    choose(QStringLiteral("Unit *"), QStringLiteral("Hour (hr)"));
    type(kSelling, QStringLiteral("150"));
    click(m_narrow ? QStringLiteral("Save") : QStringLiteral("Save Item"));
    waitForPath(kCatalogue);
    // Exactly two items stored: the product and the service, with no duplicate from the saves.
    ASSERT_EQ(items().size(), 2);
    // The label "Hour (hr)" is stored as the unit key "hour".
    EXPECT_EQ(itemNamed(QStringLiteral("Tray Installation")).value(u"unit").toString(), QStringLiteral("hour"));

    // The service holds no stock: no "Out of stock" in its row or its details.
    inventory::ItemDetailDrawer *drawer = openRow(QStringLiteral("Tray Installation"));
    ASSERT_NE(drawer, nullptr);
    EXPECT_FALSE(texts(drawer).contains(QStringLiteral("Out of stock")));
    // Looks at column 1 of the service's row in every shown table, where a stock status would
    // appear.
    for (kit::DataTable *table : visible<kit::DataTable>()) {
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            if (table->model()->index(r, 0).data().toString() == u"Tray Installation") {
                EXPECT_NE(table->model()->index(r, 1).data().toString(), QStringLiteral("Out of stock"));
            }
        }
    }

    // The product's stock is worth its cost (20 × 6), not its price; a correction shows at once.
    drawer = openRow(QStringLiteral("Cable Tray"));
    ASSERT_NE(drawer, nullptr);
    const QString worth = QStringLiteral("Inventory value");
    ASSERT_TRUE(QTest::qWaitFor([&] { return textBeside(worth, drawer) == core::formatAed(120); }, kWaitMs))
        << textBeside(worth, drawer).toStdString();
    clickIn(drawer, QStringLiteral("Stock"));
    // Stock in from 20 to a new quantity of 26 is announced as +6 before saving.
    clickIn(drawer, QStringLiteral("Stock in"));
    type(QStringLiteral("New Quantity"), QStringLiteral("26"));
    waitForText(QStringLiteral("+6 units will be added"));
    click(QStringLiteral("Save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts(drawer).join(u'|').contains(u"On hand 26 piece"); }, kWaitMs))
        << texts(drawer).join(u'|').toStdString();
    clickIn(drawer, QStringLiteral("Overview"));
    // After the correction the value is 26 × 6 = 156, and the service's stored quantity must
    // agree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textBeside(worth, drawer) == core::formatAed(156); }, kWaitMs))
        << textBeside(worth, drawer).toStdString();
    EXPECT_EQ(itemNamed(QStringLiteral("Cable Tray")).value(u"quantity").toDouble(), 26);

    // Its edit form holds the stored item; the update shows in its details.
    clickIn(drawer, QStringLiteral("Edit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return path().startsWith(u"/Items/Items/Edit/"); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field(kName)->text() == u"Cable Tray"; }, kWaitMs));
    EXPECT_EQ(field(kCode)->text(), QStringLiteral("CT-100"));
    EXPECT_EQ(field(kSelling)->text(), QStringLiteral("10"));
    EXPECT_EQ(chooser(QStringLiteral("Unit *"))->value(), QStringLiteral("piece"));

    // The wheel over a number field scrolls the form and leaves the number alone.
    QLineEdit *reorder = field(QStringLiteral("Reorder Point"));
    ASSERT_NE(reorder, nullptr);
    // Walks up from the field to the nearest scroll area holding the form.
    QScrollArea *area = nullptr;
    for (QWidget *w = reorder; w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea *>(w);
    ASSERT_NE(area, nullptr);
    // The form starts at the top and must be able to scroll, or the wheel check below would prove
    // nothing.
    area->verticalScrollBar()->setValue(0);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the form fits without scrolling";
    // The wheel must move the form down and leave the reorder point at the 5 typed at creation.
    turnWheel(reorder);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    EXPECT_EQ(reorder->text(), QStringLiteral("5"));

    type(kName, QStringLiteral("Cable Tray 300mm"));
    type(QStringLiteral("Brand"), QStringLiteral("Gulf Steel"));
    // Name and brand changed; the drawer of the renamed item must then show the brand.
    click(m_narrow ? QStringLiteral("Update") : QStringLiteral("Update Item"));
    waitForPath(kCatalogue);
    drawer = openRow(QStringLiteral("Cable Tray 300mm"));
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts(drawer).contains(QStringLiteral("Gulf Steel")); }, kWaitMs))
        << texts(drawer).join(u'|').toStdString();

    // A discarded draft never comes back.
    click(QStringLiteral("New item"));
    waitForPath(QStringLiteral("/Items/Items/New"));
    type(kName, QStringLiteral("Draft Bracket"));
    click(QStringLiteral("Cancel"));
    click(QStringLiteral("Yes, discard"));
    waitForPath(kCatalogue);
    click(QStringLiteral("New item"));
    waitForPath(QStringLiteral("/Items/Items/New"));
    EXPECT_TRUE(field(kName)->text().isEmpty());
    navigate(kCatalogue);
    waitForPath(kCatalogue);
    EXPECT_EQ(items().size(), 2);

    // The catalogue is left without a false prompt, even after typing in its search.
    QLineEdit *catalogueSearch = nullptr;
    for (QLineEdit *edit : visible<QLineEdit>()) {
        if (edit->placeholderText() == u"Search name, code, brand…")
            catalogueSearch = edit;
    }
    ASSERT_NE(catalogueSearch, nullptr);
    QTest::keyClicks(catalogueSearch, QStringLiteral("tray"));
    click(QStringLiteral("Home"));
    waitForPath(QStringLiteral("/Home"));
    // Neither confirm prompt may show after leaving for Home.
    EXPECT_EQ(buttonNamed(QStringLiteral("Discard changes")), nullptr);
    EXPECT_EQ(buttonNamed(QStringLiteral("Yes, discard")), nullptr);
}

// Ctrl+K must open the read-only details of a customer and an item, not their edit forms.
TEST_F(ItemJourney, CtrlKOpensTheDetailsOfACustomerAndAnItem)
{
    signUpAndSetUp(QStringLiteral("mariam"), QStringLiteral("mariam@dunefield.ae"), QStringLiteral("Dunefield Tools"));
    ASSERT_FALSE(HasFatalFailure());
    // The customer and the item are created straight through the service, so only the search and
    // its opening are driven through the window.
    const QString customer =
        post(QStringLiteral("/api/customers/addcustomers"), {{"customerType", "individual"},
                                                             {"customerDisplayName", "Khalid Rahman"},
                                                             {"customerEmail", "khalid@example.ae"}})
            .data()
            .toObject()
            .value(u"_id")
            .toString();
    const QString item = post(QStringLiteral("/api/stocks/additem"), {{"name", "Torque Wrench"},
                                                                      {"item_code", "TW-20"},
                                                                      {"unit", "piece"},
                                                                      {"type", "goods"},
                                                                      {"quantity", "4"},
                                                                      {"selling_price", "85"}})
                             .data()
                             .toObject()
                             .value(u"_id")
                             .toString();
    ASSERT_FALSE(customer.isEmpty());
    ASSERT_FALSE(item.isEmpty());

    // Both lists were shown before, so their screens are kept: the found record still opens.
    navigate(QStringLiteral("/Sales/Customers"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !visible<sales::CustomersScreen>().isEmpty(); }, kWaitMs));
    navigate(kCatalogue);
    ASSERT_TRUE(QTest::qWaitFor([] { return !visible<inventory::ItemsScreen>().isEmpty(); }, kWaitMs));
    navigate(QStringLiteral("/Home"));
    waitForPath(QStringLiteral("/Home"));
    searchAndOpen(QStringLiteral("khalid"), QStringLiteral("Khalid Rahman"));
    // The found customer is opened by id in the route.
    waitForPath(QStringLiteral("/Sales/Customers?id=") + customer);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (auto *workspace : visible<sales::CustomerWorkspace>()) {
                if (texts(workspace).contains(QStringLiteral("Khalid Rahman")))
                    return true;
            }
            return false;
        },
        kWaitMs))
        << "the customer's workspace never showed";
    // No display-name field means the details opened rather than the edit form.
    EXPECT_EQ(fieldNamed(QStringLiteral("Customer Display Name *")), nullptr) << "the edit form opened";

    // A partial code, "TW-2", must still find the item coded TW-20.
    searchAndOpen(QStringLiteral("TW-2"), QStringLiteral("Torque Wrench"));
    waitForPath(QStringLiteral("/Items/Items?id=") + item);
    inventory::ItemDetailDrawer *drawer = drawerOf(QStringLiteral("Torque Wrench"));
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(texts(drawer).join(u'|').contains(u"TW-20"));
    // No item-name field means the drawer opened rather than the edit form.
    EXPECT_EQ(fieldNamed(kName), nullptr) << "the edit form opened";
}

} // namespace
