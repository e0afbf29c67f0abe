// Every field of the business forms hears text written through the accessibility
// bus as it hears typing: for each form, a field is written over the bus in one
// opening and typed into in another, and the form's model must hold the same.
#include "AccessibilityBus.h"
#include "OrganizationFixture.h"

#include "core/controls/SearchSelect.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "identity/settings/OrganizationSettingsModel.h"
#include "identity/settings/OrganizationSettingsScreen.h"
#include "identity/settings/SettingsTabModel.h"
#include "inventory/items/ItemFormModel.h"
#include "inventory/items/ItemFormPage.h"
#include "sales/customers/CustomerFormModel.h"
#include "sales/customers/CustomerFormPage.h"
#include "sales/invoices/editor/InvoiceEditorController.h"
#include "sales/invoices/editor/InvoiceEditorPage.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

using namespace tamarel;

// Declared ahead so FormField's open callback can take the fixture by reference before the fixture
// is defined.
class AssistiveForms;

// One field of one form: how the form opens, and what its model then holds for the field.
struct FormField {
    // Suffix of the test name from the instantiation's name generator, and what PrintTo shows, so
    // each row needs its own identifier-safe value.
    const char *name;
    // Accessible name of the line edit: field() searches for it and the bus writes to it, so it
    // must match the label exactly, trailing " *" included.
    QString field;
    QString text; // what typing leaves in the model too
    // Builds and shows a new form through one of the fixture's opening methods; each test calls it
    // twice, once for typing and once for the bus.
    std::function<std::unique_ptr<QWidget>(AssistiveForms &)> open;
    // Reads the value from the form's model, not the widget, so the test checks what the model
    // received.
    std::function<QString(QWidget &)> read;
};

// Lets GoogleTest print a failing parameter by its row name instead of the struct's bytes.
void PrintTo(const FormField &field, std::ostream *out)
{
    *out << field.name;
}

// Organization fixture with a bus connection; its public methods open each form in the state that
// the field rows need.
class AssistiveForms : public OrganizationTest {
public:
    // Opens the current organization's settings screen, waits for its model to finish loading,
    // then switches to the settings tab that holds the general fields.
    std::unique_ptr<QWidget> settings()
    {
        auto screen = std::make_unique<identity::OrganizationSettingsScreen>(
            context(), QStringLiteral("/organizations/%1/settings").arg(m_auth.currentOrgId()));
        auto *shown = screen.get();
        show(*screen);
        // EXPECT because fatal assertions need a void function; on a timeout the failure is
        // recorded and the screen is still returned.
        EXPECT_TRUE(waitUntil([&] { return !shown->model().loading(); }));
        shown->model().setCurrentTab(QStringLiteral("settings"));
        return screen;
    }

    std::unique_ptr<QWidget> itemForm()
    {
        // Empty record id, unlike the stored-item test below, which passes the id of a stored
        // item.
        auto page = std::make_unique<inventory::ItemFormPage>(context(), QString());
        show(*page);
        return page;
    }

    std::unique_ptr<QWidget> customerContacts()
    {
        auto page = std::make_unique<sales::CustomerFormPage>(context(), QString());
        show(*page);
        // Adding a contact creates the Name and Email fields the contact rows use, and the entry
        // that firstContact reads.
        page->model()->addContact();
        return page;
    }

    std::unique_ptr<QWidget> invoiceEditor()
    {
        auto page = std::make_unique<sales::InvoiceEditorPage>(context());
        auto &controller = page->controller();
        show(*page);
        // A non-empty from() name marks the controller as loaded; the product-line check below
        // means something only after that.
        EXPECT_TRUE(waitUntil([&] { return !controller.from().name.isEmpty(); }));
        // Adds a product line only when none came with the editor, so the Description and Qty
        // fields exist either way.
        if (controller.lines().products().isEmpty())
            controller.lines().addProduct();
        return page;
    }

protected:
    void SetUp() override
    {
        OrganizationTest::SetUp();
        // Without the bus every row would fail at its write, so the test stops here with one clear
        // reason.
        ASSERT_TRUE(m_bus.connected()) << "no accessibility bus (run inside tests/support/with-accessibility-bus.sh)";
    }

