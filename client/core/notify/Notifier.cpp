/*
 * Keeps the list of toasts on screen and signals each addition and removal; show() adds one with a
 * fresh id and asks the schedule to dismiss it after its kind's time, and a host widget follows
 * the shown and dismissed signals.
 */
#include "core/notify/Notifier.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace tamarel::core {

QString toastLabel(ToastKind kind)
{
    switch (kind) {
    case ToastKind::Success:
        return QStringLiteral("Success");
    case ToastKind::Error:
        return QStringLiteral("Error");
    case ToastKind::Warning:
        return QStringLiteral("Warning");
    case ToastKind::Info:
        break;
    }
    // Info and any value outside the enum fall through to the same text.
    return QStringLiteral("Info");
}

int toastDurationMs(ToastKind kind)
{
    switch (kind) {
    case ToastKind::Success:
        return 3000;
    case ToastKind::Error:
        return 5000;
    case ToastKind::Warning:
        return 4000;
    case ToastKind::Info:
        break;
    }
    return 3500;
}

QString toastKindKey(ToastKind kind)
{
    return toastLabel(kind).toLower();
}

Notifier::Notifier(QObject *parent, Schedule schedule)
    : QObject(parent)
    , m_schedule(std::move(schedule))
{
    if (!m_schedule) {
        // The timer uses this notifier as its context, so an expiry never runs after the notifier
        // is gone.
        m_schedule = [this](int ms, std::function<void()> expire) { QTimer::singleShot(ms, this, std::move(expire)); };
    }
}

int Notifier::show(ToastKind kind, const QString &message)
{
    // A message already on screen is not stacked again: it shows once, for the
    // full time from its latest raising.
    for (const Toast &toast : std::as_const(m_toasts)) {
        if (toast.kind == kind && toast.message == message) {
            dismiss(toast.id);
            break;
        }
    }
    const int id = m_nextId++;
    m_toasts.append({id, kind, message});
    Q_EMIT shown(id);
    // Ids rise from 1 and are never reused, so the timer of a replaced duplicate later finds
    // nothing: dismissing that old id removes nothing and emits no signal.
    m_schedule(toastDurationMs(kind), [this, id] { dismiss(id); });
    return id;
}

void Notifier::dismiss(int id)
{
    const auto removed = m_toasts.removeIf([id](const Toast &toast) { return toast.id == id; });
    if (removed > 0)
        Q_EMIT dismissed(id);
}

Notifier &notify()
{
    // Owned by the application so that it goes with the event loop it uses.
    static QPointer<Notifier> notifier;
    // The QPointer turns null if the application object deletes the notifier, and the next call
    // builds a new one.
    if (!notifier)
        notifier = new Notifier(QCoreApplication::instance());
    return *notifier;
}

} // namespace tamarel::core
