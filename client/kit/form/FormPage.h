#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::core {
class FormGuard;
}

namespace tamarel::kit {

class Card;

// A form screen: a back arrow and the title, sections of labelled fields with
// a validation line under each, and "Cancel" beside the save button. The form
// holds the unsaved-changes guard while it is open; Cancel and the back arrow
// leave through it.
class FormPage : public QWidget {
    Q_OBJECT
public:
    FormPage(const QString &title, const QString &saveText, QWidget *parent = nullptr);
    ~FormPage() override;

    Card *addSection(const QString &title, const QString &text = {});
    // A field row under `section`: the label (the control's buddy), the
    // control, an optional hint and the validation line, kept under `key`.
    void addField(Card *section, const QString &key, const QString &label, QWidget *control, const QString &hint = {});
    // Several field rows side by side under `section` (a narrow window keeps them so, each shrinking).
    struct Field {
        QString key;
        QString label;
        QWidget *control;
        QString hint = {};
    };
    void addFields(Card *section, const QList<Field> &fields);
    // Cancel and the back arrow ask this first instead of the guard (a form
    // that always confirms a discard); it calls `leave` to go.
    void setCancelCheck(std::function<void()> check);
    // Something beside the sections (a note, a guide): the right column.
    QVBoxLayout *side() const { return m_side; }

    void setFieldError(const QString &key, const QString &message);
    void setSaving(bool saving, const QString &savingText = QStringLiteral("Saving…"));
    void setSaveText(const QString &text);
    QLabel *title() const { return m_title; }
    QPushButton *saveButton() const { return m_save; }
    core::FormGuard &guard() const { return *m_guard; }

protected:
    // A narrow window puts the side column under the sections.
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    void saveRequested();
    // Cancel or the back arrow, once the guard lets the form go.
    void leaveRequested();

private:
    QLabel *m_title;
    QBoxLayout *m_body;
    QVBoxLayout *m_sections;
    QVBoxLayout *m_side;
    QPushButton *m_save;
    QString m_saveText;
    QHash<QString, QLabel *> m_errors;
    std::function<void()> m_cancelCheck;
    core::FormGuard *m_guard;
};

} // namespace tamarel::kit
