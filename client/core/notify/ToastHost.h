#pragma once

#include "core/notify/Notifier.h"

#include <QFrame>
#include <QHash>
#include <QWidget>

class QVBoxLayout;

namespace tamarel::core {

// One toast: its kind's label in capitals, the message and a "×". A click
// anywhere on it dismisses it.
class ToastView : public QFrame {
    Q_OBJECT
public:
    ToastView(const Toast &toast, QWidget *parent);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Shows a notifier's toasts stacked in the top-right corner of its window,
// below `topOffset` (the navigation bar), and below the page's own buttons at
// the top there (an editor's save and issue) so a toast never has to be
// clicked away before them. Mounted once per window.
class ToastHost : public QWidget {
    Q_OBJECT
public:
    ToastHost(Notifier &notifier, QWidget *window, int topOffset = 0);

    void setTopOffset(int topOffset);
    // Places the stack again, once the shown page has changed under it.
    void place();
    ToastView *viewOf(int id) const { return m_views.value(id); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add(int id);
    void remove(int id);
    int clearOfButtons(int top, int left) const;

    Notifier &m_notifier;
    QVBoxLayout *m_column;
    QHash<int, ToastView *> m_views;
    int m_topOffset;
};

} // namespace tamarel::core
