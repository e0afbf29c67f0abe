#pragma once

#include "core/controls/CustomSelect.h"
#include "core/controls/FieldButton.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tamarel::core {

class PopupPanel;

// The country chooser of phone fields. Closed, it shows the chosen country's
// flag or "🌐". Open, a search box and the matching rows (flag, name, "+"
// calling code), below the field when there is room, else above it.
class CountrySelect : public FieldButton {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;
    static constexpr int kMaxHeight = 320;

    explicit CountrySelect(QWidget *parent = nullptr);

    // Entries without a value are left out.
    void setOptions(const QList<SelectOption> &options);
    void setValue(const QString &countryCode);
    QString value() const { return m_value; }

    void open();
    bool isOpen() const;
    bool opensBelow() const { return m_below; }
    PopupPanel *popup() const { return m_popup; }
    QLineEdit *searchBox() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QLabel *noResults() const { return m_empty; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void changed(const QString &countryCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshText();
    void filter(const QString &search);
    void moveCurrent(int step);
    void chooseCurrent();
    void choose(QListWidgetItem *item);
    void place();
    int panelHeight() const;

    QList<SelectOption> m_options;
    QString m_value;
    bool m_below = true;
    PopupPanel *m_popup;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
};

} // namespace tamarel::core
