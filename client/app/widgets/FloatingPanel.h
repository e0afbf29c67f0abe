#pragma once

#include <QFrame>
#include <QPointer>

namespace tamarel::app {

// A panel drawn inside the window just below the control that opened it:
// the search list, the bell, the organization switcher, the user menu. It
// stays out of the keyboard's way (typing goes on in the search box). A press
// anywhere outside it and its control closes it, as does Escape.
class FloatingPanel : public QFrame {
    Q_OBJECT
public:
    explicit FloatingPanel(QWidget *anchor);

    // Under the anchor, aligned with its left or right edge; or in the middle of the window.
    enum class Edge { Left, Right, Centre };
    // Shows the panel, kept inside the window.
    void popUp(Edge edge = Edge::Right);
    void place();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    Edge m_edge = Edge::Right;
};

} // namespace tamarel::app
