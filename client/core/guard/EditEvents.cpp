/*
 * Decides which events count as form edits for the unsaved-changes guard. Pick-based controls
 * announce a change by sending a lazily registered custom event. isEditingEvent accepts that event
 * from any receiver. Otherwise it maps a text editor's viewport to its editor, requires the widget
 * to be enabled, and applies per-type rules for key presses, input-method commits, drops and mouse
 * releases.
 */
#include "core/guard/EditEvents.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tamarel::core {

namespace {

QEvent::Type changeEventType()
{
    // Registered once per process on first call; every later call returns the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool isEditable(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    // A combo box counts as editable whether or not it is, because picking an item changes its
    // value.
    return qobject_cast<const QComboBox *>(widget) != nullptr;
}

// The text editors of QTextEdit and QPlainTextEdit receive input in their viewport.
const QWidget *editorOf(const QWidget *widget)
{
    // Qt gives scroll-area viewports this object name. Mapping the viewport to its parent lets
    // isEditable see the QTextEdit or QPlainTextEdit.
    if (widget && widget->objectName() == QLatin1String("qt_scrollarea_viewport"))
        return widget->parentWidget();
    return widget;
}

bool editsText(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo) ||
        key->matches(QKeySequence::Redo))
        return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    // The first character must be printable and Control must not be held. Typed letters, including
    // Shift capitals, count; arrows and other keys with no text do not.
    return !text.isEmpty() && text.front().isPrint() && !(key->modifiers() & Qt::ControlModifier);
}

} // namespace

void announceChange(QWidget *control)
{
    QEvent event(changeEventType());
    // sendEvent delivers synchronously through the application's event filters, so a guard's
    // filter sees the event before this returns.
    QCoreApplication::sendEvent(control, &event);
}

bool isEditingEvent(QObject *receiver, QEvent *event)
{
    if (event->type() == changeEventType())
        return true;
    const QWidget *widget = editorOf(qobject_cast<QWidget *>(receiver));
    if (!widget || !widget->isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Up and Down step a spin box's value, so they count even though they produce no text.
        if (qobject_cast<const QAbstractSpinBox *>(widget) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
            return isEditable(widget);
        return isEditable(widget) && editsText(key);
    }
    case QEvent::InputMethod:
        // Composition text not yet committed does not change the field, so only a commit counts.
        return isEditable(widget) && !static_cast<QInputMethodEvent *>(event)->commitString().isEmpty();
    case QEvent::Drop:
        return isEditable(widget);
    case QEvent::MouseButtonRelease:
        // A release on a checkable button, such as a checkbox, radio or toggle, counts as an edit;
        // a plain push button does not. Every slider release counts.
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            return button->isCheckable();
        return qobject_cast<const QAbstractSlider *>(widget) != nullptr;
    default:
        return false;
    }
}

} // namespace tamarel::core
