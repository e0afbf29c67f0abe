// A new business's first invoices through the real window against the
// embedded service: the organization with its address, TRN and letterhead; a
// customer and a stock item; two invoices in a row, each starting empty with
// the seller filled from the organization; a charge line and a percentage
// discount whose VAT agrees in the editor, the register and the books; a draft
// edited and saved; a new invoice discarded; the register left without a false
// prompt; the editor scrolled over a number field; a USD invoice at a typed
// rate printed on the letterhead; and Ctrl+K finding an invoice by number.
#include "WindowJourney.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/WheelGuard.h"
#include "kit/document/TotalsPanel.h"
#include "kit/drawer/DetailDrawer.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCompleter>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

using namespace tamarel;
using namespace tamarel::e2e;

namespace {

const QString kOrganization = QStringLiteral("Gulf Horizon Trading");
const QString kCustomer = QStringLiteral("Al Noor Trading");
const QString kItem = QStringLiteral("Saffron Tin 50g");
const QColor kBanner(200, 30, 140);

class InvoiceJourney : public WindowJourney {
protected:
    void SetUp() override
    {
        // As the program does at start: a number field turns with the wheel only while focused.
        core::installWheelGuard(*qApp);
        WindowJourney::SetUp();
    }

    // The organization as its owner sets it up: name, address, TRN, and a
    // 1600 × 260 banner as the letterhead; then one customer and one stock item.
    void setUpBusiness()
    {
        signUpAndSetUp(QStringLiteral("layla"), QStringLiteral("layla@gulfhorizon.ae"), kOrganization);
        ASSERT_FALSE(HasFatalFailure());
        click(QStringLiteral("Settings"));
        chooseTab(QStringLiteral("Settings sections"), QStringLiteral("Settings"));
        type(QStringLiteral("Address"), QStringLiteral("Office 12, Al Quoz 3\nDubai, UAE"));
        type(QStringLiteral("TRN (Tax Registration Number)"), QStringLiteral("100234567890003"));
        click(QStringLiteral("Save Changes"));
        waitForToast(QStringLiteral("Organization updated"));
        ASSERT_FALSE(HasFatalFailure());

        QImage banner(1600, 260, QImage::Format_RGB32);
        banner.fill(kBanner);
        const QString bannerFile = m_files.filePath(QStringLiteral("letterhead.png"));
        ASSERT_TRUE(banner.save(bannerFile));
        answerNextFileDialog(bannerFile);
        click(QStringLiteral("↑ Upload Image"));
        click(QStringLiteral("Save Letterhead"));
        waitForToast(QStringLiteral("Letterhead saved"));
        ASSERT_FALSE(HasFatalFailure());

        navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
        click(QStringLiteral("Individual"));
        type(QStringLiteral("Customer Display Name *"), kCustomer);
        click(QStringLiteral("Save Customer"));
        waitForPath(QStringLiteral("/Sales/Customers"));
        ASSERT_FALSE(HasFatalFailure());

        navigate(QStringLiteral("/Items/Items/New"));
        type(QStringLiteral("Item Name *"), kItem);
        type(QStringLiteral("Item Code (SKU) *"), QStringLiteral("SAF-050"));
        choose(QStringLiteral("Unit *"), QStringLiteral("Piece (pcs)"));
        type(QStringLiteral("Selling Price (AED)"), QStringLiteral("367.25"));
        type(QStringLiteral("Opening Quantity"), QStringLiteral("40"));
        click(QStringLiteral("Save Item"));
        waitForPath(QStringLiteral("/Items/Items"));
    }

