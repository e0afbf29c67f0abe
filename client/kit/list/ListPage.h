#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamarel::core {
class CustomSelect;
}

namespace tamarel::kit {

class DataTable;
class FigureCard;
class PageHeading;
class Pager;
class PillStrip;
class SelectionBar;
class StateBox;

// A list screen's frame, top to bottom in a scrolling page: heading, a row of
// key-figure cards, search and filter, status pills, the selection bar, the
// state box or the table, the pager. The screen adds what it needs; what it
// leaves out stays hidden. A list page holds no unsaved changes: it never
// arms the unsaved-changes guard.
class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    PageHeading *heading() const { return m_heading; }
    // A checkable card with a caption over a figure; the screen sets the figure.
    QPushButton *addCard(const QString &caption);
    void setCardFigure(QPushButton *card, const QString &caption, const QString &figure);
    // A key figure with a note under it.
    FigureCard *addFigure(const QString &caption);
    // The search box with its clear button.
    QLineEdit *addSearch(const QString &placeholder);
    core::CustomSelect *addFilter(const QString &name);
    // Anything else for the filter row: a period bar, a direction toggle.
    void addToFilters(QWidget *widget);
    // Something right under the filter row: search suggestions.
    void addUnderFilters(QWidget *widget);
    // Status pills under the filters; the screen adds them.
    PillStrip *pills();
    // The bar over the table that acts on the chosen rows.
    SelectionBar *selectionBar();
    StateBox *state() const { return m_state; }
    DataTable *table() const { return m_table; }
    // A screen's own table (a DataTable that knows its model) in place of the
    // plain one; the page takes it.
    void setTable(DataTable *table);
    Pager *pager() const { return m_pager; }
    // Where the screen adds anything else, under the pager.
    QVBoxLayout *column() const { return m_column; }

    // The state box in place of the table, or the table with its pager.
    void showState(bool state);

protected:
    // The cards stand in as many columns as the width gives them room for.
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards();
    int indexAfterFilters() const;

    QVBoxLayout *m_column;
    PageHeading *m_heading;
    QGridLayout *m_cards;
    QList<QWidget *> m_cardWidgets;
    QWidget *m_filters;
    QHBoxLayout *m_filterRow;
    PillStrip *m_pills = nullptr;
    SelectionBar *m_selection = nullptr;
    StateBox *m_state;
    DataTable *m_table;
    Pager *m_pager;
    int m_cardColumns = 0;
};

} // namespace tamarel::kit
