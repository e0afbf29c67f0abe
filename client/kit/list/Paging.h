#pragma once

#include <QString>

namespace tamarel::kit {

// Pages of a list shown 20 rows at a time. The page asked for is pulled back
// into range whenever the number of rows shrinks under it.
class Paging {
public:
    static constexpr int kPageSize = 20;

    void setCount(int count);
    int count() const { return m_count; }
    void setPage(int page);
    int page() const;
    int pageCount() const;
    // Row range of the page shown: [first(), end()).
    int first() const;
    int end() const;
    // "Showing 21–40 of 57"; nothing when there are no rows.
    QString text() const;

private:
    int m_count = 0;
    int m_page = 1;
};

} // namespace tamarel::kit
