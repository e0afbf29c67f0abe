#pragma once

class QEvent;
class QObject;
class QWidget;

namespace tamarel::core {

// Controls that change their value by a pick rather than by typing (the
// shared choosers) announce it with this event, so that the unsaved-changes
// guard sees it like typing.
void announceChange(QWidget *control);

// True for events that edit a form: typing, pasting or deleting in an editable
// field, ticking a box, and announced changes.
bool isEditingEvent(QObject *receiver, QEvent *event);

} // namespace tamarel::core
