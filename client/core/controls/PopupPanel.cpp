#include "core/controls/PopupPanel.h"

#include <QKeyEvent>

namespace tamarel::core {

PopupPanel::PopupPanel(QWidget *field)
    : QFrame(field, Qt::Popup | Qt::FramelessWindowHint)
{
    setProperty("role", QStringLiteral("popup"));
    setAttribute(Qt::WA_StyledBackground);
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
