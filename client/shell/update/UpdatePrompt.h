#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace tamarel::shell {

class UpdatePromptModel;

// The modal update prompt; it shows and hides itself with the model's state.
class UpdatePrompt : public QDialog {
    Q_OBJECT
public:
    explicit UpdatePrompt(UpdatePromptModel &model, QWidget *parent = nullptr);

protected:
    void reject() override;

private:
    void refresh();

    UpdatePromptModel &m_model;
    QLabel *m_line;
    QScrollArea *m_notesBox;
    QLabel *m_notes;
    QProgressBar *m_progress;
    QLabel *m_progressText;
    QLabel *m_error;
    QPushButton *m_later;
    QPushButton *m_updateNow;
};

} // namespace tamarel::shell
