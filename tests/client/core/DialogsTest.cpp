/*
 * Checks the shared confirmation dialog from the outside. Each test calls confirm with a message
 * or a ConfirmOptions and a callback, finds the open dialog through ConfirmDialog::current(), then
 * clicks or types into it and reads the answers the callback collected. The Confirm fixture gives
 * every test an active 900×600 window, which the first test expects to become the dialog's parent.
 * A parameterised suite runs one gesture per case and expects exactly one answer.
 */
#include "core/dialog/ConfirmDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

class Confirm : public testing::Test {
protected:
    // The keyboard gestures send keys to whichever widget has focus, so the window is activated
    // and waited for before any dialog opens.
    Confirm()
    {
        window.resize(900, 600);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A zero-length wait still runs pending events, such as deferred deletions of dialogs, before
    // the window they sit on is destroyed.
    ~Confirm() override { QTest::qWait(0); }

    // Asks and records every answer given.
    std::function<void(bool)> recorder(QList<bool> &answers)
    {
        // The lambda holds a reference to the caller's list, so the list must outlive the dialog;
        // each test keeps its list on its own stack until it ends.
        return [&answers](bool yes) { answers << yes; };
    }

    QWidget window;
};

TEST_F(Confirm, PlainTextIsTheMessageWithCancelAndConfirm)
{
    QList<bool> answers;
    confirm(QStringLiteral("Discard this quote?"), recorder(answers));
    ConfirmDialog *dialog = ConfirmDialog::current();
    ASSERT_NE(dialog, nullptr);
    // confirm is given no parent, yet the dialog is expected to sit on the active window.
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Discard this quote?"));
    EXPECT_FALSE(dialog->titleLabel()->isVisible());
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(dialog->confirmButton()->property("role").toString(), QStringLiteral("primary"));
    // The backdrop covers the window: nothing behind it takes a click.
    EXPECT_EQ(dialog->geometry(), window.rect());

    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(answers, QList<bool>{true});
    // After an answer the dialog is no longer current, so a later confirm starts fresh.
    EXPECT_EQ(ConfirmDialog::current(), nullptr);
}

TEST_F(Confirm, AskingAgainReplacesTheOpenQuestionWhichNeverAnswers)
{
    QList<bool> first;
    QList<bool> second;
    confirm(QStringLiteral("Send 3 invoice(s) to their customers?"), recorder(first));
    // QPointer turns null once the earlier dialog is deleted, which QTRY_VERIFY waits for below
    // because the deletion may be deferred.
    QPointer<ConfirmDialog> earlier = ConfirmDialog::current();
    ConfirmOptions options;
    options.title = QStringLiteral("Delete letter");
    options.message = QStringLiteral("Delete HR-0007? This cannot be undone.");
    options.confirmLabel = QStringLiteral("Delete");
    options.danger = true;
    confirm(options, recorder(second));
    ConfirmDialog *later = ConfirmDialog::current();
    ASSERT_NE(later, earlier.data());
    QTRY_VERIFY(earlier.isNull());
    EXPECT_EQ(later->titleLabel()->text(), QStringLiteral("Delete letter"));
    EXPECT_EQ(later->confirmButton()->text(), QStringLiteral("Delete"));
    EXPECT_EQ(later->confirmButton()->property("role").toString(), QStringLiteral("danger"));

    QTest::mouseClick(later->cancelButton(), Qt::LeftButton);
    // The replaced question's callback never runs, not even with false; only the later question
    // answers.
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QList<bool>{false});
}

// Each gesture answers without a direct button click; the answer it should give rides along in
// GestureCase.
enum class Gesture { Backdrop, Escape, Enter, TabThenEnter };

struct GestureCase {
    Gesture gesture;
    bool answer;
};

class ConfirmGestures : public Confirm, public testing::WithParamInterface<GestureCase> {};

TEST_P(ConfirmGestures, AnswerOnce)
{
    QList<bool> answers;
    confirm(QStringLiteral("Void this expense?"), recorder(answers));
    ConfirmDialog *dialog = ConfirmDialog::current();
    switch (GetParam().gesture) {
    case Gesture::Backdrop:
        // The point (10,10) lies on the backdrop that the dialog's geometry spans, and a click
        // there is expected to cancel.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        break;
    case Gesture::Escape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Gesture::Enter:
        // Focus starts on Confirm, so Return there answers true.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Gesture::TabThenEnter:
        // Tab stays inside the dialog: from Confirm it wraps round to Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog->cancelButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    }
    EXPECT_EQ(answers, QList<bool>{GetParam().answer});
}

// Backdrop and Escape cancel, Enter accepts, and Tab then Enter answers through Cancel, so three
// of the four cases expect false.
INSTANTIATE_TEST_SUITE_P(Gestures, ConfirmGestures,
                         testing::Values(GestureCase{Gesture::Backdrop, false}, GestureCase{Gesture::Escape, false},
                                         GestureCase{Gesture::Enter, true}, GestureCase{Gesture::TabThenEnter, false}));

} // namespace
