#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QKeyEvent;
class QWidget;

namespace tamarel::app {

struct Shortcut {
    Qt::Key key;
    QString path;
    QString label;
};

// Alt with a letter opens a form; Alt with "/" shows the list of them.
const QList<Shortcut> &shortcuts();

// What a key press means: a shortcut's path, the panel toggle, or nothing.
// Alt must be held and neither Control nor Command; Shift makes no difference.
struct ShortcutHit {
    std::optional<QString> path;
    bool togglePanel = false;
};
ShortcutHit shortcutFor(int key, Qt::KeyboardModifiers modifiers);

// Watches the key presses of one window while its frame lives. A shortcut
// goes through the unsaved-changes guard and closes the panel.
class KeyboardShortcuts : public QObject {
    Q_OBJECT
public:
    using Open = std::function<void(const QString &path)>;

    KeyboardShortcuts(QWidget *frame, Open open);

Q_SIGNALS:
    void togglePanel();
    void closePanel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_frame;
    Open m_open;
};

} // namespace tamarel::app
