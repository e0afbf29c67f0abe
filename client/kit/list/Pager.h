#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tamarel::core {
class CustomSelect;
}

namespace tamarel::kit {

class Paging;

// "Showing 1–20 of 57" with "← Prev" and "Next →"; on request a button per
// page between them and a chooser of the page size after them.
class Pager : public QWidget {
    Q_OBJECT
public:
    explicit Pager(QWidget *parent = nullptr);

    // A button per page (with gaps, see Paging::pageButtons).
    void showPageButtons(bool shown);
    // "10 / page" for each size; choosing one reports pageSizeRequested.
    void offerPageSizes(const QList<int> &sizes);
    // `summary`, when given, stands in for "Showing 1–20 of 57": a list with its
    // own line under it keeps one line, not two.
    void show(const Paging &paging, const QString &summary = {});

Q_SIGNALS:
    void pageRequested(int page);
    void pageSizeRequested(int size);

private:
    QLabel *m_text;
    QPushButton *m_previous;
    QHBoxLayout *m_numbers;
    QPushButton *m_next;
    core::CustomSelect *m_size = nullptr;
    bool m_pageButtons = false;
    int m_page = 1;
};

} // namespace tamarel::kit
