#pragma once

#include "core/dialog/ModalOverlay.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamarel::kit {

// A dialog with a title over its owner's window: the screen fills body() and
// adds buttons. Escape, the "✕" and a click outside close it (hide, not
// delete: the screen keeps it and shows it again). It goes with its owner.
class Dialog : public QObject {
    Q_OBJECT
public:
    Dialog(QWidget *owner, const QString &title, int width = 480);
    ~Dialog() override;

    QVBoxLayout *body() const { return m_body; }
    QPushButton *addButton(const QString &text, const QString &role = {});
    void setTitle(const QString &title);

    void open(QWidget *focus = nullptr);
    void close();
    bool isOpen() const;
    // Sizes the card again after its content changed.
    void fit();
    core::ModalOverlay *overlay() const { return m_overlay; }
    // Where the body's widgets live.
    QWidget *card() const;

Q_SIGNALS:
    void closed();

private:
    // The window owns the overlay; it may go first when the window closes.
    QPointer<core::ModalOverlay> m_overlay;
    // The body scrolls when it is taller than the window allows.
    QScrollArea *m_scroll;
    QWidget *m_bodyWidget;
    QVBoxLayout *m_body;
    int m_width;
};

} // namespace tamarel::kit
