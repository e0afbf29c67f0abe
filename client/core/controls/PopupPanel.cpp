#include "core/controls/PopupPanel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>

namespace tamarel::core {

PopupPanel::PopupPanel(QWidget *field)
    : QFrame(field, Qt::Popup | Qt::FramelessWindowHint)
{
    setProperty("role", QStringLiteral("popup"));
    setAttribute(Qt::WA_StyledBackground);
    // Rounded corners: what lies outside them stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PopupPanel::paintEvent(QPaintEvent *)
{
    // A see-through window gets no background from the style sheet on its own.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void PopupPanel::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

void PopupPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        parentWidget()->setFocus(Qt::PopupFocusReason);
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace tamarel::core
