#include "kit/page/PageHeading.h"

#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::kit {

PageHeading::PageHeading(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_title(makeLabel(title, QStringLiteral("pageTitle"), this))
    , m_buttons(new QHBoxLayout)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    auto *line = makeLabel(subtitle, QStringLiteral("muted"), this);
    line->setWordWrap(true);
    titles->addWidget(line);
    row->addLayout(titles, 1);
    m_buttons->setSpacing(8);
    row->addLayout(m_buttons);
}

QPushButton *PageHeading::addButton(const QString &text, const QString &role)
{
    auto *button = makeButton(text, role, this);
    m_buttons->addWidget(button, 0, Qt::AlignTop);
    return button;
}

} // namespace tamarel::kit
