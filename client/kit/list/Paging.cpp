#include "kit/list/Paging.h"

#include <algorithm>

namespace tamarel::kit {

void Paging::setCount(int count)
{
    m_count = std::max(0, count);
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
    return std::max(1, (m_count + kPageSize - 1) / kPageSize);
}

int Paging::first() const
{
    return std::min(m_count, (page() - 1) * kPageSize);
}

int Paging::end() const
{
    return std::min(m_count, first() + kPageSize);
}

QString Paging::text() const
{
    if (m_count == 0)
        return {};
    return QStringLiteral("Showing %1–%2 of %3").arg(first() + 1).arg(end()).arg(m_count);
}

} // namespace tamarel::kit
