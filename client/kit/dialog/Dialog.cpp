#include "kit/dialog/Dialog.h"

#include "core/dialog/ModalOverlay.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tamarel::kit {

Dialog::Dialog(QWidget *owner, const QString &title, int width)
    : QObject(owner)
    , m_overlay(new core::ModalOverlay(owner->window()))
    , m_body(new QVBoxLayout)
    , m_width(width)
{
    m_overlay->setTitle(title);
    m_overlay->messageLabel()->hide();
    m_body->setSpacing(10);
    auto *column = qobject_cast<QVBoxLayout *>(m_overlay->card()->layout());
    column->insertLayout(2, m_body);
    // The title shares its line with the close button.
    auto *titleRow = new QHBoxLayout;
    column->removeWidget(m_overlay->titleLabel());
    titleRow->addWidget(m_overlay->titleLabel(), 1);
    auto *cross = makeButton(QStringLiteral("✕"), QStringLiteral("ghost"), m_overlay->card());
    cross->setAccessibleName(QStringLiteral("Close"));
    titleRow->addWidget(cross, 0, Qt::AlignTop);
    column->insertLayout(0, titleRow);
    connect(cross, &QPushButton::clicked, this, &Dialog::close);
    connect(m_overlay, &core::ModalOverlay::escapePressed, this, &Dialog::close);
    connect(m_overlay, &core::ModalOverlay::backdropClicked, this, &Dialog::close);
}

Dialog::~Dialog()
{
    delete m_overlay;
}

QPushButton *Dialog::addButton(const QString &text, const QString &role)
{
    QPushButton *button = m_overlay->addButton(text, role);
    setButtonText(button, text);
    return button;
}

void Dialog::setTitle(const QString &title)
{
    m_overlay->setTitle(title);
}

void Dialog::open(QWidget *focus)
{
    m_overlay->present(focus);
    fit();
}

void Dialog::close()
{
    if (!m_overlay->isVisible())
        return;
    m_overlay->hide();
    Q_EMIT closed();
}

QWidget *Dialog::card() const
{
    return m_overlay->card();
}

bool Dialog::isOpen() const
{
    return m_overlay->isVisible();
}

void Dialog::fit()
{
    QWidget *card = m_overlay->card();
    // Nested layouts keep their measures until told: a table that just got
    // its rows would still count as empty.
    for (QLayout *layout : card->findChildren<QLayout *>())
        layout->invalidate();
    card->layout()->invalidate();
    const int width = std::min(m_width, std::max(320, m_overlay->width() - 32));
    card->setFixedWidth(width);
    card->setFixedHeight(std::min(card->heightForWidth(width), std::max(200, m_overlay->height() - 32)));
}

} // namespace tamarel::kit
