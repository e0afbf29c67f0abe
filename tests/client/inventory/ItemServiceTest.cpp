// Item loader and form against a live service.

#include "sales/OrganizationFixture.h"

#include "core/guard/UnsavedChangesGuard.h"
#include "inventory/items/ItemAvailability.h"
#include "inventory/items/ItemFormModel.h"
#include "inventory/items/ItemListLoader.h"

using namespace tamarel;
using inventory::ItemFormModel;

namespace {

using ItemServiceTest = OrganizationTest;

// Saving an empty form shows the name error first, marks three fields, and focuses "name" only
// after 50 ms of scheduled time; the same form then tests how group prefixes fill the code.
TEST_F(ItemServiceTest, FormChecksNameCodeAndUnitInOrderAndFocusesTheFirst)
{
    // The fixture's schedule runs delayed work only when the test advances m_time.
    ItemFormModel form(context(), {}, m_time.schedule());
    QStringList focused;
    QObject::connect(&form, &ItemFormModel::focusField, [&](const QString &field) { focused << field; });
    form.save();
    EXPECT_EQ(lastToast(), "Item name is required");
    EXPECT_EQ(form.shownErrors().size(), 3);
    // Focus waits for the schedule, so nothing is focused straight after save().
    EXPECT_TRUE(focused.isEmpty());
    m_time.advance(50);
    EXPECT_EQ(focused, QStringList{"name"});
    form.setText("name", "Cable");
    EXPECT_FALSE(form.shownErrors().contains("name")) << "editing a field clears its error";

    form.setGroups({QJsonObject{{"_id", "g1"}, {"name", "Electrical"}, {"prefix", "EL"}},
                    QJsonObject{{"_id", "g2"}, {"name", "Furniture"}, {"prefix", "FUR"}}});
    // Choosing a group fills the code with its prefix and a dash; choosing another replaces a code
    // that is still only a prefix.
    form.chooseGroup("g1");
    EXPECT_EQ(form.text("item_code"), "EL-");
    form.chooseGroup("g2");
    EXPECT_EQ(form.text("item_code"), "FUR-");
    // With nothing after the prefix, the first error asks for the rest of the code.
    EXPECT_EQ(form.errors().value(0).message, "Enter a code after the \"FUR-\" prefix");
    form.setCodeSuffix("100");
    EXPECT_EQ(form.text("item_code"), "FUR-100");
    // Once a suffix is typed, a new group no longer rewrites the code, as prefixTakesOver()
    // requires.
    form.chooseGroup("g1");
    EXPECT_EQ(form.text("item_code"), "FUR-100") << "a typed code stays";
}

// Creates an item with quantity "0", then reads it back through the loader and an edit form.
TEST_F(ItemServiceTest, CreatedItemLoadsAndAnEmptyQuantityGoesBackEmpty)
{
    ItemFormModel form(context(), {}, m_time.schedule());
    form.setText("name", "Copper Cable 4mm");
    form.setText("item_code", "CC-4");
    form.setText("unit", "meter");
    form.setText("selling_price", "12.5");
    form.setText("quantity", "0");
    form.save();
    ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
    EXPECT_EQ(lastToast(), "Item created successfully!");
    EXPECT_FALSE(core::unsavedChanges().dirty());
    // The return to the list happens only after kReturnDelayMs of scheduled time.
    m_time.advance(ItemFormModel::kReturnDelayMs);
    EXPECT_EQ(m_navigator.visits, QStringList{"/Items/Items"});

    inventory::ItemListLoader loader(m_service);
    bool loaded = false;
    loader.load([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ASSERT_EQ(loader.items().size(), 1);
    const QString id = loader.items().first().toObject().value("_id").toString();

    ItemFormModel edit(context(), id, m_time.schedule());
    edit.open();
    ASSERT_TRUE(waitUntil([&] { return edit.text("name") == "Copper Cable 4mm"; }));
    EXPECT_TRUE(edit.sales());
    EXPECT_FALSE(edit.tracking());
    // A zero quantity comes back as an empty string, not as 0.
    EXPECT_EQ(edit.record().value("quantity"), QJsonValue(QString()));
    // The dimension unit falls back to "cm" when none was saved.
    EXPECT_EQ(edit.text("dimension_unit"), "cm");

    // Starts at -1 so that values the callback did not fill in cannot pass for 0.
    inventory::ItemAvailability availability{-1, -1, -1, -1};
    bool answered = false;
    inventory::loadAvailability(m_service, id, &loader, [&](const inventory::ItemAvailability &a) {
        availability = a;
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_EQ(availability.requested, 0);
    EXPECT_EQ(availability.committed, 0);
}

TEST_F(ItemServiceTest, LoaderFailureKeepsTheMessageAndTellsTheUser)
{
    // An organization the signed-in user does not belong to makes the list request fail.
    m_auth.setActiveOrg(QJsonObject{{"_id", "not-a-member-here"}, {"name", "Elsewhere"}});
    inventory::ItemListLoader loader(m_service);
    bool finished = false, ok = true;
    loader.load([&](bool result) {
        ok = result;
        finished = true;
    });
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(loader.loading());
    EXPECT_FALSE(loader.error().isEmpty());
    // The loader keeps the failure text and the same text is what the user is shown.
    EXPECT_EQ(lastToast(), loader.error());
}

} // namespace
