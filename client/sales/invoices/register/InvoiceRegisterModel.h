#pragma once

#include "core/csv/CsvWriter.h"
#include "kit/list/Paging.h"
#include "sales/invoices/register/InvoiceRow.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QSet>

namespace tamarel::sales {

enum class InvoiceSort { IssueDate, DueDate, Amount, Customer, Status, Number, Items };

// The four figures over every loaded invoice, in the base currency: each
// invoice converted at its own rate; foreign invoices without a rate (drafts)
// are counted but add no money.
struct RegisterFigures {
    double invoiced = 0;
    int count = 0;
    double received = 0;
    int paidCount = 0;
    double outstanding = 0; // balances due of issued invoices
    double overdue = 0;
    int overdueCount = 0;
};

// The invoice register: search, status pills, sorting, pages of 200 and the
// selection. Views read pageRows(); every change announces `changed`.
class InvoiceRegisterModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 200;

    explicit InvoiceRegisterModel(QObject *parent = nullptr);

    void setInvoices(const QJsonArray &invoices);
    // Rows already read, as from invoiceRowsFromAnswer().
    void setInvoiceRows(QList<InvoiceRow> rows);
    const QList<InvoiceRow> &rows() const { return m_rows; }
    const InvoiceRow *row(const QString &id) const;

    void setSearch(const QString &text);
    QString search() const { return m_search; }
    // "" for all, else a shown status.
    void setStatusFilter(const QString &status);
    QString statusFilter() const { return m_status; }
    // Choosing a sort sets descending; choosing the sorted one again flips it.
    void sortBy(InvoiceSort key);
    void chooseSort(InvoiceSort key);
    InvoiceSort sortKey() const { return m_sort; }
    bool descending() const { return m_descending; }

    int page() const { return m_page; }
    int pageCount() const;
    void setPage(int page);
    QList<const InvoiceRow *> pageRows() const;
    int filteredCount() const { return static_cast<int>(m_filtered.size()); }
    // The page shown among the filtered rows, pages of 200 "invoices".
    kit::Paging paging() const;
    // "Showing 1–200 of 950 invoices", "Showing 1–1 of 1 invoice"
    QString pageSummary() const;

    RegisterFigures figures() const { return m_figures; }
    void setBaseCurrency(const QString &code);
    QString baseCurrency() const { return m_baseCurrency; }
    // Count of a pill: "" counts every invoice; proformas only count under all.
    int statusCount(const QString &status) const;

    const QSet<QString> &selection() const { return m_selected; }
    void setSelected(const QString &id, bool selected);
    // The header box: the whole current page, or nothing.
    void selectPage(bool selected);
    bool pageSelected() const;
    void clearSelection();
    // Selected rows of the current page.
    QList<const InvoiceRow *> selectedRows() const;

    static QList<core::csv::CsvRow> csvRows(const QList<const InvoiceRow *> &rows);
    QList<const InvoiceRow *> allRows() const;

Q_SIGNALS:
    void changed();

private:
    void resort();
    void refilter();

    QList<InvoiceRow> m_rows;
    QList<int> m_sorted; // every row, in the chosen order
    QList<int> m_filtered;
    QString m_search;
    QString m_status;
    InvoiceSort m_sort = InvoiceSort::IssueDate;
    bool m_descending = true;
    int m_page = 1;
    void recountFigures();

    RegisterFigures m_figures;
    QString m_baseCurrency = QStringLiteral("AED");
    QHash<QString, int> m_statusCounts;
    QSet<QString> m_selected;
};

// "invoices_2025-03-05.csv"
QString exportFileName();

} // namespace tamarel::sales
