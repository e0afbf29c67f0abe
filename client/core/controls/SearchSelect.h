#pragma once

#include "core/controls/CustomSelect.h"

class QLabel;
class QLineEdit;
class QListWidgetItem;

namespace tamarel::core {

// The chooser for a long list (currencies): closed, it shows the chosen
// option's label, else the placeholder. Open, a search box over the list keeps
// the options whose label holds what is typed; Up and Down move through them,
// Enter chooses, Escape closes. The list opens below the field when the window
// has room for it, else above.
class SearchSelect : public ChoiceField {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 34;
    static constexpr int kMaxHeight = 320;

    SearchSelect(const QString &searchPlaceholder, QWidget *parent = nullptr);

    void open();
    bool opensBelow() const { return m_below; }
    QLineEdit *searchBox() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QLabel *noResults() const { return m_empty; }

protected:
    SearchSelect(const QString &searchPlaceholder, int rowHeight, QWidget *parent);

    // Adds what a row shows besides the option's label.
    virtual void describeRow(QListWidgetItem *, const SelectOption &) const {}
    // The open panel's size for the current options.
    virtual QSize panelSize() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filter(const QString &search);
    void moveCurrent(int step);
    void chooseCurrent();
    void choose(QListWidgetItem *item);
    void place();

    bool m_below = true;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
};

} // namespace tamarel::core
