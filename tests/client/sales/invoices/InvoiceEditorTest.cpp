// The invoice editor's rules and saves, and the register's figures, against a
// real service.
#include "OrganizationFixture.h"

#include "core/date/Dates.h"
#include "sales/invoices/editor/InvoiceEditorController.h"
#include "sales/invoices/editor/InvoiceEditorLoader.h"
#include "sales/invoices/register/InvoiceRegisterModel.h"

#include <QSignalSpy>

using namespace tamarel;
using sales::InvoiceEditorController;
using sales::InvoiceEditorLoader;

namespace {

// Every editor a test opens shares one loader, whose parent is a plain QObject standing in for the
// screen.
class InvoiceEditorTest : public OrganizationTest {
protected:
    // Posts a customer with address, country, terms and email; a refusal fails the test without
    // stopping it, and the id returned is then empty.
    QString createCustomer()
    {
        const auto reply = call("POST", QStringLiteral("/api/customers"),
                                QJsonObject{{"customerDisplayName", "Al Noor Building Materials"},
                                            {"streetAddress", "Warehouse 7, Al Quoz 3"},
                                            {"city", "Dubai"},
                                            {"country", "United Arab Emirates"},
                                            {"trnNumber", "100234567800003"},
                                            {"payment_terms", "Net 15"},
                                            {"customerEmail", "accounts@alnoor.ae"}});
        EXPECT_TRUE(reply.ok()) << reply.body.value(u"message").toString().toStdString();
        return reply.data().toObject().value(u"_id").toString();
    }

    // Every invoice the service lists, read from data.invoices of the answer.
    QJsonArray invoices()
    {
        return call("GET", QStringLiteral("/api/invoices")).data().toObject().value(u"invoices").toArray();
    }

    // A controller whose base currency and first loads have arrived.
    std::unique_ptr<InvoiceEditorController> openEditor(const QJsonObject &state = {})
    {
        // state is handed to the editor as is; the reopen test passes the stored draft under
        // "editDraft".
        auto editor = std::make_unique<InvoiceEditorController>(m_loader, state);
        // The base currency is set before start(), so the loads begun there already know it.
        editor->setBaseCurrency(QStringLiteral("AED"));
        editor->start();
        // EXPECT rather than ASSERT, so a timeout still hands back an editor for the test to use.
        EXPECT_TRUE(waitUntil([&] { return !editor->rateLoading(); }));
        return editor;
    }

    // The spy is attached before the call, so a finished signal sent at once is still counted;
    // true only when finished came exactly once after busy cleared, and false for a refusal that
    // never sends it.
    bool save(InvoiceEditorController &editor, void (InvoiceEditorController::*how)())
    {
        QSignalSpy finished(&editor, &InvoiceEditorController::finished);
        (editor.*how)();
        waitUntil([&] { return !editor.busy(); });
        return finished.count() == 1;
    }