    // Picks the stock item for the last product line from the description's suggestions.
    void pickItem(const QString &typed)
    {
        QList<QLineEdit *> descriptions;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !(descriptions = fieldsNamed(QStringLiteral("Description"))).isEmpty(); }, kWaitMs));
        QLineEdit *description = descriptions.last();
        typeInto(description, typed);
        QAbstractItemView *popup = description->completer() ? description->completer()->popup() : nullptr;
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible() && popup->model()->rowCount() > 0; }, kWaitMs))
            << "no suggestions for " << typed.toStdString();
        const QModelIndex first = popup->model()->index(0, 0);
        ASSERT_TRUE(first.data().toString().startsWith(kItem)) << first.data().toString().toStdString();
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(first).center());
        // The pick redraws the lines: the field is found afresh.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                descriptions = fieldsNamed(QStringLiteral("Description"));
                return !descriptions.isEmpty() && descriptions.last()->text() == kItem &&
                       textShown(QStringLiteral("↗ inventory"));
            },
            kWaitMs));
    }

    QString chosenValue(const QString &name)
    {
        for (auto *select : visible<core::CustomSelect>()) {
            if (select->accessibleName() == name)
                return select->text();
        }
        return {};
    }

    // A figure of the editor's "Tax Breakdown".
    QString breakdown(const QString &label)
    {
        const QList<kit::TotalsPanel *> panels = visible<kit::TotalsPanel>();
        return panels.isEmpty() ? QString() : textBeside(label, panels.first());
    }

    QJsonArray invoices()
    {
        return serviceGet(QStringLiteral("/api/invoices")).data().toObject().value(u"invoices").toArray();
    }

    QJsonObject invoiceNumbered(const QString &number)
    {
        for (const QJsonValue &value : invoices()) {
            if (value.toObject().value(u"invoiceNumber").toString() == number)
                return value.toObject();
        }
        return {};
    }

    // "+ New Invoice"; waits for the editor.
    void newInvoice()
    {
        click(QStringLiteral("+ New Invoice"));
        waitForPath(QStringLiteral("/Sales/Createinvoices"));
    }

    // The invoice number the editor shows once the service's preview came.
    QString editorNumber()
    {
        QLineEdit *number = field(QStringLiteral("Invoice #"));
        return number ? number->text() : QString();
    }

    QTemporaryDir m_files;
};

