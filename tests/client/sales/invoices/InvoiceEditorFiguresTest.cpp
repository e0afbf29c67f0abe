// One VAT figure everywhere: what the editor shows while typing is what the
// service stores, to the fils, in the document's own currency.
#include "OrganizationFixture.h"

#include "sales/invoices/editor/InvoiceEditorController.h"
#include "sales/invoices/editor/InvoiceEditorLoader.h"

#include <QSignalSpy>

using namespace tamarel;
using sales::InvoiceEditorController;
using sales::LineField;

namespace {

// Fixture for checking the invoice editor's on-screen figures against what the service stores
// after issuing; each test builds its own editor through openEditor.
class InvoiceFiguresTest : public OrganizationTest {
protected:
    std::unique_ptr<InvoiceEditorController> openEditor()
    {
        // Organization and base currency are set before start(), and the wait for rateLoading to
        // clear keeps a test from typing lines while the exchange-rate lookup is still running.
        auto editor = std::make_unique<InvoiceEditorController>(m_loader, QJsonObject{});
        editor->setOrganization(m_auth.currentOrgId());
        editor->setBaseCurrency(QStringLiteral("AED"));
        editor->start();
        EXPECT_TRUE(waitUntil([&] { return !editor->rateLoading(); }));
        return editor;
    }

    QJsonObject issue(InvoiceEditorController &editor)
    {
        // The spy is attached before issue() so that the finished signal cannot be missed; exactly
        // one emission is expected, and on failure the last toast text explains why.
        QSignalSpy finished(&editor, &InvoiceEditorController::finished);
        editor.issue();
        EXPECT_TRUE(waitUntil([&] { return !editor.busy(); }));
        EXPECT_EQ(finished.count(), 1) << lastToast().toStdString();
        const QJsonArray stored =
            call("GET", QStringLiteral("/api/invoices")).data().toObject().value(u"invoices").toArray();
        // The first listed invoice is returned, or an empty object when the list is empty, so a
        // failed issue shows up as mismatched figures rather than a crash.
        return stored.isEmpty() ? QJsonObject{} : stored.first().toObject();
    }

    // The service sends amounts as JSON numbers, so they pass through toFils before being compared
    // with the editor's integer fils.
    static money::Fils fils(const QJsonValue &amount) { return money::toFils(amount.toDouble()); }

    // Every figure of the editor against the stored invoice: totals and VAT by rate.
    static void expectSameFigures(const InvoiceEditorController &editor, const QJsonObject &stored)
    {
        const money::DocumentFigures &f = editor.lines().figures();
        const QJsonObject totals = stored.value(u"totals").toObject();
        EXPECT_EQ(f.gross, fils(totals.value(u"subtotal")));
        EXPECT_EQ(f.discount, fils(totals.value(u"discountTotal")));
        EXPECT_EQ(f.tax, fils(totals.value(u"taxTotal")));
        EXPECT_EQ(f.total, fils(totals.value(u"grandTotal")));
        const QJsonArray summary = stored.value(u"taxSummary").toArray();
        // ASSERT stops the helper when the counts differ, so the index loop below never reads past
        // either list; groups are paired by position, so the order must match too.
        ASSERT_EQ(qsizetype(f.taxGroups.size()), summary.size());
        for (qsizetype i = 0; i < summary.size(); ++i) {
            const QJsonObject row = summary[i].toObject();
            EXPECT_EQ(f.taxGroups[size_t(i)].net, fils(row.value(u"taxable"))) << "group " << i;
            EXPECT_EQ(f.taxGroups[size_t(i)].tax, fils(row.value(u"vat"))) << "group " << i;
        }
    }

    void addItem(const QString &name, const QString &price)
    {
        // The item code is the first three letters in upper case plus "-1", for example "Gypsum
        // board 12mm" gives "GYP-1"; a stock of 100 covers every quantity used here.
        const auto reply = call("POST", QStringLiteral("/api/stocks/additem"),
                                QJsonObject{{"type", "goods"},
                                            {"name", name},
                                            {"item_code", name.left(3).toUpper() + QStringLiteral("-1")},
                                            {"unit", "piece"},
                                            {"quantity", "100"},
                                            {"selling_price", price}});
        // A failing ASSERT only leaves this helper, not the calling test.
        ASSERT_TRUE(reply.ok()) << reply.body.value(u"message").toString().toStdString();
    }

