#pragma once

#include "shell/notices/ShellNotices.h"

#include <QLabel>

class QTimer;

namespace tamarel::shell {

// Shows each notice in the top-right corner of its parent window for a few
// seconds (success 3 s, error 5 s); a newer notice replaces the current one.
class NoticeOverlay : public QLabel {
    Q_OBJECT
public:
    explicit NoticeOverlay(QWidget *window);

    void present(ShellNotices::Kind kind, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTimer *m_timer;
};

} // namespace tamarel::shell