TEST_F(InvoiceJourney, TwoInvoicesChargeDiscountDraftDiscardAndFind)
{
    setUpBusiness();
    ASSERT_FALSE(HasFatalFailure());

    // The first invoice: the seller comes from the organization, a stock item at 10% off, and a charge.
    navigate(QStringLiteral("/Sales/Invoices"));
    newInvoice();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return field(QStringLiteral("Company Name"))->text() == kOrganization; }, kWaitMs));
    EXPECT_EQ(fieldsNamed(QStringLiteral("TRN / VAT Number")).value(0)->text(), QStringLiteral("100234567890003"));
    choose(QStringLiteral("Customer"), kCustomer);
    click(QStringLiteral("+ Add Item"));
    pickItem(QStringLiteral("saffron"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(field(QStringLiteral("Unit Price"))->text(), QStringLiteral("367.25"));
    type(QStringLiteral("Qty"), QStringLiteral("2"));
    type(QStringLiteral("Discount"), QStringLiteral("10%"));
    field(QStringLiteral("Tax %"))->setFocus();
    EXPECT_EQ(chosenValue(QStringLiteral("Type")), QStringLiteral("%")) << "10% is a percentage, not AED 10";
    // 2 × 367.25 = 734.50, less 10% = 661.05, VAT 33.05 (33.0525).
    ASSERT_TRUE(QTest::qWaitFor([&] { return breakdown(QStringLiteral("Discount")) == u"− AED 73.45"; }, kWaitMs))
        << breakdown(QStringLiteral("Discount")).toStdString();
    click(QStringLiteral("Expense Items (0)"));
    click(QStringLiteral("+ Add Expense Item"));
    type(QStringLiteral("Description"), QStringLiteral("Courier to Sharjah"));
    type(QStringLiteral("Unit Price"), QStringLiteral("40"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return breakdown(QStringLiteral("Total Due")) == u"AED 736.10"; }, kWaitMs))
        << breakdown(QStringLiteral("Total Due")).toStdString();
    const QString editorVat = breakdown(QStringLiteral("VAT @ 5%"));
    EXPECT_EQ(editorVat, QStringLiteral("AED 35.05"));
    const QString first = editorNumber();
    click(QStringLiteral("Issue Invoice →"));
    waitForToast(QStringLiteral("Invoice issued"));
    waitForPath(QStringLiteral("/Sales/Invoices"));
    const QJsonObject issued = invoiceNumbered(first);
    ASSERT_FALSE(issued.isEmpty()) << first.toStdString();
    const QJsonObject totals = issued.value(u"totals").toObject();
    EXPECT_DOUBLE_EQ(totals.value(u"taxTotal").toDouble(), 35.05);
    EXPECT_DOUBLE_EQ(totals.value(u"grandTotal").toDouble(), 736.10);
    EXPECT_EQ(issued.value(u"from").toObject().value(u"name").toString(), kOrganization);
    const QJsonObject stockLine = issued.value(u"lineItems").toArray().at(0).toObject();
    EXPECT_EQ(stockLine.value(u"discountType").toString(), QStringLiteral("percentage"));
    EXPECT_DOUBLE_EQ(stockLine.value(u"discount").toVariant().toDouble(), 10.0);

    // Its Items tab tells the same VAT.
    clickRow(QStringLiteral("Invoices"), first);
    const QList<kit::DetailDrawer *> drawers = visible<kit::DetailDrawer>();
    ASSERT_FALSE(drawers.isEmpty());
    clickIn(drawers.first(), QStringLiteral("Items"));
    waitForText(QStringLiteral("Courier to Sharjah"));
    EXPECT_EQ(textBeside(QStringLiteral("Total")), QStringLiteral("AED 736.10"));
    EXPECT_EQ(textBeside(QStringLiteral("VAT (5%)")), QStringLiteral("AED 33.05"));
    EXPECT_TRUE(textShown(QStringLiteral("10% (AED 73.45)"))) << "the discount reads as a percentage";
    EXPECT_EQ(textBeside(QStringLiteral("Courier to Sharjah")), QStringLiteral("AED 42.00"));

    // The second starts empty, with the seller filled again; it is kept as a draft.
    newInvoice();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return field(QStringLiteral("Company Name"))->text() == kOrganization; }, kWaitMs));
    waitForText(QStringLiteral("No items — click “Add Item” below, then search a product or type a description."));
    EXPECT_EQ(chosenValue(QStringLiteral("Customer")), QStringLiteral("— Select customer —"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorNumber() != first && !editorNumber().isEmpty(); }, kWaitMs));
    const QString second = editorNumber();
    choose(QStringLiteral("Customer"), kCustomer);
    click(QStringLiteral("+ Add Item"));
    pickItem(QStringLiteral("SAF"));
    ASSERT_FALSE(HasFatalFailure());
    click(QStringLiteral("Save Draft"));
    waitForToast(QStringLiteral("Draft saved"));
    waitForPath(QStringLiteral("/Sales/Invoices"));

    // The draft reopens with its line; a changed quantity is saved over it.
    clickRow(QStringLiteral("Invoices"), second);
    click(QStringLiteral("✎ Edit Draft"));
    waitForPath(QStringLiteral("/Sales/Createinvoices"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field(QStringLiteral("Description"))->text() == kItem; }, kWaitMs));
    EXPECT_EQ(editorNumber(), second);
    type(QStringLiteral("Qty"), QStringLiteral("3"));
    click(QStringLiteral("Save Draft"));
    waitForToast(QStringLiteral("Draft saved"));
    waitForPath(QStringLiteral("/Sales/Invoices"));
    const QJsonObject draft = invoiceNumbered(second);
    EXPECT_EQ(draft.value(u"status").toString(), QStringLiteral("draft"));
    EXPECT_DOUBLE_EQ(draft.value(u"totals").toObject().value(u"grandTotal").toDouble(), 1156.84); // 3 × 367.25 + 5%
    EXPECT_EQ(invoices().size(), 2);

    // A new invoice thrown away never comes back.
    click(QStringLiteral("+ New Invoice"));
    click(QStringLiteral("+ Add Item"));
    type(QStringLiteral("Description"), QStringLiteral("Sample hamper"));
    click(QStringLiteral("Discard"));
    click(QStringLiteral("Discard changes"));
    waitForPath(QStringLiteral("/Sales/Invoices"));
    EXPECT_EQ(invoices().size(), 2);
    newInvoice();
    EXPECT_TRUE(fieldsNamed(QStringLiteral("Description")).isEmpty());

    // A small window: the wheel over a number field scrolls the editor and leaves the number alone.
    click(QStringLiteral("+ Add Item"));
    type(QStringLiteral("Qty"), QStringLiteral("4"));
    window().resize(800, 600);
    // The narrow editor redraws its lines stacked; the field is found after that.
    auto *editor = window().findChild<QWidget *>(QStringLiteral("invoiceEditor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->width() < 760; }, kWaitMs)) << editor->width();
    QLineEdit *qty = field(QStringLiteral("Qty"));
    ASSERT_NE(qty, nullptr);
    qty->clearFocus();
    QAbstractScrollArea *scroller = nullptr;
    for (QWidget *up = qty->parentWidget(); up && !scroller; up = up->parentWidget())
        scroller = qobject_cast<QAbstractScrollArea *>(up);
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroller->verticalScrollBar()->maximum() > 0; }, kWaitMs));
    const int before = scroller->verticalScrollBar()->value();
    turnWheel(field(QStringLiteral("Qty")));
    EXPECT_EQ(field(QStringLiteral("Qty"))->text(), QStringLiteral("4"));
    EXPECT_GT(scroller->verticalScrollBar()->value(), before) << "the editor did not scroll";
    window().resize(1280, 800);
    click(QStringLiteral("Discard"));
    click(QStringLiteral("Discard changes"));
    waitForPath(QStringLiteral("/Sales/Invoices"));

    // The register is left without a false prompt, even after a search.
    type(QStringLiteral("Search invoice # or customer…"), QStringLiteral("noor"));
    click(QStringLiteral("Home"));
    waitForPath(QStringLiteral("/Home"));
    EXPECT_EQ(buttonNamed(QStringLiteral("Discard changes")), nullptr);

    // Ctrl+K finds the first invoice by its number and opens it.
    searchAndOpen(first, first);
    waitForPath(QStringLiteral("/Sales/Invoices/") + issued.value(u"_id").toString() + QStringLiteral("/print"));
}

