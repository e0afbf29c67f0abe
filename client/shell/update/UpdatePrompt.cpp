/*
 * Builds the update dialog's widgets once and redraws them from UpdatePromptModel each time it
 * emits changed. The buttons forward to the model's later and updateNow. refresh reads the state,
 * update, percentage, progress text and error, then shows or hides the dialog itself, so callers
 * drive it through the model rather than by calling show or hide.
 */
#include "shell/update/UpdatePrompt.h"

#include "shell/update/UpdatePromptModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace tamarel::shell {

namespace {

// Creates a word-wrapped label carrying a "role" dynamic property, owned by parent.
QLabel *label(const QString &role, QWidget *parent)
{
    auto *text = new QLabel(parent);
    text->setProperty("role", role);
    text->setWordWrap(true);
    return text;
}

} // namespace

UpdatePrompt::UpdatePrompt(UpdatePromptModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setModal(true);
    setWindowTitle(tr("Update available"));
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(12);

    auto *title = label(QStringLiteral("title"), this);
    title->setText(tr("Update available"));
    title->setAccessibleName(title->text());
    m_line = label(QStringLiteral("muted"), this);

    m_notesBox = new QScrollArea(this);
    m_notesBox->setProperty("role", QStringLiteral("notesBox"));
    m_notesBox->setWidgetResizable(true);
    m_notesBox->setMaximumHeight(200);
    m_notesBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Plain text makes any markup in the release notes appear as written rather than being
    // rendered.
    m_notes = new QLabel(m_notesBox);
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setWordWrap(true);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->setContentsMargins(12, 10, 12, 10);
    m_notesBox->setWidget(m_notes);

    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progressText = label(QStringLiteral("muted"), this);
    m_error = label(QStringLiteral("error"), this);

    m_later = new QPushButton(tr("Later"), this);
    m_later->setAccessibleName(m_later->text());
    m_updateNow = new QPushButton(this);
    m_updateNow->setProperty("role", QStringLiteral("primary"));
    m_updateNow->setDefault(true);
    // Wide enough for both of its texts, so it keeps its size while updating.
    m_updateNow->setText(tr("Updating…"));
    // The button's minimum width is the larger of the two hint widths, so it does not resize when
    // its text switches.
    const int primaryWidth = m_updateNow->sizeHint().width();
    m_updateNow->setText(tr("Update now"));
    m_updateNow->setMinimumWidth(std::max(primaryWidth, m_updateNow->sizeHint().width()));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_later);
    buttons->addWidget(m_updateNow);

    layout->addWidget(title);
    layout->addWidget(m_line);
    layout->addWidget(m_notesBox);
    layout->addWidget(m_progress);
    layout->addWidget(m_progressText);
    layout->addWidget(m_error);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Clicks go straight to the model, which ignores them unless the update is offered.
    connect(m_later, &QPushButton::clicked, &m_model, &UpdatePromptModel::later);
    connect(m_updateNow, &QPushButton::clicked, &m_model, &UpdatePromptModel::updateNow);
    connect(&m_model, &UpdatePromptModel::changed, this, &UpdatePrompt::refresh);
    // The first refresh sets every widget from the model's current state; if that state is Hidden
    // it only hides the dialog.
    refresh();
}

// Escape and the close button land here. QDialog::reject is not called, so the dialog hides only
// when the model leaves Offered and refresh hides it. While Updating, later() does nothing and the
// dialog stays open.
void UpdatePrompt::reject()
{
    // Closing the window is "Later"; while updating it cannot be closed.
    m_model.later();
}

void UpdatePrompt::refresh()
{
    const auto state = m_model.state();
    // Returning early leaves the old texts in place; the next non-hidden refresh rewrites all of
    // them.
    if (state == UpdatePromptModel::State::Hidden) {
        hide();
        return;
    }
    const bool updating = state == UpdatePromptModel::State::Updating;
    // update() can be empty, in which case version and notes fall back to empty strings.
    const QString version = m_model.update() ? m_model.update()->version : QString();
    const QString notes = m_model.update() ? m_model.update()->body.trimmed() : QString();
    m_line->setText(tr("Version %1 is ready to install").arg(version));
    m_line->setAccessibleName(m_line->text());
    m_notes->setText(notes);
    m_notes->setAccessibleName(notes);
    m_notesBox->setVisible(!notes.isEmpty());
    // Tall enough for the notes at the prompt's narrowest, up to a limit; longer notes scroll.
    const int noteWidth = minimumWidth() - layout()->contentsMargins().left() - layout()->contentsMargins().right() -
                          2 * m_notesBox->frameWidth();
    m_notesBox->setMinimumHeight(
        std::min(m_notesBox->maximumHeight(), m_notes->heightForWidth(noteWidth) + 2 * m_notesBox->frameWidth()));

    m_progress->setVisible(updating);
    m_progressText->setVisible(updating);
    if (updating) {
        const auto percentage = m_model.percentage();
        // A 0..0 range makes QProgressBar show a busy indicator instead of a fill.
        m_progress->setRange(0, percentage ? 100 : 0); // no total yet: indeterminate
        m_progress->setValue(percentage.value_or(0));
        m_progressText->setText(m_model.progressText());
        m_progressText->setAccessibleName(m_progressText->text());
    }
    m_error->setText(m_model.error());
    m_error->setAccessibleName(m_error->text());
    m_error->setVisible(!m_model.error().isEmpty());

    m_later->setEnabled(!updating);
    m_updateNow->setEnabled(!updating);
    m_updateNow->setText(updating ? tr("Updating…") : tr("Update now"));
    m_updateNow->setAccessibleName(m_updateNow->text());
    // refresh runs on every change, so show() is called only when the dialog is not already
    // visible.
    if (!isVisible())
        show();
}

} // namespace tamarel::shell
