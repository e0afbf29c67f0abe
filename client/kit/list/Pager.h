#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tamarel::kit {

class Paging;

// "Showing 1–20 of 57" with "← Prev" and "Next →".
class Pager : public QWidget {
    Q_OBJECT
public:
    explicit Pager(QWidget *parent = nullptr);

    void show(const Paging &paging);

Q_SIGNALS:
    void pageRequested(int page);

private:
    QLabel *m_text;
    QPushButton *m_previous;
    QPushButton *m_next;
    int m_page = 1;
};

} // namespace tamarel::kit
