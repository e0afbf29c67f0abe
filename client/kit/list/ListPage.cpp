/*
 * Stacks a list screen's parts in one scrolling page at most 1200 wide. The fixed parts are made
 * up front and the optional ones on first use. Cards sit in a grid that placeCards rebuilds
 * whenever the width or the card count changes. Parts added later are inserted by position next to
 * the filter row or the state box, so they land in their place in the column even after the table
 * and pager exist.
 */
#include "kit/list/ListPage.h"

#include "core/controls/CustomSelect.h"
#include "kit/list/FigureCard.h"
#include "kit/list/Pager.h"
#include "kit/list/SelectionBar.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"
#include "kit/widgets/PillStrip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::kit {

namespace {

// The least width a key-figure card is given before the row wraps.
constexpr int kCardWidth = 150;

} // namespace

ListPage::ListPage(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    m_column = makeScrollingPage(this, 1200);
    QWidget *page = m_column->parentWidget();
    m_heading = new PageHeading(title, subtitle, page);
    m_column->addWidget(m_heading);
    m_cards = new QGridLayout;
    m_cards->setSpacing(10);
    m_column->addLayout(m_cards);
    m_filters = new QWidget(page);
    m_filters->setProperty("role", QStringLiteral("plain"));
    m_filterRow = new QHBoxLayout(m_filters);
    m_filterRow->setContentsMargins(0, 0, 0, 0);
    m_filterRow->setSpacing(10);
    m_filters->hide();
    m_column->addWidget(m_filters);
    m_state = new StateBox(page);
    m_column->addWidget(m_state);
    m_table = new DataTable(title, page);
    m_column->addWidget(m_table);
    m_pager = new Pager(page);
    m_column->addWidget(m_pager);
    m_column->addStretch();
}

QPushButton *ListPage::addCard(const QString &caption)
{
    auto *card = makeButton(caption, QStringLiteral("typeCard"), m_heading->parentWidget());
    card->setCheckable(true);
    card->setMinimumWidth(90);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_cardWidgets.append(card);
    placeCards();
    return card;
}

void ListPage::setCardFigure(QPushButton *card, const QString &caption, const QString &figure)
{
    setButtonText(card, caption + u'\n' + figure);
    card->setAccessibleName(caption);
}

FigureCard *ListPage::addFigure(const QString &caption)
{
    auto *card = new FigureCard(caption, m_heading->parentWidget());
    m_cardWidgets.append(card);
    placeCards();
    return card;
}

QLineEdit *ListPage::addSearch(const QString &placeholder)
{
    auto *search = makeInput(placeholder, placeholder, m_filters);
    search->setClearButtonEnabled(true);
    // Index 0 keeps the search box first in the filter row even when filters were added before it,
    // and its stretch of 1 gives it the spare width.
    m_filterRow->insertWidget(0, search, 1);
    m_filters->show();
    return search;
}

core::CustomSelect *ListPage::addFilter(const QString &name)
{
    auto *select = new core::CustomSelect(m_filters);
    select->setAccessibleName(name);
    select->setMinimumWidth(170);
    m_filterRow->addWidget(select);
    m_filters->show();
    return select;
}

void ListPage::addToFilters(QWidget *widget)
{
    widget->setParent(m_filters);
    m_filterRow->addWidget(widget);
    m_filters->show();
}

int ListPage::indexAfterFilters() const
{
    // This is the spot right below the filter row; each insert there pushes whatever was placed
    // there earlier further down.
    return m_column->indexOf(m_filters) + 1;
}

void ListPage::addUnderFilters(QWidget *widget)
{
    widget->setParent(m_filters->parentWidget());
    m_column->insertWidget(indexAfterFilters(), widget);
}

PillStrip *ListPage::pills()
{
    if (!m_pills) {
        m_pills = new PillStrip(m_filters->parentWidget());
        m_column->insertWidget(indexAfterFilters(), m_pills);
    }
    return m_pills;
}

SelectionBar *ListPage::selectionBar()
{
    if (!m_selection) {
        m_selection = new SelectionBar(m_filters->parentWidget());
        // Inserted just above the state box, which puts it under the filters and pills and over
        // the table.
        m_column->insertWidget(m_column->indexOf(m_state), m_selection);
    }
    return m_selection;
}

void ListPage::setTable(DataTable *table)
{
    // The new table takes the old one's place in the column. The old table is deleted, and the new
    // one is reparented to the page widget.
    const int at = m_column->indexOf(m_table);
    delete m_table;
    m_table = table;
    m_table->setParent(m_state->parentWidget());
    m_column->insertWidget(at, m_table);
}

void ListPage::showState(bool state)
{
    m_state->setVisible(state);
    m_table->setVisible(!state);
    // The pager is only ever hidden here, never shown again; Pager::show sets its visibility.
    if (state)
        m_pager->hide();
}

void ListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void ListPage::placeCards()
{
    const auto count = int(m_cardWidgets.size());
    if (count == 0)
        return;
    // The page's column: the page's width less its margins, at most 1200.
    const int room = std::clamp(width() - 48, 1, 1200);
    // The column count is room / 150, at least 1 and at most the card count. A width of 1000 gives
    // a room of 952 and 6 columns, cut to 4 for four cards. A width of 500 gives 3 columns, and
    // four cards then stand 2 per row.
    const int columns = std::clamp(room / kCardWidth, 1, count);
    // Two rows of unequal length look ragged: four cards stand two by two.
    const int perRow = columns < count && count == 4 ? 2 : columns;
    // Nothing changes when the column count holds and the grid already has every card. A newly
    // added card fails the second test and forces a rebuild.
    if (perRow == m_cardColumns && m_cards->count() == count)
        return;
    m_cardColumns = perRow;
    for (QWidget *card : std::as_const(m_cardWidgets))
        m_cards->removeWidget(card);
    for (int i = 0; i < count; ++i)
        m_cards->addWidget(m_cardWidgets[i], i / perRow, i % perRow);
    // Columns past perRow lose their stretch, so columns left over from a wider layout take no
    // room.
    for (int c = 0; c < count; ++c)
        m_cards->setColumnStretch(c, c < perRow ? 1 : 0);
}

} // namespace tamarel::kit
