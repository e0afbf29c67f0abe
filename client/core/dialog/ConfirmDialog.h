#pragma once

#include "core/dialog/Confirm.h"
#include "core/dialog/ModalOverlay.h"

namespace tamarel::core {

// The view of confirm(): answers once, then goes away.
class ConfirmDialog : public ModalOverlay {
    Q_OBJECT
public:
    ConfirmDialog(const ConfirmOptions &options, QWidget *window);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The dialog on screen, if any.
    static ConfirmDialog *current();

Q_SIGNALS:
    void answered(bool yes);

private:
    void answer(bool yes);

    QPushButton *m_cancel;
    QPushButton *m_confirm;
};

} // namespace tamarel::core
