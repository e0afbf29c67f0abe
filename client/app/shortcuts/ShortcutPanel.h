#pragma once

#include "app/widgets/FloatingPanel.h"

namespace tamarel::app {

// "Keyboard shortcuts": one row per shortcut with its label and "Alt + KEY".
class ShortcutPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit ShortcutPanel(QWidget *frame);

    void toggle();
};

} // namespace tamarel::app