    QObject m_screen;
    // m_screen is declared before the loader so it exists when the loader takes its address, and
    // it is destroyed after the loader.
    sales::InvoiceEditorLoader m_loader{m_service, &m_screen};
};

TEST_F(InvoiceFiguresTest, ChargeDiscountAndMixedRatesAgreeWithTheServiceToTheFils)
{
    addItem(QStringLiteral("Gypsum board 12mm"), QStringLiteral("33.33"));
    auto editor = openEditor();
    // pickItem relies on the loaded catalogue, and value(0) yields an empty item instead of
    // failing when there is no match.
    ASSERT_TRUE(waitUntil([&] { return !editor->catalogue().isEmpty(); }));
    auto &lines = editor->lines();
    lines.addProduct();
    editor->pickItem(0, editor->suggestions(QStringLiteral("gypsum")).value(0));
    lines.setProductField(0, LineField::Qty, QStringLiteral("3"));
    lines.setProductField(0, LineField::Discount, QStringLiteral("10%"));
    lines.addProduct();
    lines.setProductField(1, LineField::Desc, QStringLiteral("Site survey"));
    lines.setProductField(1, LineField::UnitPrice, QStringLiteral("249.99"));
    lines.setProductField(1, LineField::Discount, QStringLiteral("12.5"));
    lines.setProductField(1, LineField::TaxRate, QStringLiteral("0"));
    lines.addCharge(QStringLiteral("Delivery"), QStringLiteral("17.35"));

    // "10%" typed is ten percent of 99.99, not ten dirhams.
    EXPECT_EQ(lines.products()[0].discountKind, money::DiscountKind::Percentage);
    EXPECT_EQ(lines.products()[0].discount, QStringLiteral("10"));
    // 10% of 3 × 33.33 = 99.99 is 9.999, which rounds to 10.00, that is 1000 fils.
    EXPECT_EQ(lines.figures().lines[0].discount, 1000);
    QStringList labels;
    for (const auto &row : editor->breakdown())
        labels << row.label + u'=' + row.amount;
    // Subtotal 99.99 + 249.99 + 17.35 = 367.33; discount 10.00 + 12.50 = 22.50, since "12.5" with
    // no % is an amount; the 5% group is 89.99 + 17.35 delivery = 107.34, giving 5.367, which
    // rounds to 5.37; total 367.33 − 22.50 + 5.37 = 350.20.
    EXPECT_EQ(labels, (QStringList{"Subtotal (excl. VAT)=AED 367.33", "Discount=− AED 22.50", "VAT @ 0%=AED 0.00",
                                   "VAT @ 5%=AED 5.37", "Total VAT=AED 5.37", "Total Due=AED 350.20"}));
    expectSameFigures(*editor, issue(*editor));
}

TEST_F(InvoiceFiguresTest, DollarInvoiceConvertsCataloguePricesAndSpeaksDollars)
{
    addItem(QStringLiteral("Copper cable 4mm"), QStringLiteral("84.99"));
    auto editor = openEditor();
    ASSERT_TRUE(waitUntil([&] { return !editor->catalogue().isEmpty(); }));
    editor->setCurrency(QStringLiteral("USD"));
    ASSERT_TRUE(waitUntil([&] { return !editor->rateLoading(); }));
    // A typed rate replaces the fetched one, so every converted figure below is fixed.
    editor->setTypedRate(QStringLiteral("3.6725"));
    auto &lines = editor->lines();
    lines.addProduct();
    editor->pickItem(0, editor->suggestions(QStringLiteral("copper")).value(0));
    // AED 84.99 at 3.6725 AED a dollar.
    EXPECT_EQ(lines.products()[0].unitPrice, QStringLiteral("23.14"));
    // Ten units at 23.14 make a net of 231.40.
    lines.setProductField(0, LineField::Qty, QStringLiteral("10"));
    lines.setProductField(0, LineField::TaxRate, QStringLiteral("12.5"));

    for (const auto &row : editor->breakdown()) {
        EXPECT_FALSE(row.amount.contains(u"AED")) << row.label.toStdString() << " " << row.amount.toStdString();
        // The label must show the typed 12.5% rate, not the default 5% wording.
        EXPECT_NE(row.label, QStringLiteral("VAT (5%)"));
    }
    EXPECT_EQ(editor->breakdown().value(1).label, QStringLiteral("VAT @ 12.5%"));
    // Row 1 is the VAT row because this invoice has no discount: 12.5% of 231.40 is 28.925, which
    // rounds up to 28.93.
    EXPECT_EQ(editor->breakdown().value(1).amount, QStringLiteral("USD 28.93"));
    // The total 231.40 + 28.93 = 260.33, multiplied by 3.6725, is 956.061925, shown as AED 956.06.
    EXPECT_EQ(editor->exchangeNote(), QStringLiteral("1 USD = 3.6725 AED · books in AED (AED 956.06)"));
    const QJsonObject stored = issue(*editor);
    expectSameFigures(*editor, stored);
    EXPECT_EQ(stored.value(u"currency").toString(), QStringLiteral("USD"));
}

TEST_F(InvoiceFiguresTest, SellerBlockIsTheOrganizationAsTheServiceStoresIt)
{
    const QString orgPath = QStringLiteral("/api/organizations/") + m_auth.currentOrgId();
    QJsonObject organization = call("GET", orgPath).data().toObject();
    organization.insert(QStringLiteral("address"), QStringLiteral("Office 12, Al Maktoum Road, Deira, Dubai"));
    organization.insert(QStringLiteral("trn"), QStringLiteral("100111222300003"));
    ASSERT_TRUE(call("PUT", orgPath, organization).ok());

    // The second round opens a new editor after an invoice exists, so the seller block is checked
    // both before and after an invoice has been stored.
    for (int round = 0; round < 2; ++round) {
        auto editor = openEditor();
        ASSERT_TRUE(waitUntil([&] { return !editor->from().name.isEmpty(); }));
        EXPECT_EQ(editor->from().name, QStringLiteral("Gulf Star Trading"));
        EXPECT_EQ(editor->from().address, QStringLiteral("Office 12, Al Maktoum Road, Deira, Dubai"));
        EXPECT_EQ(editor->from().trn, QStringLiteral("100111222300003"));
        editor->lines().addProduct();
        editor->lines().setProductField(0, LineField::Desc, QStringLiteral("Consulting"));
        editor->lines().setProductField(0, LineField::UnitPrice, QStringLiteral("500"));
        const QJsonObject stored = issue(*editor);
        // The stored seller TRN must equal the one the editor displayed.
        EXPECT_EQ(stored.value(u"from").toObject().value(u"trn").toString(), editor->from().trn);
    }
}

} // namespace
