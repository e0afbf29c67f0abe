#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tamarel::core {

enum class ToastKind { Success, Error, Warning, Info };

struct Toast {
    int id = 0;
    ToastKind kind = ToastKind::Info;
    QString message;
};

QString toastLabel(ToastKind kind);   // "Success", "Error", "Warning", "Info"
int toastDurationMs(ToastKind kind);  // 3000, 5000, 4000, 3500
QString toastKindKey(ToastKind kind); // "success", … (the style property)

// The toasts on screen: each shows for its kind's time, or until dismissed.
class Notifier : public QObject {
    Q_OBJECT
public:
    // Runs `expire` after `ms`; tests hand in their own clock.
    using Schedule = std::function<void(int ms, std::function<void()> expire)>;

    explicit Notifier(QObject *parent = nullptr, Schedule schedule = {});

    int success(const QString &message) { return show(ToastKind::Success, message); }
    int error(const QString &message) { return show(ToastKind::Error, message); }
    int warning(const QString &message) { return show(ToastKind::Warning, message); }
    int info(const QString &message) { return show(ToastKind::Info, message); }
    int show(ToastKind kind, const QString &message);

    void dismiss(int id);

    const QList<Toast> &toasts() const { return m_toasts; }

Q_SIGNALS:
    void shown(int id);
    void dismissed(int id);

private:
    Schedule m_schedule;
    QList<Toast> m_toasts;
    int m_nextId = 1;
};

// The program's one notifier; the window's toast host shows it.
Notifier &notify();

} // namespace tamarel::core
