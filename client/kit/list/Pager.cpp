/*
 * Shows a paging summary with previous and next buttons, optional numbered page buttons and an
 * optional rows-per-page select. The buttons never change the page themselves: they emit
 * pageRequested or pageSizeRequested. The screen answers by calling show() with the new Paging,
 * which rebuilds the number buttons and sets m_page, the value the arrows count from.
 */
#include "kit/list/Pager.h"

#include "core/controls/CustomSelect.h"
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
    , m_numbers(new QHBoxLayout)
    , m_next(makeButton(QStringLiteral("Next →"), QStringLiteral("pageButton"), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_text->setMinimumWidth(0);
    row->addWidget(m_text, 1);
    row->addWidget(m_previous);
    m_numbers->setSpacing(4);
    row->addLayout(m_numbers);
    row->addWidget(m_next);
    connect(m_previous, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(m_page + 1); });
}

void Pager::showPageButtons(bool shown)
{
    // Only the next show() reads this; the buttons already shown stay until then.
    m_pageButtons = shown;
}

void Pager::offerPageSizes(const QList<int> &sizes)
{
    // The select is made on the first call and put at the end of the row; later calls only replace
    // its options.
    if (!m_size) {
        m_size = new core::CustomSelect(this);
        m_size->setAccessibleName(QStringLiteral("Rows per page"));
        static_cast<QHBoxLayout *>(layout())->addWidget(m_size);
        // Option values are the plain numbers, so toInt gives the size back.
        connect(m_size, &core::CustomSelect::changed, this,
                [this](const QString &value) { Q_EMIT pageSizeRequested(value.toInt()); });
    }
    QList<core::SelectOption> options;
    for (int size : sizes)
        options.append({QString::number(size), QString::number(size) + QStringLiteral(" / page")});
    m_size->setOptions(options);
}

void Pager::show(const Paging &paging, const QString &summary)
{
    m_page = paging.page();
    m_text->setText(summary.isEmpty() ? paging.text() : summary);
    m_previous->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < paging.pageCount());
    const bool several = paging.pageCount() > 1;
    m_previous->setVisible(several);
    m_next->setVisible(several);
    clearLayout(m_numbers);
    if (m_pageButtons && several) {
        for (int number : paging.pageButtons()) {
            // A zero in pageButtons() is drawn as a muted ellipsis instead of a button.
            if (number == 0) {
                m_numbers->addWidget(makeLabel(QStringLiteral("…"), QStringLiteral("muted"), this));
                continue;
            }
            auto *button = makeButton(QString::number(number), QStringLiteral("pageButton"), this);
            button->setAccessibleName(QStringLiteral("Page ") + QString::number(number));
            button->setCheckable(true);
            button->setChecked(number == m_page);
            button->setProperty("current", number == m_page);
            connect(button, &QPushButton::clicked, this, [this, number] { Q_EMIT pageRequested(number); });
            m_numbers->addWidget(button);
        }
    }
    if (m_size)
        m_size->setValue(QString::number(paging.pageSize()));
    // With no rows and no summary the whole pager hides; a summary keeps it visible even for an
    // empty list.
    setVisible(paging.count() > 0 || !summary.isEmpty());
}

} // namespace tamarel::kit
