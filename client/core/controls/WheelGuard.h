#pragma once

class QApplication;
class QWidget;

namespace tamarel::core {

// No silent edits: the mouse wheel changes a number field (spin boxes,
// sliders, drop-down boxes, and any widget marked with the property
// "wheelEdits") only while it has the keyboard focus; otherwise the wheel
// scrolls the page under it. Such fields take focus by click or Tab, never by wheel.
void installWheelGuard(QApplication &application);

// Whether the wheel over `widget` may change its value now.
bool wheelMayEdit(const QWidget *widget);

} // namespace tamarel::core