// Where the banner's colour is on a rendered page: the drawn letterhead.
QRect bannerArea(const QImage &page)
{
    QRect area;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (std::abs(pixel.red() - kBanner.red()) < 12 && std::abs(pixel.green() - kBanner.green()) < 12 &&
                std::abs(pixel.blue() - kBanner.blue()) < 12)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

TEST_F(InvoiceJourney, UsdInvoiceAtATypedRatePrintsOnTheLetterhead)
{
    setUpBusiness();
    ASSERT_FALSE(HasFatalFailure());

    // The catalogue's AED price comes over at the rate; every amount is in USD.
    navigate(QStringLiteral("/Sales/Invoices"));
    newInvoice();
    choose(QStringLiteral("Customer"), kCustomer);
    choose(QStringLiteral("Currency"), QStringLiteral("USD — US Dollar"));
    type(QStringLiteral("Exchange Rate"), QStringLiteral("3.6725"));
    click(QStringLiteral("+ Add Item"));
    pickItem(QStringLiteral("saffron"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(field(QStringLiteral("Unit Price"))->text(), QStringLiteral("100"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return breakdown(QStringLiteral("Total Due")) == u"USD 105.00"; }, kWaitMs))
        << breakdown(QStringLiteral("Total Due")).toStdString();
    EXPECT_EQ(breakdown(QStringLiteral("VAT @ 5%")), QStringLiteral("USD 5.00"));
    EXPECT_TRUE(textShown(QStringLiteral("1 USD = 3.6725 AED · books in AED (AED 385.61)")));
    const QString number = editorNumber();
    click(QStringLiteral("Issue Invoice →"));
    waitForToast(QStringLiteral("Invoice issued"));
    waitForPath(QStringLiteral("/Sales/Invoices"));
    const QJsonObject issued = invoiceNumbered(number);
    ASSERT_FALSE(issued.isEmpty()) << number.toStdString();
    EXPECT_EQ(issued.value(u"currency").toString(), QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(issued.value(u"exchangeRate").toDouble(), 3.6725);
    EXPECT_DOUBLE_EQ(issued.value(u"totals").toObject().value(u"taxTotal").toDouble(), 5.0);

    // Printed from the register: the banner across the page at its own proportions,
    // the rate, and the VAT in the currency of the books.
    clickRow(QStringLiteral("Invoices"), number);
    click(QStringLiteral("🖨 Preview & Print"));
    QPdfDocument *pdf = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QPdfDocument *document : window().findChildren<QPdfDocument *>()) {
                if (document->status() == QPdfDocument::Status::Ready && document->pageCount() > 0)
                    pdf = document;
            }
            return pdf != nullptr;
        },
        kWaitMs))
        << "no invoice PDF at " << path().toStdString();
    const QSizeF pagePoints = pdf->pagePointSize(0);
    const QSize pixels(1600, qRound(1600 * pagePoints.height() / pagePoints.width()));
    const QRect banner = bannerArea(pdf->render(0, pixels));
    ASSERT_FALSE(banner.isEmpty()) << "no letterhead on the page";
    EXPECT_NEAR(banner.width(), pixels.width(), 2);
    EXPECT_NEAR(banner.height(), banner.width() * 260.0 / 1600.0, 2.0) << banner.width() << " x " << banner.height();
    const QString text = pdf->getAllText(0).text();
    EXPECT_TRUE(text.contains(QStringLiteral("1 USD = 3.6725 AED"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total VAT (AED)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("18.36"))) << text.toStdString(); // 5.00 USD at 3.6725
}

} // namespace
