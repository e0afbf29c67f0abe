#pragma once

#include <QList>
#include <QString>

namespace tamarel::kit {

// Pages of a list, 20 rows at a time unless the screen says otherwise. The
// page asked for is pulled back into range whenever the number of rows
// shrinks under it.
class Paging {
public:
    static constexpr int kPageSize = 20;

    void setCount(int count);
    int count() const { return m_count; }
    void setPageSize(int size);
    int pageSize() const { return m_pageSize; }
    void setPage(int page);
    int page() const;
    int pageCount() const;
    // Row range of the page shown: [first(), end()).
    int first() const;
    int end() const;
    // What the rows are called: "Showing 1–1 of 1 invoice", "… of 57 invoices".
    void setNoun(const QString &one, const QString &many);
    // "Showing 21–40 of 57"; nothing when there are no rows.
    QString text() const;
    // The page buttons to offer, 0 standing for a gap: every page up to five;
    // else the first, the current page with its neighbours (2–4 near the
    // start, the last four near the end) and the last.
    static QList<int> pageButtons(int current, int pages);
    QList<int> pageButtons() const { return pageButtons(page(), pageCount()); }

private:
    int m_count = 0;
    int m_page = 1;
    int m_pageSize = kPageSize;
    QString m_one;
    QString m_many;
};

} // namespace tamarel::kit
