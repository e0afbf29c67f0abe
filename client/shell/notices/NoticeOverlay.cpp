#include "shell/notices/NoticeOverlay.h"

#include <QEvent>
#include <QStyle>
#include <QTimer>

namespace tamarel::shell {

namespace {

constexpr int edgeGap = 16;
// Below the strips at the top of the window, so the notice never covers their buttons.
constexpr int topGap = 56;
constexpr int widest = 360;

} // namespace

NoticeOverlay::NoticeOverlay(QWidget *window)
    : QLabel(window)
    , m_timer(new QTimer(this))
{
    setProperty("role", QStringLiteral("notice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
    hide();
}

void NoticeOverlay::present(ShellNotices::Kind kind, const QString &text)
{
    const bool error = kind == ShellNotices::Kind::Error;
    setProperty("kind", error ? QStringLiteral("error") : QStringLiteral("success"));
    style()->unpolish(this);
    style()->polish(this);
    setText(text);
    setAccessibleName(text);
    // One line when it fits, else wrapped at the widest size.
    setWordWrap(false);
    if (sizeHint().width() <= widest) {
        resize(sizeHint());
    } else {
        setWordWrap(true);
        resize(widest, heightForWidth(widest));
    }
    place();
    raise();
    show();
    m_timer->start(error ? 5000 : 3000);
}

bool NoticeOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void NoticeOverlay::place()
{
    const auto *window = parentWidget();
    move(window->width() - width() - edgeGap, topGap);
}

} // namespace tamarel::shell
