#pragma once

#include "core/controls/FieldButton.h"

#include <QList>
#include <QPointer>

class QListWidget;

namespace tamarel::core {

class PopupPanel;

struct SelectOption {
    QString value;
    QString label;
};

// Options where each text is both value and label.
QList<SelectOption> textOptions(const QStringList &texts);

// What the drop-down choosers share: the options, the chosen value, the
// closed face (the chosen option's label, else the placeholder) and the panel
// that opens under it.
class ChoiceField : public FieldButton {
    Q_OBJECT
public:
    void setOptions(const QList<SelectOption> &options);
    const QList<SelectOption> &options() const { return m_options; }
    void setValue(const QString &value);
    QString value() const { return m_value; }
    void setPlaceholder(const QString &placeholder);

    bool isOpen() const;
    PopupPanel *popup() const { return m_popup; }

Q_SIGNALS:
    // The user chose an option.
    void changed(const QString &value);

protected:
    explicit ChoiceField(QWidget *parent);

    // Closes the panel and reports the user's choice.
    void settle(QString value);
    void refreshText();
    // Shows the chosen option closed, or the lack of one (`chosen` is null).
    virtual void showChosen(const SelectOption *chosen);

private:
    QList<SelectOption> m_options;
    QString m_value;
    QString m_placeholder = QStringLiteral("Select…");
    PopupPanel *m_popup;
};

// The shared drop-down chooser. Open, it lists every option (scrolling beyond
// 240 pixels) with "✓" on the chosen one.
class CustomSelect : public ChoiceField {
    Q_OBJECT
public:
    explicit CustomSelect(QWidget *parent = nullptr);

    void open();
    QListWidget *list() const { return m_list; }

private:
    void choose(int row);

    QListWidget *m_list;
};

} // namespace tamarel::core
