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

// The shared drop-down chooser. Closed, it shows the label of the option
// whose value equals `value`, else the placeholder. Open, it lists every
// option (scrolling beyond 240 pixels) with "✓" on the chosen one.
class CustomSelect : public FieldButton {
    Q_OBJECT
public:
    explicit CustomSelect(QWidget *parent = nullptr);

    void setOptions(const QList<SelectOption> &options);
    const QList<SelectOption> &options() const { return m_options; }
    void setValue(const QString &value);
    QString value() const { return m_value; }
    void setPlaceholder(const QString &placeholder);

    void open();
    bool isOpen() const;
    QListWidget *list() const { return m_list; }

Q_SIGNALS:
    // The user chose an option.
    void changed(const QString &value);

private:
    void refreshText();
    void choose(int row);

    QList<SelectOption> m_options;
    QString m_value;
    QString m_placeholder = QStringLiteral("Select…");
    PopupPanel *m_popup;
    QListWidget *m_list;
};

} // namespace tamarel::core
