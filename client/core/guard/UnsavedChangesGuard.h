#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace tamarel::core {

// One guard for the whole client: holds a navigation back while the open
// form has unsaved changes and asks first ("Unsaved changes" dialog).
class UnsavedChangesGuard : public QObject {
    Q_OBJECT
public:
    // Saves the open form as a draft and reports whether that worked.
    using SaveDraft = std::function<void(std::function<void(bool saved)> done)>;
    using Action = std::function<void()>;

    explicit UnsavedChangesGuard(QObject *parent = nullptr);

    bool dirty() const { return m_dirty; }
    bool hasDraft() const { return m_hasDraft; }
    const SaveDraft &saveDraft() const { return m_saveDraft; }
    bool modalOpen() const { return m_modalOpen; }
    bool busy() const { return m_busy; }
    const Action &pending() const { return m_pending; }

    void arm(SaveDraft saveDraft, bool hasDraft);
    void setDirty(bool dirty);
    void disarm();
    void attempt(Action action);
    void keepEditing();
    void discard();
    void saveAsDraft();

    // The window's Back navigation (set once by the window); a form's Back
    // events go through attempt() with it.
    void setBack(Action back) { m_back = std::move(back); }
    const Action &back() const { return m_back; }

    // Closing or reloading `window`: asks the platform's question first when
    // dirty, then runs `leave` if the user agrees.
    void confirmWindowLeave(QWidget *window, Action leave);

Q_SIGNALS:
    void changed();

private:
    void finish();

    bool m_dirty = false;
    bool m_hasDraft = false;
    SaveDraft m_saveDraft;
    bool m_modalOpen = false;
    bool m_busy = false;
    Action m_pending;
    Action m_back;
    // Counts draft saves so that an answer for a disarmed form is dropped.
    int m_generation = 0;
};

// The program's guard.
UnsavedChangesGuard &unsavedChanges();

} // namespace tamarel::core
