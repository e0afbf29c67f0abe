// Customer list and form models against a live service.

#include "OrganizationFixture.h"

#include "core/csv/CsvImportModel.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "sales/customers/CustomerDocuments.h"
#include "sales/customers/CustomerFormModel.h"
#include "sales/customers/CustomerImport.h"
#include "sales/customers/CustomerListLoader.h"
#include "sales/customers/CustomerListModel.h"

#include <QJsonArray>
#include <QMap>

using namespace tamarel;
using sales::CustomerFormModel;

namespace {

// Drives the customer form, list, import and document models against a live service inside an
// organization fixture. Each test checks both what reaches the service and what the user sees.
// Form and list calls start asynchronous requests, so each test waits for a loading, saving or
// ready state before reading results or calling the service directly to inspect the stored record.
// Timed steps such as the return to the list run on the fixture's controllable clock. Exports are
// compared line by line, so a round trip through the CSV import can be shown to keep each customer
// as it was.
class CustomerServiceTest : public OrganizationTest {
protected:
    // Fills every field a business customer needs to pass the form's checks, so a test can vary
    // only what it studies.
    void fillBusiness(CustomerFormModel &form)
    {
        form.setText("customerDisplayName", "Gulf Star Trading");
        form.setText("companyName", "Gulf Star Trading LLC");
        form.setText("trnNumber", "100123456700003");
        form.setText("tradeLicenseNumber", "TL-12345678");
        form.setText("registrationDate", "2020-01-05");
        form.setText("licenseExpiryDate", "2027-01-04");
    }
};

struct ProblemCase {
    const char *type;
    const char *field;
    const char *typed;
    const char *message; // empty: the form may be saved
};
// Takes a table parameter while still using the organization fixture for a real context.
class CustomerFormChecks : public OrganizationTest, public testing::WithParamInterface<ProblemCase> {};

TEST_P(CustomerFormChecks, FirstWrongFieldStopsTheSaveNamingIt)
{
    // Starts from a form that passes every check for either customer type, with the three
    // business-only fields set to x. One field is then overridden, so any problem reported comes
    // from that field.
    CustomerFormModel form(context(), {}, m_time.schedule());
    form.setText("customerType", GetParam().type);
    form.setText("customerDisplayName", "Gulf Horizon");
    form.setText("trnNumber", "100234567890003");
    form.setText("customerEmail", "accounts@gulfhorizon.ae");
    for (const char *key : {"tradeLicenseNumber", "registrationDate", "licenseExpiryDate"})
        form.setText(key, "x");
    form.setText(GetParam().field, GetParam().typed);
    const auto problem = form.problem();
    if (!*GetParam().message) {
        // The streamed message is evaluated only when the check fails, which is only when a
        // problem exists, so the dereference happens only with a value present.
        EXPECT_FALSE(problem.has_value()) << problem->message.toStdString();
        return;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->message, GetParam().message);
    EXPECT_EQ(problem->field, GetParam().field);
}

// Spaces inside a TRN are ignored, so the spaced fifteen digits pass. An individual may leave the
// TRN empty but may not fill it with anything other than fifteen digits. The trade licence fields
// are demanded only of a business.
INSTANTIATE_TEST_SUITE_P(
    Customers, CustomerFormChecks,
    testing::Values(ProblemCase{"business", "customerDisplayName", " ", "Customer display name is required"},
                    ProblemCase{"business", "trnNumber", "", "TRN Number is required"},
                    ProblemCase{"business", "trnNumber", "12345ABC", "TRN Number must be 15 digits"},
                    ProblemCase{"business", "trnNumber", "12345", "TRN Number must be 15 digits"},
                    ProblemCase{"business", "trnNumber", "100 2345 6789 0003", ""},
                    ProblemCase{"individual", "trnNumber", "", ""},
                    ProblemCase{"individual", "trnNumber", "N/A", "TRN Number must be 15 digits"},
                    ProblemCase{"business", "customerEmail", "accounts@gulfhorizon",
                                "Email Address must look like name@example.com"},
                    ProblemCase{"individual", "customerEmail", "not-an-email",
                                "Email Address must look like name@example.com"},
                    ProblemCase{"business", "tradeLicenseNumber", " ", "Trade License Number is required"},
                    ProblemCase{"business", "registrationDate", "", "Registration Date is required"},
                    ProblemCase{"business", "licenseExpiryDate", "", "License Expiry Date is required"},
                    ProblemCase{"individual", "tradeLicenseNumber", "", ""}));

TEST_F(CustomerServiceTest, CreatedCustomerReachesTheSharedLoaderAndTheListReturns)
{
    CustomerFormModel form(context(), {}, m_time.schedule());
    fillBusiness(form);
    // Custom terms carry their own day count. The non-numeric credit limit is expected to be
    // stored as 0, and the tags are trimmed with the blank one dropped.
    form.setText("paymentTerms", "Custom");
    form.setText("no_of_days", "45");
    form.setText("credit_limit", "abc");
    form.addTag(" vip ");
    form.addTag(" ");
    form.save();
    ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
    EXPECT_EQ(toasts(), (QStringList{"Customer added successfully!", "Customer created successfully!"}));
    EXPECT_FALSE(core::unsavedChanges().dirty());
    EXPECT_TRUE(form.text("customerDisplayName").isEmpty()) << "the form starts over";
    // The return to the customer list waits out the delay on the fixture clock, so nothing is
    // visited until the clock is advanced.
    m_time.advance(CustomerFormModel::kReturnDelayMs);
    EXPECT_EQ(m_navigator.visits, QStringList{"/Sales/Customers"});

    // A separate loader reading from the service shows that the record was stored, not merely held
    // by the form.
    sales::CustomerListLoader loader(m_service);
    loader.ensureLoaded();
    ASSERT_TRUE(waitUntil([&] { return loader.loaded(); }));
    ASSERT_EQ(loader.records().size(), 1);
    const QJsonObject saved = loader.records().first().toObject();
    EXPECT_EQ(saved.value("trnNumber"), "100123456700003");
    EXPECT_EQ(saved.value("payment_terms"), "Custom");
    EXPECT_EQ(saved.value("no_of_days").toDouble(), 45);
    EXPECT_EQ(saved.value("credit_limit").toDouble(), 0);
    EXPECT_EQ(saved.value("reporting_tags").toArray(), QJsonArray{"vip"});
    // Form keys map to the stored names, such as paymentTerms to payment_terms, and the trade
    // licence number lands under custom_fields.
    EXPECT_EQ(saved.value("custom_fields").toObject().value("tradeLicenseNumber"), "TL-12345678");
}

TEST_F(CustomerServiceTest, EditingKeepsCreditUsedLegalFormAndOtherCustomFields)
{
    // Created directly with credit_used, legalForm and a custom field that the test never sets
    // through the form, so the later save must carry them through.
    const auto created = call("POST", "/api/customers/addcustomers",
                              {{"customerDisplayName", "Al Noor"},
                               {"customerType", "individual"},
                               {"credit_used", 750},
                               {"legalForm", "LLC"},
                               {"payment_terms", "Net 30"},
                               {"custom_fields", QJsonObject{{"trlNumber", "TRL-9"}}}});
    ASSERT_TRUE(created.ok());
    const QString id = created.data().toObject().value("_id").toString();
    CustomerFormModel form(context(), id, m_time.schedule());
    form.open();
    ASSERT_TRUE(waitUntil([&] { return form.text("customerDisplayName") == "Al Noor"; }));
    EXPECT_EQ(form.text("paymentTerms"), "Net 30");
    form.setText("city", "Sharjah");
    form.save();
    ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
    EXPECT_EQ(lastToast(), "Customer updated successfully!");
    const QJsonObject saved = call("GET", "/api/customers/" + id).data().toObject();
    EXPECT_EQ(saved.value("credit_used").toDouble(), 750);
    EXPECT_EQ(saved.value("legalForm"), "LLC");
    EXPECT_EQ(saved.value("city"), "Sharjah");
    EXPECT_EQ(saved.value("custom_fields").toObject().value("trlNumber"), "TRL-9");
}

TEST_F(CustomerServiceTest, ListShowsReceivablesPagesAndExportsEveryCustomer)
{
    // Twelve customers with zero-padded names; only the fourth has a company name, and that name
    // contains double quotes.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(call("POST", "/api/customers/addcustomers",
                         {{"customerDisplayName", QStringLiteral("Customer %1").arg(i, 2, 10, QChar('0'))},
                          {"trnNumber", "100234567890003"},
                          {"companyName", i == 3 ? "Say \"Hi\" LLC" : ""}})
                        .ok());
    sales::CustomerListModel list(context());
    list.load();
    ASSERT_TRUE(waitUntil([&] { return list.state() == sales::CustomerListModel::State::Ready; }));
    // Twelve records at ten per page give two pages, and the second holds records 11 and 12.
    EXPECT_EQ(list.footerText(), "Showing 1–10 of 12");
    list.setPage(2);
    EXPECT_EQ(list.footerText(), "Showing 11–12 of 12");
    // The search matches the company name without regard to case and with a quote in the term,
    // leaving exactly one suggestion.
    list.setSearch("say \"hi");
    ASSERT_EQ(list.suggestions().size(), 1);
    EXPECT_EQ(list.suggestions().first().value("customerDisplayName"), "Customer 03");
    list.setSearch("zzz");
    EXPECT_EQ(list.noResultsText(), "No results for \"zzz\"");
    const QByteArray exported = list.exportCsv();
    EXPECT_TRUE(exported.startsWith("\xEF\xBB\xBF\"Display Name\",\"Company\",\"TRN\",\"Email\",\"Phone\",\"Mobile\","
                                    "\"Address\",\"City\",\"Country\"\r\n"))
        << exported.left(120).toStdString();
    const QString csv = QString::fromUtf8(exported);
    // Quotes inside a field are doubled, and the field itself is quoted.
    EXPECT_TRUE(csv.contains("\"Say \"\"Hi\"\" LLC\""));
    // One header line plus twelve data lines, each ending in CRLF. The export still holds every
    // customer even though the search now matches none and page two is selected.
    EXPECT_EQ(csv.count("\r\n"), 13);
    EXPECT_TRUE(list.canExport()) << "the owner may export";
}

