// The print page of an invoice against a real service: the service's PDF, the
// file it is saved as, and the text shown when there is none.
#include "OrganizationFixture.h"

#include "documents/print/DocumentKinds.h"
#include "documents/print/PrintPageModel.h"

#include <QJsonArray>

using namespace tamarel;
using documents::PrintPageModel;

namespace {

class InvoicePrintPageTest : public OrganizationTest {
protected:
    // Looked up by route and dereferenced at once; these tests take the invoice kind as
    // registered.
    const documents::PrintKind &invoiceKind()
    {
        return *documents::printKindForRoute(QStringLiteral("/Sales/Invoices/:id/print"));
    }

    // An ASSERT here only returns from this helper, so the caller keeps running after a timeout.
    void loadAndWait(PrintPageModel &page)
    {
        page.load();
        ASSERT_TRUE(waitUntil([&] { return page.state() != PrintPageModel::State::Loading; }));
    }
};

TEST_F(InvoicePrintPageTest, IssuedInvoiceShowsTheServicePdfAndSavesItsOwnFile)
{
    // One zero-line invoice issued straight through the service, with a name to bill to.
    const auto created = call(
        "POST", QStringLiteral("/api/invoices"),
        QJsonObject{
            {"status", "unpaid"},
            {"billTo", QJsonObject{{"name", "Gulf Star Trading LLC"}}},
            {"lineItems",
             QJsonArray{QJsonObject{
                 {"desc", "Site survey"}, {"qty", "1"}, {"unitPrice", "250"}, {"taxRate", 5}, {"_type", "expense"}}}}});
    ASSERT_TRUE(created.ok()) << created.body.value(u"message").toString().toStdString();
    const QString id = created.data().toObject().value(u"_id").toString();
    const QString number = created.data().toObject().value(u"invoiceNumber").toString();

    PrintPageModel page(m_service, invoiceKind(), id);
    loadAndWait(page);
    ASSERT_EQ(page.state(), PrintPageModel::State::Loaded) << page.failure().toStdString();
    // Every PDF starts with this signature.
    EXPECT_TRUE(page.pdf().startsWith("%PDF-"));
    EXPECT_EQ(page.frameTitle(), QStringLiteral("invoice PDF"));
    // The number is polled for separately, since it may arrive after the PDF.
    ASSERT_TRUE(waitUntil([&] { return page.number() == number; }));

    QByteArray saved;
    QString savedAs;
    // The first callback takes the bytes and file name; any alert on the second fails the test.
    page.fetchForSaving(
        [&](const QByteArray &bytes, const QString &name) {
            saved = bytes;
            savedAs = name;
        },
        [](const QString &alert) { ADD_FAILURE() << alert.toStdString(); });
    ASSERT_TRUE(waitUntil([&] { return !savedAs.isEmpty(); }));
    EXPECT_EQ(savedAs, QStringLiteral("invoice-") + number + QStringLiteral(".pdf"));
    EXPECT_TRUE(saved.startsWith("%PDF-"));
    // Fetching the file alone leaves the saved toast empty.
    EXPECT_TRUE(page.savedToast().isEmpty());
}

TEST_F(InvoicePrintPageTest, UnknownInvoiceShowsWhyThereIsNoPdf)
{
    PrintPageModel page(m_service, invoiceKind(), QStringLiteral("no-such-invoice"));
    loadAndWait(page);
    EXPECT_EQ(page.state(), PrintPageModel::State::Failed);
    EXPECT_EQ(page.failure(), QStringLiteral("Could not load the invoice PDF (Error 404)."));
    EXPECT_TRUE(page.pdf().isEmpty());
    // With nothing loaded, the page shows the id it was given as its number.
    EXPECT_EQ(page.number(), QStringLiteral("no-such-invoice"));

    QString alert;
    // Saving from a failed page goes to the alert with the service's status, never to the file
    // callback.
    page.fetchForSaving([](const QByteArray &, const QString &) { ADD_FAILURE() << "nothing to save"; },
                        [&](const QString &text) { alert = text; });
    ASSERT_TRUE(waitUntil([&] { return !alert.isEmpty(); }));
    EXPECT_EQ(alert, QStringLiteral("Could not generate the PDF (404)."));
}

} // namespace
