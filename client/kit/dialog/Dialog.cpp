/*
 * Builds a modal dialog on a ModalOverlay laid over the owner's window: a scrolling body column, a
 * title row with a close cross, and buttons added through the overlay. open presents the overlay
 * and then sizes the card with fit. The cross, Escape and a backdrop click all call close, which
 * hides the overlay and emits closed.
 */
#include "kit/dialog/Dialog.h"

#include "core/dialog/ModalOverlay.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace tamarel::kit {

Dialog::Dialog(QWidget *owner, const QString &title, int width)
    : QObject(owner)
    , m_overlay(new core::ModalOverlay(owner->window()))
    , m_scroll(new QScrollArea(m_overlay->card()))
    , m_bodyWidget(makePlain(m_scroll))
    , m_body(new QVBoxLayout(m_bodyWidget))
    , m_width(width)
{
    m_overlay->setTitle(title);
    m_overlay->messageLabel()->hide();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_bodyWidget);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *column = qobject_cast<QVBoxLayout *>(m_overlay->card()->layout());
    // The body goes in at index 2 of the column as the overlay built it; the title row is inserted
    // at index 0 only afterwards.
    column->insertWidget(2, m_scroll);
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
    // m_overlay is a QPointer, so if the window already deleted the overlay this is null and
    // delete does nothing.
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
    // Three signals lead here; the guard makes closed fire once per opening, not again for a
    // hidden dialog.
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
    // Uses m_width, but never wider than the overlay less 32 and never under 320: 480 in a
    // 400-wide overlay gives min(480, max(320, 368)) = 368.
    const int width = std::min(m_width, std::max(320, m_overlay->width() - 32));
    card->setFixedWidth(width);
    const QMargins margins = card->layout()->contentsMargins();
    const int bodyWidth = width - margins.left() - margins.right();
    const int body =
        m_body->hasHeightForWidth() ? m_body->totalHeightForWidth(bodyWidth) : m_body->totalSizeHint().height();
    m_scroll->setFixedHeight(body);
    // The scroll area's height just changed, so the layout must measure again before
    // heightForWidth.
    card->layout()->invalidate();
    const int room = std::max(200, m_overlay->height() - 32);
    const int whole = card->heightForWidth(width);
    // When the card is too tall, the scroll area gives up the excess but keeps at least 80: with
    // room 468, whole 600 and body 400, the scroll area is 268 high and the card 468.
    if (whole > room)
        m_scroll->setFixedHeight(std::max(80, body - (whole - room)));
    card->setFixedHeight(std::min(whole, room));
}

} // namespace tamarel::kit