    static void show(QWidget &screen)
    {
        // Every form opens at one size and is waited on until exposed, so its fields are laid out
        // and shown before they are searched or written.
        screen.resize(1100, 800);
        screen.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // The editable field named `name`, once the form shows it.
    static QLineEdit *field(QWidget &screen, const QString &name)
    {
        // Polls the event loop until an editable line edit with this accessible name exists.
        // Read-only edits with the same name are passed over, and when several match, the last in
        // findChildren order is kept. Returns nullptr if none appears within waitUntil's limit.
        QLineEdit *found = nullptr;
        waitUntil([&] {
            for (QLineEdit *edit : screen.findChildren<QLineEdit *>()) {
                if (edit->accessibleName() == name && !edit->isReadOnly())
                    found = edit;
            }
            return found != nullptr;
        });
        return found;
    }

    // Bus connection used to write into fields and press buttons by their accessible names.
    AccessibilityBus m_bus;
};

class AssistiveFormFields : public AssistiveForms, public testing::WithParamInterface<FormField> {};

TEST_P(AssistiveFormFields, TextWrittenOverTheBusCountsAsTypedText)
{
    const FormField &row = GetParam();

    auto typedInto = row.open(*this);
    QLineEdit *edit = field(*typedInto, row.field);
    ASSERT_NE(edit, nullptr) << "no field " << row.field.toStdString();
    // Focus and select-all make keyClicks replace any text the form already put in the field
    // instead of appending to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, row.text);
    // The typed result is the reference for the bus half, so any shaping the model gives typed
    // text must also happen to written text.
    const QString typed = row.read(*typedInto);
    EXPECT_EQ(typed, row.text) << "typed";
    // Unsaved-changes state after real typing; the bus half must end in this same state, whichever
    // it is.
    const bool typedMarksChanged = core::unsavedChanges().dirty();
    // One form on the desktop at a time: the bus finds a field by its name.
    typedInto.reset();

    const auto writtenInto = row.open(*this);
    // The bus finds the field by name, so the test waits for the field to exist before writing.
    ASSERT_NE(field(*writtenInto, row.field), nullptr);
    ASSERT_TRUE(m_bus.write(row.field, row.text)) << row.field.toStdString();
    // Compared with the typed value rather than row.text, which the typing half has already
    // checked.
    EXPECT_TRUE(waitUntil([&] { return row.read(*writtenInto) == typed; }))
        << "written over the bus: \"" << row.read(*writtenInto).toStdString() << '"';
    // Leaving the form asks about the written text as it asks about typed text.
    EXPECT_EQ(core::unsavedChanges().dirty(), typedMarksChanged);
}

// Unchecked static_cast: each read lambda must be paired with the open callback that builds this
// screen type.
template <class Screen> Screen &as(QWidget &widget)
{
    return static_cast<Screen &>(widget);
}

// The pointer to member picks one string of the General block, so one helper serves several rows;
// &General::trn, for instance, returns the TRN.
QString general(QWidget &screen, QString identity::SettingsTabModel::General::*field)
{
    return as<identity::OrganizationSettingsScreen>(screen).settingsTab().general().*field;
}

QString itemText(QWidget &screen, const QString &key)
{
    return as<inventory::ItemFormPage>(screen).model()->text(key);
}

// Returns a static empty line while the editor has none, so an early read yields an empty string
// instead of indexing an empty list; the static outlives the returned reference.
const sales::ProductLine &firstLine(QWidget &screen)
{
    static const sales::ProductLine none;
    const auto &products = as<sales::InvoiceEditorPage>(screen).controller().lines().products();
    return products.isEmpty() ? none : products.first();
}

// Same pattern as firstLine, for the customer's contacts.
const sales::ContactPerson &firstContact(QWidget &screen)
{
    static const sales::ContactPerson none;
    const auto &contacts = as<sales::CustomerFormPage>(screen).model()->contacts();
    return contacts.isEmpty() ? none : contacts.first();
}

// Adapters from the fixture's opening methods to the signature of FormField::open, shared by all
// rows of one form.
const auto settingsTab = [](AssistiveForms &test) { return test.settings(); };
const auto itemForm = [](AssistiveForms &test) { return test.itemForm(); };
const auto customerForm = [](AssistiveForms &test) { return test.customerContacts(); };
const auto invoiceEditor = [](AssistiveForms &test) { return test.invoiceEditor(); };

// One test per row, named by the last argument after the row, e.g.
// Forms/AssistiveFormFields.TextWrittenOverTheBusCountsAsTypedText/ItemCode.
INSTANTIATE_TEST_SUITE_P(
    Forms, AssistiveFormFields,
    testing::Values(
        FormField{"SettingsName", "Organization Name", "Al Noor Trading LLC", settingsTab,
                  [](QWidget &s) { return general(s, &identity::SettingsTabModel::General::name); }},
        FormField{"SettingsDescription", "Description", "Building materials", settingsTab,
                  [](QWidget &s) { return general(s, &identity::SettingsTabModel::General::description); }},
        FormField{"SettingsTrn", "TRN (Tax Registration Number)", "100234567800003", settingsTab,
                  [](QWidget &s) { return general(s, &identity::SettingsTabModel::General::trn); }},
        FormField{"SettingsTarget", "Yearly Sales Target", "250000", settingsTab,
                  [](QWidget &s) { return as<identity::OrganizationSettingsScreen>(s).settingsTab().salesTarget(); }},
        FormField{"ItemName", "Item Name *", "Gypsum board 12mm", itemForm,
                  [](QWidget &s) { return itemText(s, QStringLiteral("name")); }},
        FormField{"ItemCode", "Item Code (SKU) *", "GB-12", itemForm,
                  [](QWidget &s) { return itemText(s, QStringLiteral("item_code")); }},
        FormField{"ItemPrice", "Selling Price (AED)", "33.50", itemForm,
                  [](QWidget &s) { return itemText(s, QStringLiteral("selling_price")); }},
        FormField{"ContactName", "Name", "Huda Saleh", customerForm, [](QWidget &s) { return firstContact(s).name; }},
        FormField{"ContactEmail", "Email", "huda@alnoor.ae", customerForm,
                  [](QWidget &s) { return firstContact(s).email; }},
        FormField{"LineDescription", "Description", "Site survey", invoiceEditor,
                  [](QWidget &s) { return firstLine(s).desc; }},
        FormField{"LineQuantity", "Qty", "12", invoiceEditor, [](QWidget &s) { return firstLine(s).qty; }},
        FormField{"BillToTrn", "TRN / VAT Number", "100987654300003", invoiceEditor,
                  [](QWidget &s) { return as<sales::InvoiceEditorPage>(s).controller().billTo().trn; }}),
    [](const testing::TestParamInfo<FormField> &each) { return std::string(each.param.name); });

// What reaches the service is what was written: the general settings saved from
// fields filled over the bus.
TEST_F(AssistiveForms, GeneralSettingsWrittenOverTheBusAreSaved)
{
    const auto screen = settings();
    // Only name and TRN are written; base currency is left alone and is checked below to stay as
    // loaded.
    ASSERT_TRUE(m_bus.write(QStringLiteral("Organization Name"), QStringLiteral("Al Noor Trading LLC")));
    ASSERT_TRUE(m_bus.write(QStringLiteral("TRN (Tax Registration Number)"), QStringLiteral("100234567800003")));
    ASSERT_TRUE(m_bus.press(QStringLiteral("Save Changes")));
    // The toast shows the save went through; on a timeout the current toasts are printed.
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("Organization updated")); }))
        << toasts().join(u'|').toStdString();

    // Reads the record back from the service, not the screen, so the checks cover what was
    // actually sent.
    const QJsonObject stored =
        call("GET", QStringLiteral("/api/organizations/") + m_auth.currentOrgId()).data().toObject();
    EXPECT_EQ(stored.value(u"name").toString(), QStringLiteral("Al Noor Trading LLC"));
    EXPECT_EQ(stored.value(u"trn").toString(), QStringLiteral("100234567800003"));
    EXPECT_EQ(stored.value(u"baseCurrency").toString(), QStringLiteral("AED"));
}