    // Declared before m_loader, so the loader's parent outlives it.
    QObject m_screen;
    InvoiceEditorLoader m_loader{m_service, &m_screen};
};

TEST_F(InvoiceEditorTest, IssuedInvoiceCarriesTheCustomerTrnAndTheRegisterShowsTheServiceFigures)
{
    const QString customerId = createCustomer();
    auto editor = openEditor();
    ASSERT_TRUE(waitUntil([&] { return !editor->customers().isEmpty(); }));
    editor->chooseCustomer(customerId);
    EXPECT_EQ(editor->billTo().name, QStringLiteral("Al Noor Building Materials"));
    // Street on the first line, then city and country on a second.
    EXPECT_EQ(editor->billTo().address, QStringLiteral("Warehouse 7, Al Quoz 3\nDubai, United Arab Emirates"));
    EXPECT_EQ(editor->billTo().trn, QStringLiteral("100234567800003"));
    EXPECT_EQ(editor->terms(), QStringLiteral("Net 15"));
    // "Net 15" puts the due date fifteen days after the issue date.
    EXPECT_EQ(core::parseIsoDate(editor->issueDate()).daysTo(core::parseIsoDate(editor->dueDate())), 15);

    auto &lines = editor->lines();
    lines.addProduct();
    lines.setProductField(0, sales::LineField::Desc, QStringLiteral("Portland cement 50 kg"));
    lines.setProductField(0, sales::LineField::Qty, QStringLiteral("3"));
    lines.setProductField(0, sales::LineField::UnitPrice, QStringLiteral("33.33"));
    lines.addProduct();
    lines.setProductField(1, sales::LineField::Desc, QStringLiteral("Site survey"));
    lines.setProductField(1, sales::LineField::UnitPrice, QStringLiteral("250"));
    lines.setProductField(1, sales::LineField::TaxRate, QStringLiteral("0"));
    lines.addCharge(QStringLiteral("Delivery"), QStringLiteral("40"));
    QStringList labels;
    for (const auto &row : editor->breakdown())
        labels << row.label;
    // The 5 % cement line and the zero-rated survey each get their own VAT row, between the
    // subtotal and the totals.
    EXPECT_EQ(labels, (QStringList{"Subtotal (excl. VAT)", "VAT @ 0%", "VAT @ 5%", "Total VAT", "Total Due"}));
    // On failure, the last toast shows what the service said.
    ASSERT_TRUE(save(*editor, &InvoiceEditorController::issue)) << lastToast().toStdString();
    EXPECT_EQ(lastToast(), QStringLiteral("Invoice issued"));

    const QJsonArray stored = invoices();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject invoice = stored.first().toObject();
    EXPECT_EQ(invoice.value(u"billTo").toObject().value(u"trn").toString(), QStringLiteral("100234567800003"));
    sales::InvoiceRegisterModel model;
    // The register is fed the stored JSON exactly as the service returned it.
    model.setInvoices(stored);
    const sales::InvoiceRow &row = model.rows().first();
    // 3 × 33.33 at 5 % is 4.9995 of VAT, the delivery 2.00: the service's fils, not a 5 % guess of the total.
    EXPECT_DOUBLE_EQ(row.taxTotal, invoice.value(u"totals").toObject().value(u"taxTotal").toDouble());
    EXPECT_NEAR(row.taxTotal, 7.0, 1e-9);
    // Backing 5 % out of the whole amount would also tax the zero-rated survey, so it can't come
    // to the 7.00 stored.
    EXPECT_NE(row.taxTotal, row.amount - row.amount / 1.05);
    // With a single invoice, the register's outstanding figure is that invoice's balance.
    EXPECT_DOUBLE_EQ(model.figures().outstanding, invoice.value(u"balanceDue").toDouble());
    EXPECT_EQ(row.status, QStringLiteral("unpaid"));
}

TEST_F(InvoiceEditorTest, ForeignInvoiceIsNeverIssuedAtAnAssumedRate)
{
    auto editor = openEditor();
    editor->lines().addProduct();
    editor->lines().setProductField(0, sales::LineField::Desc, QStringLiteral("Steel rebar"));
    editor->lines().setProductField(0, sales::LineField::UnitPrice, QStringLiteral("100"));
    editor->setCurrency(QStringLiteral("USD"));
    ASSERT_TRUE(waitUntil([&] { return !editor->rateLoading(); }));
    // A foreign currency with no stored rate leaves the editor waiting for one.
    EXPECT_TRUE(editor->needsRate()) << "the service keeps no USD rate";
    // While a rate is needed, the unpaid payload carries no exchangeRate at all.
    EXPECT_FALSE(editor->payload(QStringLiteral("unpaid")).contains(u"exchangeRate"));

    // Issuing without a rate only asks for one: one request, no save begun, nothing stored.
    QSignalSpy asked(editor.get(), &InvoiceEditorController::rateRequested);
    editor->issue();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(editor->busy());
    EXPECT_TRUE(invoices().isEmpty());

    editor->setTypedRate(QStringLiteral("3.6725"));
    // Row 0 has no rate set and takes 5 %: 100 USD plus VAT is 105, and 105 × 3.6725 = 385.6125,
    // shown as 385.61.
    EXPECT_EQ(editor->exchangeNote(), QStringLiteral("1 USD = 3.6725 AED · books in AED (AED 385.61)"));
    ASSERT_TRUE(save(*editor, &InvoiceEditorController::issue)) << lastToast().toStdString();
    const QJsonObject stored = invoices().first().toObject();
    EXPECT_DOUBLE_EQ(stored.value(u"exchangeRate").toDouble(), 3.6725);
    EXPECT_EQ(stored.value(u"currency").toString(), QStringLiteral("USD"));
}

// A draft needs no rate, so a GBP draft saves with no rate asked for.
TEST_F(InvoiceEditorTest, ForeignDraftIsSavedWithoutARate)
{
    auto editor = openEditor();
    editor->setCurrency(QStringLiteral("GBP"));
    ASSERT_TRUE(waitUntil([&] { return !editor->rateLoading(); }));
    ASSERT_TRUE(save(*editor, &InvoiceEditorController::saveDraft)) << lastToast().toStdString();
    EXPECT_EQ(lastToast(), QStringLiteral("Draft saved"));
    EXPECT_EQ(invoices().first().toObject().value(u"status").toString(), QStringLiteral("draft"));
}

TEST_F(InvoiceEditorTest, ReopenedDraftKeepsChargeLinesAndStoredRatesWithTheOrganizationAsIssuer)
{
    auto editor = openEditor();
    editor->setFrom({QStringLiteral("Gulf Star Trading LLC"), QStringLiteral("Office 12, Deira"),
                     QStringLiteral("100987654300003")});
    editor->lines().addProduct();
    editor->lines().setProductField(0, sales::LineField::Desc, QStringLiteral("Export crate"));
    editor->lines().setProductField(0, sales::LineField::UnitPrice, QStringLiteral("80"));
    editor->lines().setProductField(0, sales::LineField::TaxRate, QStringLiteral("0"));
    // The charge's last argument gives it a zero rate, unlike the two-argument charges elsewhere
    // that draw 5 %.
    editor->lines().addCharge(QStringLiteral("Shipping Charges"), QStringLiteral("25"), QStringLiteral("0"));
    ASSERT_TRUE(save(*editor, &InvoiceEditorController::saveDraft)) << lastToast().toStdString();

    const QString id = invoices().first().toObject().value(u"_id").toString();
    const QJsonObject draft = call("GET", QStringLiteral("/api/invoices/") + id).data().toObject();
    // The draft fetched back from the service is passed as the editor's starting state, as a
    // reopened visit would be.
    auto reopened = openEditor(QJsonObject{{"editDraft", draft}});
    EXPECT_EQ(reopened->editingId(), id);
    // The service prints the organization as the seller, whatever the editor sent.
    EXPECT_EQ(reopened->from().name, QStringLiteral("Gulf Star Trading"));
    EXPECT_TRUE(reopened->from().trn.isEmpty());
    ASSERT_EQ(reopened->lines().products().size(), 1);
    ASSERT_EQ(reopened->lines().charges().size(), 1);
    EXPECT_EQ(reopened->lines().charges().first().desc, QStringLiteral("Shipping Charges"));
    EXPECT_EQ(sales::clampedRate(reopened->lines().products().first().taxRate), 0.0);
    // Both lines are zero-rated, so the total is 80 + 25 = 105 with no VAT added.
    EXPECT_DOUBLE_EQ(reopened->lines().totals().grandTotal, 105.0);
}

// Rate answers held back and released in the opposite order.
struct LateAnswer {
    // Becomes the suffix of each instantiated test's name.
    const char *name;
    // The change the user makes after the USD lookup has begun; it must start a second lookup.
    std::function<void(InvoiceEditorController &)> moveOn;
};

// Runs the same test once for each LateAnswer.
class LateRateTest : public InvoiceEditorTest, public testing::WithParamInterface<LateAnswer> {};

TEST_P(LateRateTest, AnswerForWhatTheUserLeftIsDropped)
{
    // Completion callbacks caught by the injected lookup, in the order the lookups began, answered
    // by hand.
    QList<std::function<void(const std::optional<double> &)>> pending;
    InvoiceEditorController editor(m_loader, {});
    // The injected lookup stands in for the service and only keeps each callback.
    editor.setRateLookup([&](const QString &, const QString &, auto done) { pending.append(std::move(done)); });
    editor.setBaseCurrency(QStringLiteral("AED"));
    editor.setCurrency(QStringLiteral("USD"));
    GetParam().moveOn(editor);
    ASSERT_EQ(pending.size(), 2);
    // The second lookup is answered first with 4.02, then the first with 3.6725; the later answer
    // belongs to what the user left and must not replace 4.02.
    pending[1](4.02);
    pending[0](3.6725);
    ASSERT_TRUE(editor.exchangeRate().has_value());
    EXPECT_DOUBLE_EQ(*editor.exchangeRate(), 4.02);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, LateRateTest,
    testing::Values(LateAnswer{"currency", [](InvoiceEditorController &e) { e.setCurrency(QStringLiteral("EUR")); }},
                    LateAnswer{"date",
                               [](InvoiceEditorController &e) {
                                   // Moving the issue date three days back must start a lookup of
                                   // its own, as the count of two pending answers checks.
                                   e.setIssueDate(core::isoDate(core::parseIsoDate(e.issueDate()).addDays(-3)));
                               }}),
    [](const testing::TestParamInfo<LateAnswer> &param) { return std::string(param.param.name); });

} // namespace
