#include "kit/list/ListPage.h"

#include "core/controls/CustomSelect.h"
#include "kit/list/Pager.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::kit {

ListPage::ListPage(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    m_column = makeScrollingPage(this, 1200);
    QWidget *page = m_column->parentWidget();
    m_heading = new PageHeading(title, subtitle, page);
    m_column->addWidget(m_heading);
    m_cards = new QHBoxLayout;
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
    m_cards->addWidget(card);
    return card;
}

void ListPage::setCardFigure(QPushButton *card, const QString &caption, const QString &figure)
{
    setButtonText(card, caption + u'\n' + figure);
    card->setAccessibleName(caption);
}

QLineEdit *ListPage::addSearch(const QString &placeholder)
{
    auto *search = makeInput(placeholder, placeholder, m_filters);
    search->setClearButtonEnabled(true);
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

void ListPage::showState(bool state)
{
    m_state->setVisible(state);
    m_table->setVisible(!state);
    if (state)
        m_pager->hide();
}

} // namespace tamarel::kit
