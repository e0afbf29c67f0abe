/*
 * Holds a row count, a page size and a page number, and derives from them the page count, the row
 * range shown, the summary line and the page buttons. The setters clamp their input: the count to
 * at least zero, the size to at least one, and the page into 1..pageCount. page() clamps again
 * because a later setCount can shrink the page count under a page set earlier.
 */
#include "kit/list/Paging.h"

#include "kit/list/CountText.h"

#include <algorithm>

namespace tamarel::kit {

void Paging::setCount(int count)
{
    m_count = std::max(0, count);
}

void Paging::setPageSize(int size)
{
    m_pageSize = std::max(1, size);
}

void Paging::setPage(int page)
{
    m_page = std::clamp(page, 1, pageCount());
}

int Paging::page() const
{
    return std::clamp(m_page, 1, pageCount());
}

int Paging::pageCount() const
{
    // Ceiling division: 57 rows at 20 a page gives (57 + 19) / 20 = 3, and zero rows still counts
    // as one page.
    return std::max(1, (m_count + m_pageSize - 1) / m_pageSize);
}

int Paging::first() const
{
    // On page 3 of 57 rows, first = min(57, 40) = 40 and end = min(57, 60) = 57, so text() shows
    // "41–57".
    return std::min(m_count, (page() - 1) * m_pageSize);
}

int Paging::end() const
{
    return std::min(m_count, first() + m_pageSize);
}

void Paging::setNoun(const QString &one, const QString &many)
{
    m_one = one;
    m_many = many;
}

QString Paging::text() const
{
    if (m_count == 0)
        return {};
    const QString total = m_one.isEmpty() ? QString::number(m_count) : countText(m_count, m_one, m_many);
    return QStringLiteral("Showing %1–%2 of %3").arg(first() + 1).arg(end()).arg(total);
}

QList<int> Paging::pageButtons(int current, int pages)
{
    QList<int> out;
    if (pages <= 5) {
        for (int p = 1; p <= pages; ++p)
            out << p;
        return out;
    }
    // With ten pages, current 5 gives 1, 0, 4, 5, 6, 0, 10; current 2 gives 1, 2, 3, 4, 0, 10;
    // current 9 gives 1, 0, 7, 8, 9, 10.
    int from = current - 1;
    int to = current + 1;
    if (current <= 3) {
        from = 2;
        to = 4;
    } else if (current >= pages - 2) {
        from = pages - 3;
        to = pages - 1;
    }
    out << 1;
    if (from > 2)
        out << 0;
    for (int p = from; p <= to; ++p)
        out << p;
    if (to < pages - 1)
        out << 0;
    out << pages;
    return out;
}

} // namespace tamarel::kit
