/*
 * Declares the dialog for a new journal entry, which works on a JournalDraft and a
 * JournalEntriesModel that it holds by reference, so both must outlive it. The header fields, the
 * line widgets kept in m_lines, the totals labels and the post button are the widgets that
 * rebuildLines and refresh act on. The dialog, its post button and the QObject side are kept
 * apart: dialog() and postButton() hand out the widgets.
 */
#pragma once

#include <QList>
#include <QObject>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::core {
class AppDatePicker;
class CustomSelect;
} // namespace tamarel::core
namespace tamarel::kit {
class Dialog;
}

namespace tamarel::finance {

class JournalDraft;
class JournalEntriesModel;

// "New Journal Entry": date, reference, description, the lines and their
// totals; "Post Entry" only while the entry balances.
class JournalEntryDialog : public QObject {
    Q_OBJECT
public:
    JournalEntryDialog(JournalEntriesModel &entries, JournalDraft &draft, QWidget *owner);

    void open();
    kit::Dialog *dialog() const { return m_dialog; }
    QPushButton *postButton() const { return m_post; }

private:
    // The widgets of one entry line in the grid: an account choice, a debit box, a credit box and
    // a button to remove the line.
    struct LineRow {
        core::CustomSelect *account;
        QLineEdit *debit;
        QLineEdit *credit;
        QPushButton *remove;
    };

    void rebuildLines();
    void refresh();

    JournalEntriesModel &m_entries;
    JournalDraft &m_draft;
    kit::Dialog *m_dialog;
    core::AppDatePicker *m_date;
    QLineEdit *m_reference;
    QLineEdit *m_description;
    QGridLayout *m_grid;
    QList<LineRow> m_lines;
    QLabel *m_balance;
    QLabel *m_totalDebit;
    QLabel *m_totalCredit;
    QPushButton *m_post;
    int m_accountsShown = -1;
};

} // namespace tamarel::finance
