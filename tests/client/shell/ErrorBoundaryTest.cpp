/*
 * Checks that an exception thrown while a screen paints reaches ErrorBoundary through the
 * application's error sink. The boundary then swaps the screen for a recovery panel whose button
 * emits recoverRequested. The test needs the running QCoreApplication to be a ShellApplication.
 */
#include "shell/ShellApplication.h"
#include "shell/boundary/ErrorBoundary.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using tamarel::shell::ErrorBoundary;

namespace {

// A screen whose drawing fails.
class BrokenScreen : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { throw std::runtime_error("ledger view exploded"); }
};

TEST(ErrorBoundary, AFailingScreenIsReplacedByTheRecoveryPanel)
{
    auto *app = qobject_cast<tamarel::shell::ShellApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ErrorBoundary boundary;
    // The sink captures the boundary by reference, so it is reset at the end, before the boundary
    // on this stack frame is destroyed.
    app->setErrorSink([&boundary](const QString &error) { boundary.catchError(error); });
    auto *screen = new BrokenScreen;
    boundary.setContent(screen);
    ASSERT_FALSE(boundary.hasError());

    QPaintEvent paint(QRect(0, 0, 10, 10));
    // sendEvent delivers the paint at once, so the boundary has already switched by the next
    // check.
    QCoreApplication::sendEvent(screen, &paint);

    EXPECT_TRUE(boundary.hasError());
    QStringList texts;
    for (const QLabel *label : boundary.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Something went wrong")));
    auto *back = boundary.findChild<QPushButton *>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("Back to Dashboard"));
    QSignalSpy recover(&boundary, &ErrorBoundary::recoverRequested);
    back->click();
    EXPECT_EQ(recover.count(), 1);
    app->setErrorSink({});
}

} // namespace
