/*
 * Defines the Alt shortcut table and maps key presses to its entries. An application-wide event
 * filter limited to one window sends Alt+/ to the panel toggle, and a letter to the
 * unsaved-changes guard before the matching path is opened.
 */
#include "app/shortcuts/Shortcuts.h"

#include "core/guard/UnsavedChangesGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tamarel::app {

const QList<Shortcut> &shortcuts()
{
    static const QList<Shortcut> table{
        {Qt::Key_S, QStringLiteral("/Sales/Salesorders/Newsalesorders"), QStringLiteral("New Sales Order")},
        {Qt::Key_P, QStringLiteral("/Purchase/Purchaseorders/Newpurchaseorders"), QStringLiteral("New Purchase Order")},
        {Qt::Key_I, QStringLiteral("/Items/Items/New"), QStringLiteral("New Item")},
        {Qt::Key_C, QStringLiteral("/Sales/Customers/Newcustomers"), QStringLiteral("New Customer")},
        {Qt::Key_V, QStringLiteral("/Purchase/Vendors/NewVendor"), QStringLiteral("New Vendor")},
        {Qt::Key_H, QStringLiteral("/Home"), QStringLiteral("Home")},
    };
    return table;
}

ShortcutHit shortcutFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Alt must be held and Control and Meta must not be; Shift is never checked, so Alt+Shift+S
    // still counts as Alt+S.
    if (!modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::ControlModifier) ||
        modifiers.testFlag(Qt::MetaModifier))
        return {};
    if (key == Qt::Key_Slash)
        return {std::nullopt, true};
    for (const Shortcut &shortcut : shortcuts()) {
        if (shortcut.key == key)
            return {shortcut.path, false};
    }
    return {};
}

KeyboardShortcuts::KeyboardShortcuts(QWidget *frame, Open open)
    : QObject(frame)
    , m_frame(frame)
    , m_open(std::move(open))
{
    // Being installed on the application, the filter sees key presses for every object, so
    // eventFilter narrows them to the frame's window.
    qApp->installEventFilter(this);
}

bool KeyboardShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // m_frame is a QPointer, so once the frame is destroyed it reads null and every event passes
    // through.
    if (event->type() != QEvent::KeyPress || !m_frame || !m_frame->isVisible())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_frame->window())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const ShortcutHit hit = shortcutFor(key->key(), key->modifiers());
    if (hit.togglePanel) {
        Q_EMIT togglePanel();
        return true;
    }
    if (hit.path) {
        // The panel is closed before the guard runs, so any prompt from the guard does not appear
        // under it.
        Q_EMIT closePanel();
        core::unsavedChanges().attempt([open = m_open, path = *hit.path] { open(path); });
        // Returning true keeps a matched key from reaching the focused widget.
        return true;
    }
    return false;
}

} // namespace tamarel::app
