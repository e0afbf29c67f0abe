/*
 * Tests CsvImportModel and CsvImportModal on a two-column customer import. The model's
 * ServiceClient talks to a loopback HTTP server that answers the import path with canned
 * responses. SetUp gives AuthStore a token, a user and one organisation before any request is
 * made. The tests cover a header-only file, ready and skipped counts, the result summary and
 * capped error list, a refusal message shown as a toast, and the modal's Cancel and Done buttons.
 */
#include "core/csv/CsvImportModal.h"
#include "core/csv/CsvImportModel.h"
#include "core/dialog/ModalOverlay.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;
using namespace tamarel::core::csv;

namespace {

// Name is required and email is not, so a data row with an empty name counts as skipped.
const ImportTarget kCustomers{QStringLiteral("Import Customers"),
                              {{QStringLiteral("name"), QStringLiteral("Name"), {}, true},
                               {QStringLiteral("email"), QStringLiteral("Email"), {}, false}},
                              QStringLiteral("/api/customers/import"),
                              QStringLiteral("customers")};

class ImportDialog : public testing::Test {
protected:
    void SetUp() override
    {
        m_auth.setAuth(QStringLiteral("t"), QJsonObject{{"userId", "u"}},
                       QJsonArray{QJsonObject{{"_id", "org-1"}, {"name", "A"}, {"role", "owner"}}});
    }

    // Builds a success body with the given imported and failed counts and one "Duplicate email"
    // error per failure, numbered from row 2 upward.
    QByteArray importAnswer(int imported, int errors) const
    {
        QJsonArray list;
        for (int i = 0; i < errors; ++i)
            list.append(QJsonObject{{"row", i + 2}, {"message", "Duplicate email"}});
        return QJsonDocument(
                   QJsonObject{{"data", QJsonObject{{"imported", imported}, {"failed", errors}, {"errors", list}}}})
            .toJson();
    }

    // Members are built in order: the server and stores first, then AuthStore over the stores, the
    // client over auth and the server's URL, and the model over the client.
    LoopbackHttpServer m_peer;
    MemoryStore m_persistent, m_perRun;
    MemorySecretStore m_secrets;
    AuthStore m_auth{m_persistent, m_perRun, m_secrets};
    ServiceClient m_client{m_auth, m_peer.url("/")};
    CsvImportModel m_model{m_client, kCustomers};
};

TEST_F(ImportDialog, HeaderOnlyFileLeavesNothingToImport)
{
    // A header with no data rows still gives a preview, but there is nothing to import, so the
    // button reads "Import 0" and stays unusable.
    m_model.chooseFile(QStringLiteral("empty.csv"), "Name,Email\r\n");
    EXPECT_TRUE(m_model.hasPreview());
    EXPECT_FALSE(m_model.canImport());
    EXPECT_EQ(m_model.importButtonText(), QStringLiteral("Import 0"));
    EXPECT_EQ(m_model.chooserText(), QStringLiteral("empty.csv"));
}

TEST_F(ImportDialog, ImportsAndListsOnlyTheFirstTwentyErrors)
{
    m_peer.serve("/api/customers/import", {200, importAnswer(3, 25), true, {}});
    // Three data rows, the last with no name: two are ready and one is skipped.
    m_model.chooseFile(QStringLiteral("c.csv"), "Name,Email\nA,a@x.ae\nB,b@x.ae\n,nobody@x.ae\n");
    EXPECT_EQ(m_model.readyText(), QStringLiteral("2 ready to import"));
    EXPECT_EQ(m_model.skippedText(), QStringLiteral("1 skipped (missing required)"));
    QSignalSpy completed(&m_model, &CsvImportModel::completed);
    m_model.startImport();
    // While the request runs, the button reads "Importing…" and the import cannot be started
    // again.
    EXPECT_EQ(m_model.importButtonText(), QStringLiteral("Importing…"));
    EXPECT_FALSE(m_model.canImport());
    QTRY_VERIFY(m_model.hasResult());
    // The summary uses the server's counts (3 and 25), not the two rows that were sent.
    EXPECT_EQ(m_model.resultText(), QStringLiteral("Imported 3 · Failed 25"));
    // Only the first 20 of the 25 errors are listed, each written as "Row N: message".
    EXPECT_EQ(m_model.errorLines().size(), 20);
    EXPECT_EQ(m_model.errorLines().first(), QStringLiteral("Row 2: Duplicate email"));
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(notify().toasts().last().message, QStringLiteral("Imported 3"));
}

TEST_F(ImportDialog, RefusalShowsTheServiceMessage)
{
    // A 422 answer gives no result, and its message field becomes the toast text.
    m_peer.serve("/api/customers/import", {422, R"({"message":"Too many rows"})", true, {}});
    m_model.chooseFile(QStringLiteral("c.csv"), "name\nA\n");
    m_model.startImport();
    QTRY_VERIFY(!m_model.importing());
    EXPECT_FALSE(m_model.hasResult());
    EXPECT_EQ(notify().toasts().last().message, QStringLiteral("Too many rows"));
}

TEST_F(ImportDialog, CancelKeepsThePreviewAndDoneClearsIt)
{
    m_peer.serve("/api/customers/import", {200, importAnswer(1, 0), true, {}});
    QWidget window;
    window.resize(900, 700);
    window.show();
    CsvImportModal modal(m_model, &window);
    modal.open();
    m_model.chooseFile(QStringLiteral("c.csv"), "name\nA\n");
    // Finds a visible overlay button by its text, because the buttons shown depend on the dialog's
    // state.
    auto buttonNamed = [&modal](const QString &text) -> QPushButton * {
        for (QPushButton *b : modal.overlay()->findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        return nullptr;
    };
    ASSERT_NE(buttonNamed(QStringLiteral("Import 1")), nullptr);
    // Cancel closes the modal but keeps the chosen file's preview for the next opening.
    buttonNamed(QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(modal.isOpen());
    modal.open();
    EXPECT_TRUE(m_model.hasPreview());

    buttonNamed(QStringLiteral("Import 1"))->click();
    QTRY_VERIFY(buttonNamed(QStringLiteral("Done")) != nullptr);
    // Done, shown once the result arrives, closes the modal and clears the preview, and the
    // chooser returns to its prompt text.
    buttonNamed(QStringLiteral("Done"))->click();
    EXPECT_FALSE(modal.isOpen());
    EXPECT_FALSE(m_model.hasPreview());
    EXPECT_EQ(m_model.chooserText(), QStringLiteral("Click to choose CSV file"));
}

} // namespace
