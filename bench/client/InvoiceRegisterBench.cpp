// The invoice register over 10,000 invoices: from the service's answer to a
// drawn table, and one keystroke in the search (filter, sort, page, redraw).
#include "sales/invoices/register/InvoiceListAnswer.h"
#include "sales/invoices/register/InvoiceRegisterModel.h"
#include "sales/invoices/register/InvoiceTable.h"
#include "shell/assets/AssetTable.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <benchmark/benchmark.h>

using namespace tamarel;

namespace {

constexpr int kInvoices = 10'000;

// One application for every case: offscreen, in the dark palette's style sheet.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_invoice_register";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *created = new QApplication(argc, argv);
        created->setStyleSheet(
            QString::fromUtf8(assets::AssetTable::embedded().read(QStringLiteral("/styles/dark.qss")).data));
        return created;
    }();
    benchmark::DoNotOptimize(app);
}

// The body of GET /api/invoices as the service sends it: 10,000 invoices of
// three lines each over 40 customers and every status.
QByteArray serviceAnswer()
{
    static const QStringList statuses{"draft", "unpaid", "sent", "partial", "paid", "overdue", "void"};
    QJsonArray invoices;
    for (int i = 0; i < kInvoices; ++i) {
        const QString customer = QStringLiteral("Customer %1 Trading LLC").arg(i % 40);
        QJsonArray lines;
        for (int l = 0; l < 3; ++l)
            lines.append(QJsonObject{{"desc", QStringLiteral("Item %1").arg(l)},
                                     {"stockId", QStringLiteral("item-%1").arg(l)},
                                     {"qty", 2},
                                     {"unitPrice", 100 + l},
                                     {"taxRate", 5},
                                     {"total", 210 + l}});
        const double total = 100.0 + (i * 37) % 9000;
        invoices.append(QJsonObject{
            {"_id", QStringLiteral("inv-%1").arg(i)},
            {"invoiceNumber", QStringLiteral("INV-2026-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
            {"customerId", QStringLiteral("cust-%1").arg(i % 40)},
            {"billTo", QJsonObject{{"name", customer}, {"address", "Business Bay, Dubai"}}},
            {"issueDate", QStringLiteral("2026-%1-%2")
                              .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                              .arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {"dueDate", "2026-12-31"},
            {"currency", i % 10 == 0 ? "USD" : "AED"},
            {"status", statuses[i % statuses.size()]},
            {"totals",
             QJsonObject{{"subtotal", total / 1.05}, {"taxTotal", total - total / 1.05}, {"grandTotal", total}}},
            {"amountPaid", i % 7 == 3 ? total / 2 : 0},
            {"balanceDue", i % 7 == 3 ? total / 2 : total},
            {"lineItems", lines}});
    }
    return QJsonDocument(QJsonObject{{"success", true}, {"data", QJsonObject{{"invoices", invoices}}}}).toJson();
}

// Read the answer's bytes into rows, count the figures, draw the first page of the table.
void answerToDrawnTable(benchmark::State &state)
{
    ensureApplication();
    const QByteArray body = serviceAnswer();
    for (auto _ : state) {
        sales::InvoiceRegisterModel model;
        sales::InvoiceTable table(model);
        table.resize(1040, 420);
        model.setInvoiceRows(sales::invoiceRowsFromAnswer(body));
        benchmark::DoNotOptimize(table.grab());
    }
}
BENCHMARK(answerToDrawnTable)->Unit(benchmark::kMillisecond);

// The same through a JSON tree of the whole answer, for comparison.
void answerThroughJsonTree(benchmark::State &state)
{
    ensureApplication();
    const QByteArray body = serviceAnswer();
    for (auto _ : state) {
        sales::InvoiceRegisterModel model;
        sales::InvoiceTable table(model);
        table.resize(1040, 420);
        const QJsonArray invoices =
            QJsonDocument::fromJson(body).object().value(u"data").toObject().value(u"invoices").toArray();
        model.setInvoices(invoices);
        benchmark::DoNotOptimize(table.grab());
    }
}
BENCHMARK(answerThroughJsonTree)->Unit(benchmark::kMillisecond);

// One keystroke: the search grows or shrinks by one letter, the register
// refilters and sorts 10,000 rows, and the table redraws its first page.
void searchKeystroke(benchmark::State &state)
{
    ensureApplication();
    sales::InvoiceRegisterModel model;
    sales::InvoiceTable table(model);
    table.resize(1040, 420);
    model.setInvoices(
        QJsonDocument::fromJson(serviceAnswer()).object().value(u"data").toObject().value(u"invoices").toArray());
    const QString typed = QStringLiteral("customer 1");
    int length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        model.setSearch(typed.left(length));
        benchmark::DoNotOptimize(table.grab());
    }
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
