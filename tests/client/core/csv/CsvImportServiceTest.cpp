// The import dialog's model against the real service: the rows the service
// refuses are named by their line in the file, as the user sees the file.
#include "OrganizationFixture.h"

#include "core/csv/CsvImportModel.h"

#include <gtest/gtest.h>

using namespace tamarel::core;
using namespace tamarel::core::csv;

namespace {

// The name is left optional here, so that rows without one reach the service.
const ImportTarget kCustomers{
    QStringLiteral("Import Customers"),
    {{QStringLiteral("customerDisplayName"), QStringLiteral("Customer Name"), {QStringLiteral("Customer Name")}, false},
     {QStringLiteral("customerEmail"), QStringLiteral("Email"), {QStringLiteral("Email")}, false}},
    QStringLiteral("/api/customers/import"),
    QStringLiteral("customers")};

class CsvImportService : public OrganizationTest {};

TEST_F(CsvImportService, RefusedRowsAreNamedByTheirLineInTheFile)
{
    CsvImportModel model(m_service, kCustomers);
    // Line 3 is blank, lines 4–5 hold one row with a note over two lines, line 7
    // has nothing to import: the rows the service refuses are on lines 6 and 9.
    model.chooseFile(QStringLiteral("customers.csv"), "Customer Name,Email,Notes\r\n"
                                                      "Desert Rose,rose@alnoor.ae,\r\n"
                                                      "\r\n"
                                                      "Palm Traders,palm@alnoor.ae,\"Gate 2,\r\n"
                                                      "Warehouse 7\"\r\n"
                                                      ",noname@alnoor.ae,\r\n"
                                                      ",,\r\n"
                                                      "Gulf Star,gulf@alnoor.ae,\r\n"
                                                      ",late@alnoor.ae,\r\n");
    EXPECT_EQ(model.readyText(), QStringLiteral("5 ready to import"));
    model.startImport();
    ASSERT_TRUE(waitUntil([&] { return model.hasResult(); }));

    EXPECT_EQ(model.resultText(), QStringLiteral("Imported 3 · Failed 2"));
    ASSERT_EQ(model.errorLines().size(), 2);
    EXPECT_TRUE(model.errorLines()[0].startsWith(QStringLiteral("Row 6: "))) << model.errorLines()[0].toStdString();
    EXPECT_TRUE(model.errorLines()[1].startsWith(QStringLiteral("Row 9: "))) << model.errorLines()[1].toStdString();
}

} // namespace
