#pragma once

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamarel::core {
class CustomSelect;
}

namespace tamarel::kit {

class DataTable;
class PageHeading;
class Pager;
class StateBox;

// A list screen's frame, top to bottom in a scrolling page: heading, a row of
// key-figure cards, search and filter, the state box or the table, the pager.
// The screen adds what it needs; what it leaves out stays hidden.
class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    PageHeading *heading() const { return m_heading; }
    // A checkable card with a caption over a figure; the screen sets the figure.
    QPushButton *addCard(const QString &caption);
    void setCardFigure(QPushButton *card, const QString &caption, const QString &figure);
    // The search box with its clear button.
    QLineEdit *addSearch(const QString &placeholder);
    core::CustomSelect *addFilter(const QString &name);
    // Anything else for the filter row: a period bar.
    void addToFilters(QWidget *widget);
    StateBox *state() const { return m_state; }
    DataTable *table() const { return m_table; }
    Pager *pager() const { return m_pager; }
    // Where the screen adds anything else, under the pager.
    QVBoxLayout *column() const { return m_column; }

    // The state box in place of the table, or the table with its pager.
    void showState(bool state);

private:
    QVBoxLayout *m_column;
    PageHeading *m_heading;
    QHBoxLayout *m_cards;
    QWidget *m_filters;
    QHBoxLayout *m_filterRow;
    StateBox *m_state;
    DataTable *m_table;
    Pager *m_pager;
};

} // namespace tamarel::kit
