#pragma once

#include <QFrame>

namespace tamarel::core {

// The floating part of a chooser: a popup window owned by its field. A click
// outside closes it; Escape closes it and gives the focus back to the field.
class PopupPanel : public QFrame {
    Q_OBJECT
public:
    explicit PopupPanel(QWidget *field);

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tamarel::core
