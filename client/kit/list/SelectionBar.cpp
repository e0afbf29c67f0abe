/*
 * A frame with a count label that takes the spare width, followed by action buttons appended in
 * the order they are added. setCount rewrites the label and shows the bar only while the count is
 * above zero.
 */
#include "kit/list/SelectionBar.h"

#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tamarel::kit {

SelectionBar::SelectionBar(QWidget *parent)
    : QFrame(parent)
    , m_count(makeLabel({}, {}, this))
    , m_row(new QHBoxLayout(this))
{
    setProperty("role", QStringLiteral("selectionBar"));
    m_row->setContentsMargins(12, 6, 12, 6);
    m_row->setSpacing(8);
    m_row->addWidget(m_count, 1);
    // Stays hidden until setCount reports at least one chosen row.
    hide();
}

QPushButton *SelectionBar::addButton(const QString &text, const QString &role)
{
    auto *button = makeButton(text, role, this);
    m_row->addWidget(button);
    return button;
}

void SelectionBar::setCount(int count)
{
    m_count->setText(QString::number(count) + QStringLiteral(" selected"));
    setVisible(count > 0);
}

} // namespace tamarel::kit
