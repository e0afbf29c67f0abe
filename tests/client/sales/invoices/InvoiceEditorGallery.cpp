// Not a test: renders the invoice editor and the item form, filled against a
// live service, in both palettes at the content size of a 1280 × 800 and an
// 800 × 600 window, for review. TAMAREL_GALLERY names the folder.
#include "OrganizationFixture.h"
#include "WatchingNavigator.h"

#include "app/routes/RoutePattern.h"
#include "inventory/items/ItemFormModel.h"
#include "inventory/items/ItemFormPage.h"
#include "inventory/items/ItemFormScreen.h"
#include "sales/invoices/editor/InvoiceEditorPage.h"
#include "sales/invoices/editor/InvoiceEditorScreen.h"
#include "shell/assets/AssetTable.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <cstdio>

using namespace tamarel;
using sales::LineField;

namespace {

// Lays a client context over the organization fixture's configuration, storage, auth, service and
// permissions, with a navigator whose visits can be read back, so screens are built as the window
// builds them.
class Gallery : public OrganizationTest {
protected:
    // Grabs the screen as it stands into a PNG in the gallery folder and prints the path; when the
    // screen holds a scroll area, it also grabs the scrolled widget whole into a file ending in
    // "-page.png".
    void shoot(QWidget &screen, const QString &name)
    {
        // Nested layouts settle over several turns of the event loop.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        // With TAMAREL_GALLERY unset, the pictures go to the working directory.
        const QString path = QDir(qEnvironmentVariable("TAMAREL_GALLERY", QStringLiteral("."))).filePath(name + ".png");
        screen.grab().save(path);
        // Printing each path lists every written file in the run's output.
        std::printf("%s\n", qPrintable(path));
        // The whole page as well, below the fold included.
        if (auto *area = screen.findChild<QScrollArea *>())
            area->widget()->grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-page.png")));
    }

    WatchingNavigator m_nav;
    // m_nav is declared before m_window, so it is built first; declaring them the other way round
    // would hand the context a navigator not yet constructed.
    app::ClientContext m_window{m_config, m_persistent, m_auth, m_service, m_permissions, m_nav};
};

TEST_F(Gallery, EditorAndItemForm)
{
    // The organization is read whole and written back with an address and a TRN added, so the PUT
    // keeps every other field the service sent.
    const QString orgPath = QStringLiteral("/api/organizations/") + m_auth.currentOrgId();
    QJsonObject organization = call("GET", orgPath).data().toObject();
    organization.insert(QStringLiteral("address"), QStringLiteral("Office 12, Al Maktoum Road, Deira, Dubai"));
    organization.insert(QStringLiteral("trn"), QStringLiteral("100111222300003"));
    call("PUT", orgPath, organization);
    // One customer and one stocked item give the editor a customer to choose and a catalogue entry
    // that the "gyp" search below can find.
    call("POST", QStringLiteral("/api/customers"),
         QJsonObject{{"customerDisplayName", "Al Noor Building Materials"},
                     {"streetAddress", "Warehouse 7, Al Quoz 3"},
                     {"city", "Dubai"},
                     {"trnNumber", "100234567800003"}});
    call("POST", QStringLiteral("/api/stocks/additem"),
         QJsonObject{{"type", "goods"},
                     {"name", "Gypsum board 12mm"},
                     {"item_code", "GB-12"},
                     {"unit", "piece"},
                     {"quantity", "300"},
                     {"selling_price", "33.33"}});

    // Each palette's style sheet is applied to the whole application before its screens are built,
    // so both sizes in a palette share it.
    for (const QString palette : {QStringLiteral("light"), QStringLiteral("dark")}) {
        qApp->setStyleSheet(
            QString::fromUtf8(assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette)).data));
        for (const QSize size : {QSize(1040, 744), QSize(560, 544)}) {
            // For example "-light-1040" or "-dark-560", so the four shots of each screen get
            // distinct names.
            const QString suffix = QStringLiteral("-%1-%2").arg(palette).arg(size.width());
            // The create route is set before the screen is built, so the screen starts on that
            // visit.
            m_nav.navigate(QStringLiteral("/Sales/Createinvoices"));
            sales::InvoiceEditorScreen editor(m_window);
            editor.resize(size);
            editor.show();
            auto &controller = editor.page()->controller();
            // Customers, catalogue and the seller's name all load on their own; choosing or
            // picking before they arrive would find nothing.
            waitUntil([&] {
                return !controller.customers().isEmpty() && !controller.catalogue().isEmpty() &&
                       !controller.from().name.isEmpty();
            });
            controller.chooseCustomer(controller.customers().first().toObject().value(u"_id").toString());
            controller.setCurrency(QStringLiteral("USD"));
            // The lookup started by the currency change is let finish before a rate is typed.
            waitUntil([&] { return !controller.rateLoading(); });
            controller.setTypedRate(QStringLiteral("3.6725"));
            auto &lines = controller.lines();
            lines.addProduct();
            // value(0) yields an empty entry when nothing matches "gyp", rather than reading past
            // the end of the list.
            controller.pickItem(0, controller.suggestions(QStringLiteral("gyp")).value(0));
            // Row 0 shows a quantity and a percentage discount, and row 1 is a zero-rated service
            // line, so the shot holds two VAT rates next to a charge line.
            lines.setProductField(0, LineField::Qty, QStringLiteral("40"));
            lines.setProductField(0, LineField::Discount, QStringLiteral("10%"));
            lines.addProduct();
            lines.setProductField(1, LineField::Desc, QStringLiteral("Site survey and measurement"));
            lines.setProductField(1, LineField::UnitPrice, QStringLiteral("120"));
            lines.setProductField(1, LineField::TaxRate, QStringLiteral("0"));
            lines.addCharge(QStringLiteral("Delivery to site"), QStringLiteral("25"));
            shoot(editor, QStringLiteral("invoice-editor") + suffix);

            m_nav.navigate(QStringLiteral("/Items/Items/New"));
            // A match holding only the path is what a new item form is given.
            app::RouteMatch match;
            match.path = QStringLiteral("/Items/Items/New");
            inventory::ItemFormScreen item(m_window, match);
            item.resize(size);
            item.show();
            auto &form = *item.page()->model();
            // Once the sales accounts have loaded, the form is taken to be ready for values.
            waitUntil([&] { return !form.salesAccounts().isEmpty(); });
            // Each pair is set by field key as typed text.
            for (const auto &[key, value] :
                 {std::pair{"name", "Copper cable 4mm"}, std::pair{"item_code", "CC-4"}, std::pair{"unit", "meter"},
                  std::pair{"selling_price", "12.50"}, std::pair{"cost_price", "8.20"}, std::pair{"quantity", "400"}})
                form.setText(QString::fromLatin1(key), QString::fromLatin1(value));
            form.setTracking(true);
            shoot(item, QStringLiteral("item-form") + suffix);
            // The same values are shot again with the type switched to service, so both kinds of
            // item appear in the gallery.
            form.setText(QStringLiteral("type"), QStringLiteral("service"));
            shoot(item, QStringLiteral("item-service") + suffix);
            // The navigator leaves the new-item route before the next size builds the editor
            // again.
            m_nav.navigate(QStringLiteral("/Items/Items"));
        }
    }
}

} // namespace