// The data lines of an exported file, each with how often it occurs.
QMap<QString, int> dataLines(const QByteArray &csv)
{
    // Empty pieces after the final CRLF are skipped. The csv must hold at least its header line,
    // which removeFirst then drops.
    QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeFirst();
    QMap<QString, int> counted;
    for (const QString &line : lines)
        ++counted[line];
    return counted;
}

TEST_F(CustomerServiceTest, AnExportedFileImportsBackUnchanged)
{
    // One customer fills every exported column, with a non-Latin name, quotes in the address and
    // two phone numbers. The other is an individual with little more than a name and a dash for an
    // address.
    const QList<QJsonObject> customers{
        {{"customerDisplayName", "شركة الخليج"},
         {"companyName", "Gulf Star Trading LLC"},
         {"customerEmail", "ap@gulfstar.ae"},
         {"customerPhone", "+97142345678"},
         {"mobile", "+971501234567"},
         {"streetAddress", "Office 12, \"Bay\" Tower, Business Bay"},
         {"city", "Dubai"},
         {"country", "United Arab Emirates"},
         {"trnNumber", "100234567890003"}},
        {{"customerDisplayName", "Oasis Foods"}, {"customerType", "individual"}, {"streetAddress", "-"}}};
    for (const QJsonObject &customer : customers)
        ASSERT_TRUE(call("POST", "/api/customers/addcustomers", customer).ok());
    sales::CustomerListModel list(context());
    list.load();
    ASSERT_TRUE(waitUntil([&] { return list.state() == sales::CustomerListModel::State::Ready; }));
    const QByteArray exported = list.exportCsv();
    ASSERT_TRUE(exported.startsWith("\xEF\xBB\xBF")) << "spreadsheets read it as UTF-8";
    EXPECT_TRUE(exported.contains("\"'+971501234567\"")) << "phones cannot run as formulas in a spreadsheet";

    // The exported bytes are fed straight back in as the chosen file. The preview must recognise
    // as many columns as the import target has fields.
    core::csv::CsvImportModel import(m_service, sales::customerImportTarget());
    import.chooseFile(QStringLiteral("customers.csv"), exported);
    ASSERT_TRUE(import.hasPreview());
    EXPECT_EQ(import.mapping().recognised.size(), sales::customerImportTarget().fields.size())
        << "every exported column is one the import reads";
    import.startImport();
    ASSERT_TRUE(waitUntil([&] { return import.hasResult(); }));
    EXPECT_EQ(import.resultText(), QStringLiteral("Imported 2 · Failed 0"));

    // The list loads asynchronously, so the wait also requires four records: the two originals and
    // their imported copies.
    list.load();
    ASSERT_TRUE(waitUntil([&] {
        return list.state() == sales::CustomerListModel::State::Ready && list.customers().records().size() == 4;
    }));
    const QMap<QString, int> before = dataLines(exported);
    const QMap<QString, int> after = dataLines(list.exportCsv());
    ASSERT_EQ(before.size(), 2);
    // Each original data line must now occur twice, once for the original and once for its copy. A
    // line altered by the round trip would count only once.
    for (auto line = before.begin(); line != before.end(); ++line)
        EXPECT_EQ(after.value(line.key()), 2 * line.value())
            << "each customer came back as it went: " << line.key().toStdString();
}

} // namespace

