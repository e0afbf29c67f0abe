/*
 * An application-wide event filter for widgets that change their value on the wheel. At polish it
 * stops such a widget from taking focus by wheel. While the widget lacks focus, it hands the wheel
 * event to the parent, so the page under the field scrolls instead.
 */
#include "core/controls/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace tamarel::core {

namespace {

bool editsOnWheel(const QWidget *widget)
{
    // Scroll bars are left out because scrolling is what their wheel is for.
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget)) ||
           widget->property("wheelEdits").toBool();
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // WheelFocus becomes StrongFocus at polish, so a wheel turn over the field never focuses
        // it.
        if (event->type() == QEvent::Polish && editsOnWheel(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        if (event->type() != QEvent::Wheel || !editsOnWheel(widget) || wheelMayEdit(widget))
            return false;
        // The page under the field scrolls instead.
        if (QWidget *parent = widget->parentWidget())
            QCoreApplication::sendEvent(parent, event);
        // Returning true keeps the field itself from seeing the wheel.
        return true;
    }
};

} // namespace

bool wheelMayEdit(const QWidget *widget)
{
    // A field whose focus lives in its focus proxy counts as focused.
    return widget->hasFocus() || (widget->focusProxy() && widget->focusProxy()->hasFocus());
}

void installWheelGuard(QApplication &application)
{
    application.installEventFilter(new WheelGuard(&application));
}

} // namespace tamarel::core