// The base currency is a picker found by its label and searched from the
// keyboard; what is stored is the code, as before.
TEST_F(AssistiveForms, TheBaseCurrencyIsSearchedAndChosenByKeyboardAndSavedAsItsCode)
{
    const auto screen = settings();
    core::SearchSelect *currency = nullptr;
    // The picker is found by accessible name like the line edits; the last match wins.
    for (auto *picker : screen->findChildren<core::SearchSelect *>()) {
        if (picker->accessibleName() == QStringLiteral("Base Currency"))
            currency = picker;
    }
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->value(), QStringLiteral("AED"));
    // value() holds the bare code while text() shows the code with its name.
    EXPECT_EQ(currency->text(), QStringLiteral("AED — United Arab Emirates Dirham"));

    currency->setFocus();
    // Space on the focused picker opens its list; isOpen is checked before typing into the search
    // box.
    QTest::keyClick(currency, Qt::Key_Space);
    ASSERT_TRUE(currency->isOpen());
    QTest::keyClicks(currency->searchBox(), QStringLiteral("saudi"));
    // Return picks the match for the search, so value() becomes the code SAR and that code is what
    // gets saved.
    QTest::keyClick(currency->searchBox(), Qt::Key_Return);
    EXPECT_EQ(currency->value(), QStringLiteral("SAR"));
    ASSERT_TRUE(m_bus.press(QStringLiteral("Save Changes")));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("Organization updated")); }))
        << toasts().join(u'|').toStdString();
    const QJsonObject stored =
        call("GET", QStringLiteral("/api/organizations/") + m_auth.currentOrgId()).data().toObject();
    EXPECT_EQ(stored.value(u"baseCurrency").toString(), QStringLiteral("SAR"));
}