namespace {

TEST_F(CustomerServiceTest, DocumentsGoUpAttachAndComeBackByIdOnly)
{
    // This entry points away from the service, and creating a customer that carries it must fail.
    const QJsonObject outside{{"name", "elsewhere.pdf"}, {"type", "other"}, {"url", "http://127.0.0.1:9/x.pdf"}};
    EXPECT_FALSE(call("POST", "/api/customers/addcustomers",
                      {{"customerDisplayName", "Gulf Star Trading"}, {"documents", QJsonArray{outside}}})
                     .ok())
        << "the service keeps no outside address";
    const auto created = call("POST", "/api/customers/addcustomers", {{"customerDisplayName", "Gulf Star Trading"}});
    ASSERT_TRUE(created.ok());
    const QString id = created.data().toObject().value("_id").toString();
    CustomerFormModel form(context(), id, m_time.schedule());
    form.open();
    ASSERT_TRUE(waitUntil([&] { return !form.loading(); }));

    // A PDF header followed by all 256 byte values, so any text conversion on upload or download
    // would change the content.
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Both files are added together. The oversized one is dropped before any upload and only the
    // smaller one enters the list, whose status the wait below watches.
    form.addFiles("trade_license", {{"big.pdf", QByteArray(12 * 1024 * 1024, 'a')}, {"licence.pdf", bytes}});
    EXPECT_EQ(form.documents().size(), 1) << "the 12 MB file is refused, the other is uploading";
    ASSERT_TRUE(waitUntil(
        [&] { return form.documents().last().toObject().value("status").toString() == QStringLiteral("uploaded"); }));
    // Read back from the service with no save of the form, so the upload alone attached the
    // document to the customer.
    const QJsonArray stored = call("GET", "/api/customers/" + id).data().toObject().value("documents").toArray();
    ASSERT_EQ(stored.size(), 1) << "attached at once while editing";
    EXPECT_EQ(stored.last().toObject().value("size").toInt(), bytes.size());

    QByteArray saved;
    QString savedName;
    form.downloadDocument(0, [&](const QByteArray &content, const QString &name) {
        saved = content;
        savedName = name;
    });
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved, bytes);
    EXPECT_EQ(savedName, "licence.pdf");
    EXPECT_EQ(lastToast(), "Downloaded");

    // An entry kept from before the service checked them still names an outside address.
    tamarel::sales::CustomerDocuments files(context().service, &form);
    bool answered = false;
    files.download(outside, [&](const std::optional<QByteArray> &content) {
        answered = true;
        EXPECT_FALSE(content) << "a stored outside address is never fetched";
    });
    EXPECT_TRUE(waitUntil([&] { return answered; }));
}

} // namespace
