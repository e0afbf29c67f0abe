// The item form as the window shows it: a new item starts empty whatever was
// saved before, an edit loads the stored record, and the lists offer only
// accounts of their kind.
#include "sales/OrganizationFixture.h"
#include "sales/invoices/WatchingNavigator.h"

#include "app/routes/RoutePattern.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "inventory/items/ItemFormModel.h"
#include "inventory/items/ItemFormPage.h"
#include "inventory/items/ItemFormScreen.h"
#include "inventory/items/ItemListLoader.h"
#include "kit/widgets/Page.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace tamarel;
using inventory::ItemFormModel;

namespace {

// Fixture over OrganizationTest that owns a watching navigator and a client context built from the
// fixture's config, stores, auth, service and permissions, so every screen opened here routes
// through m_nav.
class ItemFormVisitTest : public OrganizationTest {
protected:
    // Opens the form screen as the router would: it navigates first, then builds a route match
    // holding the path and, only when an id is passed, an "id" parameter; an empty id gives a
    // new-item screen.
    std::unique_ptr<inventory::ItemFormScreen> open(const QString &path, const QString &id = {})
    {
        m_nav.navigate(path);
        app::RouteMatch match;
        match.path = path;
        if (!id.isEmpty())
            match.params.insert(QStringLiteral("id"), id);
        return std::make_unique<inventory::ItemFormScreen>(m_window, match);
    }

