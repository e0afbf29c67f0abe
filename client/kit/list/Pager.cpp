#include "kit/list/Pager.h"

#include "kit/list/Paging.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tamarel::kit {

Pager::Pager(QWidget *parent)
    : QWidget(parent)
    , m_text(makeLabel({}, QStringLiteral("muted"), this))
    , m_previous(makeButton(QStringLiteral("← Prev"), QStringLiteral("pageButton"), this))
    , m_next(makeButton(QStringLiteral("Next →"), QStringLiteral("pageButton"), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_text, 1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    connect(m_previous, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(m_page + 1); });
}

void Pager::show(const Paging &paging)
{
    m_page = paging.page();
    m_text->setText(paging.text());
    m_previous->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < paging.pageCount());
    const bool several = paging.pageCount() > 1;
    m_previous->setVisible(several);
    m_next->setVisible(several);
    setVisible(paging.count() > 0);
}

} // namespace tamarel::kit
