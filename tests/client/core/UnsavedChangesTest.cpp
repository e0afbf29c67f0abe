/*
 * Tests the unsaved-changes flow. An UnsavedChangesGuard is shared by a FormGuard, which reports
 * edits in one form, and by an UnsavedChangesPrompt, which shows an UnsavedChangesDialog in the
 * window when the guard holds back a navigation. Navigations are passed in as actions. The guard
 * runs an action at once while the form is clean, or after Discard or a successful draft save
 * while it is dirty. The fixture records every route that actually runs in visited.
 */
#include "core/controls/CustomSelect.h"
#include "core/guard/FormGuard.h"
#include "core/guard/UnsavedChangesDialog.h"
#include "core/guard/UnsavedChangesGuard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

// The dialog text when a draft can be saved; kMessageWithoutDraft is the text when it cannot.
const QString kMessageWithDraft = QStringLiteral("You have unsaved changes. Leaving now will discard them. Save as a "
                                                 "draft to keep your work, or discard and leave.");
const QString kMessageWithoutDraft =
    QStringLiteral("You have unsaved changes. Leaving now will discard them. Discard and leave, or keep editing.");

// A window with a form in it, the guard's dialog mounted, and a record of
// the navigations that went through.
class UnsavedChanges : public testing::Test {
protected:
    UnsavedChanges()
    {
        window.resize(900, 600);
        auto *column = new QVBoxLayout(&window);
        form = new QWidget(&window);
        auto *formColumn = new QVBoxLayout(form);
        name = new QLineEdit(form);
        terms = new CustomSelect(form);
        // The select holds plain-text options, so choosing the second row sets the value "Net 60".
        terms->setOptions(textOptions({QStringLiteral("Net 30"), QStringLiteral("Net 60")}));
        formColumn->addWidget(name);
        formColumn->addWidget(terms);
        column->addWidget(form);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Lets pending events run before the fixture's widgets and guards are destroyed.
    ~UnsavedChanges() override { QTest::qWait(0); }

    // Replaces any earlier FormGuard, which is destroyed first; the flag says whether the draft
    // button is offered.
    void openForm(UnsavedChangesGuard::SaveDraft saveDraft, bool hasDraft)
    {
        handle = std::make_unique<FormGuard>(guard, form, std::move(saveDraft), hasDraft);
    }

    // Builds a navigation that only records its route, so a test can tell whether the guard let it
    // through.
    UnsavedChangesGuard::Action go(const QString &where)
    {
        return [this, where] { visited << where; };
    }

    // The dialog may not exist until the guard first holds back a navigation, so tests check it
    // for null before using it.
    UnsavedChangesDialog *dialog() const { return prompt.dialog(); }

    // Texts of the visible buttons, always listed in keep, discard, draft order.
    QStringList visibleButtons() const
    {
        QStringList texts;
        for (QPushButton *button : {dialog()->keepButton(), dialog()->discardButton(), dialog()->draftButton()}) {
            if (button->isVisible())
                texts << button->text();
        }
        return texts;
    }

    // The guard and window are declared before the prompt that refers to them. The handle is
    // declared after both, so it is destroyed first, while the guard and form still exist.
    UnsavedChangesGuard guard;
    QWidget window;
    UnsavedChangesPrompt prompt{guard, &window};
    QWidget *form = nullptr;
    QLineEdit *name = nullptr;
    CustomSelect *terms = nullptr;
    std::unique_ptr<FormGuard> handle;
    QStringList visited;
};

TEST_F(UnsavedChanges, TypingIntoAFieldThenNavigatingThroughTheGuardOpensTheDialog)
{
    openForm({}, false);
    // The form is clean, so the guard runs the action at once.
    guard.attempt(go(QStringLiteral("/Sales/Quotes")));
    EXPECT_EQ(visited, QStringList{QStringLiteral("/Sales/Quotes")}) << "a clean form leaves at once";

    QTest::keyClicks(name, QStringLiteral("Acme"));
    EXPECT_TRUE(guard.dirty());
    // After typing, the same call holds the navigation back and shows the dialog instead.
    guard.attempt(go(QStringLiteral("/Sales/Invoices")));
    EXPECT_EQ(visited.size(), 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->titleLabel()->text(), QStringLiteral("Unsaved changes"));
}

TEST_F(UnsavedChanges, WithoutDraftOnlyKeepEditingAndDiscardShow)
{
    openForm({}, false);
    handle->markDirty();
    guard.attempt(go(QStringLiteral("/Home")));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Keep editing"), QStringLiteral("Discard changes")}));
    EXPECT_EQ(dialog()->messageLabel()->text(), kMessageWithoutDraft);

    // Keep editing closes the dialog and drops the held navigation, but the form stays dirty.
    QTest::mouseClick(dialog()->keepButton(), Qt::LeftButton);
    EXPECT_FALSE(guard.modalOpen());
    EXPECT_FALSE(guard.pending());
    EXPECT_TRUE(guard.dirty());
    EXPECT_TRUE(visited.isEmpty());

    guard.attempt(go(QStringLiteral("/Home")));
    // Discard runs the held navigation and clears the dirty state.
    QTest::mouseClick(dialog()->discardButton(), Qt::LeftButton);
    EXPECT_EQ(visited, QStringList{QStringLiteral("/Home")});
    EXPECT_FALSE(guard.dirty());
    EXPECT_FALSE(guard.modalOpen());
}

TEST_F(UnsavedChanges, AFailedDraftSaveLeavesTheDialogOpenAndTheFormDirty)
{
    std::function<void(bool)> finishSave;
    int saves = 0;
    // The save callback keeps its done function so the test can decide later when, and how, the
    // save finishes.
    openForm([&](std::function<void(bool)> done) { ++saves, finishSave = std::move(done); }, true);
    QTest::keyClicks(name, QStringLiteral("x"));
    guard.attempt(go(QStringLiteral("/Purchase/Bills")));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Keep editing"), QStringLiteral("Discard changes"),
                                             QStringLiteral("Save as draft")}));
    EXPECT_EQ(dialog()->messageLabel()->text(), kMessageWithDraft);

    QTest::mouseClick(dialog()->draftButton(), Qt::LeftButton);
    EXPECT_TRUE(guard.busy());
    EXPECT_EQ(dialog()->draftButton()->text(), QStringLiteral("Saving…"));
    EXPECT_FALSE(dialog()->keepButton()->isEnabled());
    EXPECT_FALSE(dialog()->discardButton()->isEnabled());
    EXPECT_FALSE(dialog()->draftButton()->isEnabled());
    // The backdrop does nothing while the save runs.
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(guard.modalOpen());

    // A failed save restores the buttons and label and keeps both the dialog and the held
    // navigation.
    finishSave(false);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(guard.busy());
    EXPECT_TRUE(guard.modalOpen());
    EXPECT_TRUE(guard.dirty());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->draftButton()->text(), QStringLiteral("Save as draft"));
    EXPECT_TRUE(dialog()->draftButton()->isEnabled());
    EXPECT_TRUE(visited.isEmpty());

    QTest::mouseClick(dialog()->draftButton(), Qt::LeftButton);
    // finishSave now holds the done function from the second click, and success runs the held
    // navigation once.
    finishSave(true);
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(guard.dirty());
    EXPECT_FALSE(guard.modalOpen());
    EXPECT_EQ(visited, QStringList{QStringLiteral("/Purchase/Bills")});
}