// Filling a form from a stored record is not typing: an item opened for editing,
// whose code field is filled again once its group's prefix is known, has no
// unsaved changes.
TEST_F(AssistiveForms, AStoredItemIsFilledInNotTypedIn)
{
    // A group with a prefix, so the stored item's code has a prefix part for the form to split
    // off.
    const auto group = call("POST", QStringLiteral("/api/item-groups"), {{"name", "Cables"}, {"prefix", "CBL"}});
    ASSERT_TRUE(group.ok()) << group.errorText({}).toStdString();
    const auto created = call("POST", QStringLiteral("/api/stocks/additem"),
                              {{"type", "goods"},
                               {"name", "Copper Cable 4mm"},
                               {"item_code", "CBL-7"},
                               {"category", group.data().toObject().value(u"_id")},
                               {"unit", "meter"},
                               {"selling_price", 12.5}});
    ASSERT_TRUE(created.ok()) << created.errorText({}).toStdString();
    const QString id = created.data().toObject().value(u"_id").toString();
    ASSERT_FALSE(id.isEmpty());

    // Opened with the stored id, so the form fills in from the record instead of starting blank.
    inventory::ItemFormPage page(context(), id);
    show(page);
    inventory::ItemFormModel &form = *page.model();
    // Waits for both fills: name from the record, prefix from the group, and the code field
    // showing only the part after the prefix, so CBL-7 shows as 7.
    ASSERT_TRUE(waitUntil([&] {
        return form.text(QStringLiteral("name")) == QStringLiteral("Copper Cable 4mm") &&
               form.prefix() == QStringLiteral("CBL") &&
               field(page, QStringLiteral("Item Code (SKU) *"))->text() == u'7';
    }));
    // Neither fill marks the form as changed.
    EXPECT_FALSE(core::unsavedChanges().dirty());
    // The model still holds the full code although the field shows only its tail.
    EXPECT_EQ(form.text(QStringLiteral("item_code")), QStringLiteral("CBL-7"));
}

} // namespace
