#pragma once

#include "core/guard/UnsavedChangesGuard.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tamarel::core {

// A form's handle on the guard, alive while the form is open. Arms the guard
// with the form's draft operation, marks it dirty on any edit in the form's
// window, asks before the window closes while dirty, and sends the window's
// Back navigation through attempt(). Disarms the guard when it goes.
//
// Screens stay alive when another one is shown: while its form is hidden the
// guard is disarmed and edits elsewhere (a list's search box) are not the
// form's; shown again, the form arms it again with its own unsaved state.
class FormGuard : public QObject {
    Q_OBJECT
public:
    FormGuard(UnsavedChangesGuard &guard, QWidget *form, UnsavedChangesGuard::SaveDraft saveDraft = {},
              bool hasDraft = false);
    ~FormGuard() override;

    // The form's draft operation or its availability changed: arm again.
    void setDraft(UnsavedChangesGuard::SaveDraft saveDraft, bool hasDraft);

    void markDirty();
    void reset();
    void leave(UnsavedChangesGuard::Action action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inFormWindow(QObject *object) const;
    bool isBack(QEvent *event) const;

    UnsavedChangesGuard &m_guard;
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_window;
    UnsavedChangesGuard::SaveDraft m_saveDraft;
    bool m_hasDraft = false;
    // Whether the form had unsaved changes when it was hidden.
    bool m_dirtyWhenHidden = false;
};

} // namespace tamarel::core
