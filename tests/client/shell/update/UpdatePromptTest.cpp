/*
 * Tests UpdatePrompt and UpdatePromptModel over a real Updater fed by the fixture's server.
 * offerRelease publishes a release and builds the updater and a model whose restart callback
 * counts calls. It then checks for the update and offers it. updateNowAndWait presses "Update now"
 * and runs the event loop until an install ends or the model returns to Offered. Cases cover
 * progress with and without a known length, a tampered package, and a restart that fails without
 * giving a reason.
 */
#include "shell/update/UpdatePrompt.h"
#include "UpdateFixture.h"
#include "shell/update/UpdatePromptModel.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace tamarel::shell;
using State = UpdatePromptModel::State;

namespace {

// A prompt over a real updater; restart() stands in for starting the new program.
class PromptFixture : public UpdateFixture {
protected:
    void offerRelease(Release release)
    {
        publish(release);
        updater = std::make_unique<Updater>(settings());
        // The callback clears the error it is handed, so a false return leaves no reason and the
        // prompt is expected to read "Update failed".
        model = std::make_unique<UpdatePromptModel>(*updater, [this](QString *error) {
            ++restarts;
            error->clear();
            return restartWorks;
        });
        const UpdateCheck check = checkNow(*updater);
        ASSERT_TRUE(check.update) << qPrintable(check.error);
        model->offer(*check.update);
    }

    // Runs "Update now" to its end: a restart or the return to offered.
    void updateNowAndWait(const std::function<void()> &press)
    {
        QEventLoop loop;
        QObject context;
        QObject::connect(model.get(), &UpdatePromptModel::changed, &context, [&] {
            if (model->state() == State::Offered)
                loop.quit();
        });
        QObject::connect(updater.get(), &Updater::installed, &context, [&] { loop.quit(); });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        press();
        // Waits only while the install is still running and no restart has happened, so work that
        // finished inside press does not wait out the timer.
        if (model->state() == State::Updating && restarts == 0)
            loop.exec();
    }

    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdatePromptModel> model;
    int restarts = 0;
    bool restartWorks = true;
};

class PromptProgress : public PromptFixture, public testing::WithParamInterface<bool> {};

TEST_P(PromptProgress, ShowsAPercentageOnlyWhenTheTotalIsKnown)
{
    const bool lengthKnown = GetParam();
    Release release;
    release.sendLength = lengthKnown;
    offerRelease(release);
    QList<std::optional<int>> percentages;
    QStringList texts;
    // Records the percentage and text at every change, so the loop below can check their sequence.
    QObject::connect(model.get(), &UpdatePromptModel::changed, [&] {
        percentages << model->percentage();
        texts << model->progressText();
    });

    updateNowAndWait([&] { model->updateNow(); });

    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(model->error().isEmpty()) << qPrintable(model->error());
    ASSERT_FALSE(percentages.isEmpty());
    EXPECT_EQ(percentages.last(), 100);
    EXPECT_EQ(texts.last(), QStringLiteral("Installing — the app will restart…"));
    // The final 100 belongs to installing and is skipped. Without a length, no percentage may
    // appear. With a length, each value may not fall below the previous one and must match its
    // "Downloading… N%" text.
    int previous = 0;
    for (qsizetype i = 0; i < percentages.size(); ++i) {
        if (percentages[i] == 100)
            continue;
        if (!lengthKnown) {
            EXPECT_FALSE(percentages[i]) << "shown " << *percentages[i] << "% without a total";
            EXPECT_EQ(texts[i], QStringLiteral("Downloading…"));
        } else if (percentages[i]) {
            EXPECT_GE(*percentages[i], previous);
            previous = *percentages[i];
            EXPECT_EQ(texts[i], QStringLiteral("Downloading… %1%").arg(previous));
        }
    }
    if (lengthKnown) {
        EXPECT_GT(previous, 0) << "no percentage before the end";
    }
}

INSTANTIATE_TEST_SUITE_P(ContentLength, PromptProgress, testing::Bool(), [](const testing::TestParamInfo<bool> &p) {
    return std::string(p.param ? "Sent" : "Missing");
});

// Returns the first push button under parent whose text matches exactly, or nullptr.
QPushButton *button(QWidget &parent, const QString &text)
{
    for (QPushButton *candidate : parent.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

QStringList visibleTexts(QWidget &parent)
{
    QStringList texts;
    for (const QLabel *label : parent.findChildren<QLabel *>()) {
        // Keeps only labels that are visible within the prompt and have text, so hidden error or
        // progress labels are left out.
        if (label->isVisibleTo(&parent) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

TEST_F(PromptFixture, AFailedInstallShowsTheErrorAndOffersTheUpdateAgain)
{
    Release release;
    // Extra bytes are appended to what is served while the signature still covers the original
    // package.
    release.servedPackage = release.package + "tampered";
    offerRelease(release);
    UpdatePrompt prompt(*model);
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Update available"));
    EXPECT_EQ(visibleTexts(prompt),
              (QStringList{QStringLiteral("Update available"), QStringLiteral("Version 1.0.17 is ready to install"),
                           QStringLiteral("Faster reports.\nNew VAT return layout.")}));
    QPushButton *later = button(prompt, QStringLiteral("Later"));
    QPushButton *updateNow = button(prompt, QStringLiteral("Update now"));
    ASSERT_TRUE(later && updateNow);
    EXPECT_EQ(updateNow->accessibleName(), QStringLiteral("Update now"));

    bool disabledWhileUpdating = false;
    // Captures the buttons and progress bar when the model enters Updating, because by the end of
    // the wait it has returned to Offered.
    QObject::connect(model.get(), &UpdatePromptModel::changed, &prompt, [&] {
        if (model->state() == State::Updating)
            disabledWhileUpdating = !later->isEnabled() && !updateNow->isEnabled() &&
                                    updateNow->text() == QStringLiteral("Updating…") &&
                                    prompt.findChild<QProgressBar *>()->isVisibleTo(&prompt);
    });
    updateNowAndWait([&] { updateNow->click(); });

    EXPECT_TRUE(disabledWhileUpdating);
    EXPECT_EQ(model->state(), State::Offered);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(visibleTexts(prompt).contains(QStringLiteral("The update package does not match its signature.")));
    EXPECT_TRUE(later->isEnabled());
    EXPECT_TRUE(updateNow->isEnabled());
    EXPECT_EQ(updateNow->text(), QStringLiteral("Update now"));
    // The failed install leaves the original program file as it was.
    EXPECT_EQ(targetContents(), QByteArray("old program"));

    later->click();
    EXPECT_EQ(model->state(), State::Hidden);
    EXPECT_FALSE(prompt.isVisible());
}

TEST_F(PromptFixture, ARestartThatFailsWithoutAReasonReadsUpdateFailed)
{
    restartWorks = false;
    offerRelease(Release{});
    UpdatePrompt prompt(*model);

    updateNowAndWait([&] { button(prompt, QStringLiteral("Update now"))->click(); });

    // The restart ran once and returned false, so the model went back to Offered instead of
    // finishing.
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(model->state(), State::Offered);
    EXPECT_TRUE(visibleTexts(prompt).contains(QStringLiteral("Update failed")));
}

} // namespace