TEST_F(UnsavedChanges, TheBackdropKeepsEditing)
{
    openForm({}, true);
    handle->markDirty();
    // Leaving through the handle holds the navigation back just as attempt does.
    handle->leave(go(QStringLiteral("/Sales/Customers")));
    // A backdrop click acts like Keep editing: the dialog closes, the form stays dirty and nothing
    // runs.
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(guard.modalOpen());
    EXPECT_TRUE(guard.dirty());
    EXPECT_TRUE(visited.isEmpty());
}

TEST_F(UnsavedChanges, PickingInASharedChooserOrTickingABoxMarksTheFormDirty)
{
    openForm({}, false);
    terms->open();
    QTest::mouseClick(terms->list()->viewport(), Qt::LeftButton, {},
                      terms->list()->visualRect(terms->list()->model()->index(1, 0)).center());
    EXPECT_EQ(terms->value(), QStringLiteral("Net 60"));
    EXPECT_TRUE(guard.dirty());

    handle->reset();
    // The box is created after the FormGuard, yet ticking it still marks the form dirty.
    auto *box = new QCheckBox(QStringLiteral("Reverse charge"), form);
    box->show();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(guard.dirty());
}

TEST_F(UnsavedChanges, BackWhileDirtyAsksAndGoesBackOnDiscard)
{
    guard.setBack(go(QStringLiteral("back")));
    openForm({}, false);
    // The mouse Back button over a field runs the back action at once while the form is clean.
    QTest::mouseClick(name, Qt::BackButton);
    EXPECT_EQ(visited, QStringList{QStringLiteral("back")}) << "clean: back at once";

    visited.clear();
    QTest::keyClicks(name, QStringLiteral("y"));
    // Once dirty, Back opens the dialog instead, and Discard then runs back.
    QTest::mouseClick(name, Qt::BackButton);
    EXPECT_TRUE(visited.isEmpty());
    ASSERT_TRUE(guard.modalOpen());
    QTest::mouseClick(dialog()->discardButton(), Qt::LeftButton);
    EXPECT_EQ(visited, QStringList{QStringLiteral("back")});
}

TEST_F(UnsavedChanges, ClosingTheWindowWhileDirtyAsksFirst)
{
    openForm({}, false);
    QTest::keyClicks(name, QStringLiteral("z"));
    // Closing is refused while dirty, and a QMessageBox child asks first; its Leave button lets
    // the window close.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    QMessageBox *question = window.findChild<QMessageBox *>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Changes you made may not be saved."));
    QPushButton *leave = nullptr;
    for (QAbstractButton *button : question->buttons()) {
        if (button->text() == QStringLiteral("Leave"))
            leave = qobject_cast<QPushButton *>(button);
    }
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(UnsavedChanges, ClosingTheFormDisarmsAndTypingElsewhereIsNotWatched)
{
    openForm([](std::function<void(bool)> done) { done(true); }, true);
    EXPECT_TRUE(guard.hasDraft());
    // Clearing the draft updates the guard's hasDraft at once.
    handle->setDraft({}, false);
    EXPECT_FALSE(guard.hasDraft());
    // Destroying the handle leaves no draft to save and stops watching the form, so typing
    // afterwards does not make the guard dirty.
    handle.reset();
    EXPECT_FALSE(guard.hasDraft());
    EXPECT_FALSE(guard.saveDraft());
    QTest::keyClicks(name, QStringLiteral("after"));
    EXPECT_FALSE(guard.dirty());
}

} // namespace
