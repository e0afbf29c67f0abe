#pragma once

#include "core/controls/CustomSelect.h"
#include "core/controls/FieldButton.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tamarel::core {

class PopupPanel;

// The chooser for a long list (currencies): closed, it shows the chosen
// option's label, else the placeholder. Open, a search box over the list keeps
// the options whose label holds what is typed; Up and Down move through them,
// Enter chooses, Escape closes.
class SearchSelect : public FieldButton {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 34;
    static constexpr int kMaxHeight = 320;

    SearchSelect(const QString &searchPlaceholder, QWidget *parent = nullptr);

    void setOptions(const QList<SelectOption> &options);
    const QList<SelectOption> &options() const { return m_options; }
    void setValue(const QString &value);
    QString value() const { return m_value; }
    void setPlaceholder(const QString &placeholder);

    void open();
    bool isOpen() const;
    QLineEdit *searchBox() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QLabel *noResults() const { return m_empty; }

Q_SIGNALS:
    // The user chose an option.
    void changed(const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshText();
    void filter(const QString &search);
    void moveCurrent(int step);
    void chooseCurrent();
    void choose(QListWidgetItem *item);
    void place();

    QList<SelectOption> m_options;
    QString m_value;
    QString m_placeholder = QStringLiteral("Select…");
    PopupPanel *m_popup;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
};

} // namespace tamarel::core