    // Reads back what the service stored by running a list loader and waiting for its callback,
    // whatever success flag it reports; a timeout records a failure but still returns whatever the
    // loader holds.
    QJsonArray items()
    {
        inventory::ItemListLoader loader(m_service);
        bool done = false;
        loader.load([&](bool) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return loader.items();
    }

    // Takes names and values in turn; a trailing name with no value is dropped because the loop
    // needs i + 1 in range, so {"name", "Cable", "unit"} sets only the name.
    static void fill(ItemFormModel &form, const QStringList &pairs)
    {
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            form.setText(pairs[i], pairs[i + 1]);
    }

    WatchingNavigator m_nav;
    // Declared after m_nav because members are built in declaration order, so the navigator exists
    // before the context is given it.
    app::ClientContext m_window{m_config, m_persistent, m_auth, m_service, m_permissions, m_nav};
};

// One screen saves two records in turn, and before each save checks that nothing from the earlier
// save is left in the model or the widgets; then it reopens the first record by id.
TEST_F(ItemFormVisitTest, NewItemAfterASavedOneStartsEmptyAndAnEditLoadsTheStoredOne)
{
    // Flat name/value lists for fill(); the second record is a service and has no prices or
    // quantity.
    const QList<QStringList> records{{"name", "Copper Cable 4mm", "item_code", "CC-4", "unit", "meter", "selling_price",
                                      "12.5", "quantity", "40", "sales_description", "Per metre, cut to length",
                                      "cost_price", "8"},
                                     {"name", "Installation", "item_code", "SV-1", "unit", "hour", "type", "service"}};
    auto screen = open(QStringLiteral("/Items/Items/New"));
    for (const QStringList &record : records) {
        // Fetched again on each pass because leaving for the list drops the page (checked below)
        // and coming back to New gives a fresh one.
        inventory::ItemFormPage *page = screen->page();
        ASSERT_NE(page, nullptr);
        ItemFormModel &form = *page->model();
        for (const char *key : {"name", "item_code", "unit", "selling_price", "quantity", "sales_description",
                                "cost_price", "sales_account", "cost_account"})
            EXPECT_TRUE(form.text(QString::fromLatin1(key)).isEmpty())
                << key << " carried over: " << form.text(QString::fromLatin1(key)).toStdString();
        // Checks the widgets as well as the model, since a field could show old text even when the
        // model is empty.
        for (QLineEdit *field : page->findChildren<QLineEdit *>())
            EXPECT_TRUE(field->text().isEmpty()) << field->accessibleName().toStdString();
        fill(form, record);
        form.save();
        // Saving is asynchronous, so the toast is only checked once saving has finished.
        ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
        EXPECT_EQ(lastToast(), QStringLiteral("Item created successfully!"));
        m_nav.navigate(QStringLiteral("/Items/Items"));
        EXPECT_EQ(screen->page(), nullptr);
        // After a successful save and leaving the form, the unsaved-changes guard must not still
        // hold the form as dirty.
        EXPECT_FALSE(core::unsavedChanges().dirty());
        m_nav.navigate(QStringLiteral("/Items/Items/New"));
    }
    const QJsonArray stored = items();
    ASSERT_EQ(stored.size(), 2);

    // The copper cable is found by its code rather than its position in the list.
    QString copperId;
    for (const QJsonValue &item : stored) {
        if (item.toObject().value(u"item_code").toString() == u"CC-4")
            copperId = item.toObject().value(u"_id").toString();
    }
    // The id goes both into the path and into the route parameter, as a matched edit route would
    // carry it.
    auto edit = open(QStringLiteral("/Items/Items/Edit/") + copperId, copperId);
    ItemFormModel &form = *edit->page()->model();
    // The stored record loads asynchronously, so the name is awaited before the other fields are
    // compared.
    ASSERT_TRUE(waitUntil([&] { return form.text("name") == "Copper Cable 4mm"; }));
    EXPECT_EQ(form.text("selling_price"), "12.5");
    EXPECT_EQ(form.text("quantity"), "40");
}

TEST_F(ItemFormVisitTest, AccountListsOfferOnlyAccountsOfTheirKind)
{
    auto screen = open(QStringLiteral("/Items/Items/New"));
    ItemFormModel &form = *screen->page()->model();
    // The account lists fill asynchronously; the sales list being non-empty marks the end of
    // loading.
    ASSERT_TRUE(waitUntil([&] { return !form.salesAccounts().isEmpty(); }));
    // Options are value/label pairs; only the labels are compared.
    const auto labels = [](const ItemFormModel::Options &options) {
        QStringList out;
        for (const auto &[value, label] : options)
            out << label;
        return out;
    };
    // The sales list must be exactly these three, in this order.
    EXPECT_EQ(labels(form.salesAccounts()),
              (QStringList{"[4000] Sales Revenue", "[4100] Shipping & Other Charges", "[4200] Exchange Gain/Loss"}));
    EXPECT_TRUE(labels(form.costAccounts()).contains("[5000] Cost of Goods Sold"));
    // A revenue account and a cash account must both stay out of the cost list.
    EXPECT_FALSE(labels(form.costAccounts()).contains("[4000] Sales Revenue"));
    EXPECT_FALSE(labels(form.costAccounts()).contains("[1000] Cash in Hand"));
    EXPECT_EQ(labels(form.inventoryAccounts()), QStringList{"[1200] Inventory"});
}

TEST_F(ItemFormVisitTest, ServiceShowsNoStockAndTypeCardsKeepTheirWords)
{
    auto screen = open(QStringLiteral("/Items/Items/New"));
    // The screen is sized and shown so that layout runs and isVisible() reflects the cards' real
    // state.
    screen->resize(560, 520);
    screen->show();
    inventory::ItemFormPage *page = screen->page();
    ItemFormModel &form = *page->model();
    // Finds a card by the text of its title label.
    const auto section = [page](const QString &title) -> QWidget * {
        for (auto *card : page->findChildren<kit::Card *>()) {
            if (card->title()->text() == title)
                return card;
        }
        return nullptr;
    };
    QPushButton *goods = nullptr;
    QPushButton *service = nullptr;
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->accessibleName() == u"Physical Goods")
            goods = button;
        if (button->accessibleName() == u"Service")
            service = button;
    }
    ASSERT_TRUE(goods && service);
    // The goods card's second line is its first label whose text is not the card's own title.
    const auto goodsLine = [goods] {
        for (QLabel *label : goods->findChildren<QLabel *>()) {
            if (label->text() != u"Physical Goods")
                return label->text();
        }
        return QString();
    };
    EXPECT_EQ(goodsLine(), QStringLiteral("Tangible product"));
    // Turning on tracking adds the "stock tracked" part to the goods card's line.
    form.setTracking(true);
    EXPECT_EQ(goodsLine(), QStringLiteral("Tangible product · stock tracked"));

    // Switches service, goods, service; events are processed after each click so layouts update,
    // and neither card may end up shorter than its layout's minimum height. The loop ends on
    // service.
    for (QPushButton *card : {service, goods, service}) {
        card->click();
        QCoreApplication::processEvents();
        for (QPushButton *each : {goods, service})
            EXPECT_GE(each->height(), each->layout()->minimumSize().height()) << "clipped after a switch";
    }
    EXPECT_TRUE(form.isService());
    // With service chosen, the stock and physical cards are hidden.
    EXPECT_FALSE(section(QStringLiteral("Stock"))->isVisible());
    EXPECT_FALSE(section(QStringLiteral("Physical"))->isVisible());
    goods->click();
    EXPECT_TRUE(section(QStringLiteral("Stock"))->isVisible());
    // Counts the line edits whose accessible name starts with "Opening"; goods must offer exactly
    // one.
    int openingFields = 0;
    for (QLineEdit *field : page->findChildren<QLineEdit *>())
        openingFields += field->accessibleName().startsWith(u"Opening") ? 1 : 0;
    EXPECT_EQ(openingFields, 1) << "one opening quantity";
}

} // namespace
