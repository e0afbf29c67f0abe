#pragma once

#include "core/dialog/ModalOverlay.h"
#include "core/guard/UnsavedChangesGuard.h"

#include <QPointer>

namespace tamarel::core {

// The "Unsaved changes" dialog, drawn from the guard's state.
class UnsavedChangesDialog : public ModalOverlay {
    Q_OBJECT
public:
    UnsavedChangesDialog(UnsavedChangesGuard &guard, QWidget *window);

    QPushButton *keepButton() const { return m_keep; }
    QPushButton *discardButton() const { return m_discard; }
    QPushButton *draftButton() const { return m_draft; }

    void refresh();

private:
    UnsavedChangesGuard &m_guard;
    QPushButton *m_keep;
    QPushButton *m_discard;
    QPushButton *m_draft;
};

// Mounted once in the window: opens and closes the dialog as the guard says.
class UnsavedChangesPrompt : public QObject {
    Q_OBJECT
public:
    UnsavedChangesPrompt(UnsavedChangesGuard &guard, QWidget *window);

    UnsavedChangesDialog *dialog() const { return m_dialog; }

private:
    void follow();

    UnsavedChangesGuard &m_guard;
    QPointer<QWidget> m_window;
    QPointer<UnsavedChangesDialog> m_dialog;
};

} // namespace tamarel::core
