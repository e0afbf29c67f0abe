/*
 * Draws a modal inside its window. The overlay is a child widget stretched over its parent, with a
 * fixed-size card centred in it holding a title, a message and a right-aligned button row. An
 * event filter on the window re-covers it on every resize. Presses outside the card, Escape and
 * Enter become signals, and Tab cycles only through the card's focusable children. Callers set the
 * texts and add buttons, then call present(), which sizes, shows, raises and focuses the overlay.
 */
#include "core/dialog/ModalOverlay.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tamarel::core {

namespace {

// The minimum card width in pixels; a wider button row widens the card.
constexpr int kCardWidth = 440;

} // namespace

ModalOverlay::ModalOverlay(QWidget *window)
    : QWidget(window)
    , m_card(new QFrame(this))
    , m_title(new QLabel(m_card))
    , m_message(new QLabel(m_card))
    , m_buttons(new QHBoxLayout)
{
    // The role properties are style-sheet hooks. WA_StyledBackground lets a style sheet paint the
    // backdrop of a plain QWidget.
    setProperty("role", QStringLiteral("backdrop"));
    setAttribute(Qt::WA_StyledBackground);
    m_card->setProperty("role", QStringLiteral("dialog"));
    m_title->setProperty("role", QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    // The title stays hidden until setTitle gives it non-empty text.
    m_title->hide();
    m_message->setProperty("role", QStringLiteral("dialogMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);

    m_buttons->setSpacing(10);
    // The stretch comes first, so buttons added later line up at the right end.
    m_buttons->addStretch();
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addSpacing(10);
    column->addLayout(m_buttons);

    auto *center = new QVBoxLayout(this);
    center->addStretch();
    center->addWidget(m_card, 0, Qt::AlignHCenter);
    center->addStretch();

    // The filter lets eventFilter refit the overlay when the window resizes. The overlay starts
    // hidden until present().
    window->installEventFilter(this);
    hide();
}

void ModalOverlay::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_card->setAccessibleName(title);
}

void ModalOverlay::setMessage(const QString &message)
{
    m_message->setText(message);
    m_card->setAccessibleDescription(message);
    // A hidden card is sized later by present(), so only a visible one is refitted here.
    if (isVisible())
        fitCard();
}

void ModalOverlay::fitCard()
{
    // Wide enough for every button at its full size, never narrower than the usual
    // card, and as tall as the wrapped text needs at that width.
    const int width = std::max(kCardWidth, m_buttons->sizeHint().width() + 48);
    m_card->setFixedWidth(width);
    // heightForWidth reports the height the wrapped labels need at exactly that width.
    m_card->setFixedHeight(m_card->heightForWidth(width));
}

QPushButton *ModalOverlay::addButton(const QString &text, const QString &role)
{
    auto *button = new QPushButton(text, m_card);
    if (!role.isEmpty())
        button->setProperty("role", role);
    // Keeps the button from acting as a default button, so Enter is decided by keyPressEvent.
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    return button;
}

void ModalOverlay::present(QWidget *focus)
{
    fitCard();
    fitWindow();
    show();
    fitCard(); // again, now that everything shown has its style and fonts
    raise();
    if (focus)
        focus->setFocus(Qt::PopupFocusReason);
}

QWidget *dialogWindow()
{
    // activeWindow is null when the application has no focus. Then the first visible top-level
    // window that is neither a popup nor a tooltip is used.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip))
            return window;
    }
    return nullptr;
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitWindow();
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // The press position and the card's geometry are both in the overlay's coordinates, so they
    // compare directly.
    if (!m_card->geometry().contains(event->position().toPoint()))
        Q_EMIT backdropClicked();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        Q_EMIT escapePressed();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a focused button presses that button, elsewhere it answers yes.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && isAncestorOf(button)) {
            button->click();
        } else {
            Q_EMIT enterPressed();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    QList<QWidget *> chain;
    // The chain is rebuilt on each Tab, so hidden or disabled buttons drop out at once.
    for (QWidget *child : m_card->findChildren<QWidget *>()) {
        if (child->isVisibleTo(m_card) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus))
            chain << child;
    }
    // Returning true even for an empty chain stops Qt from moving focus to widgets behind the
    // overlay.
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(focusWidget());
    const qsizetype step = next ? 1 : -1;
    // The index wraps around. With 3 entries, forward from index 2 gives (2+1+3)%3 = 0, and
    // backward from 0 gives (0-1+3)%3 = 2. Focus outside the chain goes to the first entry.
    const qsizetype to = at < 0 ? 0 : (at + step + chain.size()) % chain.size();
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalOverlay::fitWindow()
{
    // Fills the parent's whole rect. It runs on present() and on every parent resize.
    setGeometry(parentWidget()->rect());
}

} // namespace tamarel::core
