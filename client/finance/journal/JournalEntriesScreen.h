#pragma once

#include <QWidget>

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::kit {
class ListPage;
class PeriodBar;
} // namespace tamarel::kit

namespace tamarel::finance {

class JournalDraft;
class JournalEntriesModel;
class JournalEntryDialog;
class JournalTable;

// "/Finance/JournalEntries": the period's entries, each opening to its lines,
// and " New Entry".
class JournalEntriesScreen : public QWidget {
    Q_OBJECT
public:
    explicit JournalEntriesScreen(app::ClientContext &context, QWidget *parent = nullptr);

    JournalEntriesModel *model() const { return m_model; }
    JournalDraft *draft() const { return m_draft; }
    JournalEntryDialog *entryDialog();

protected:
    // A narrow window leaves out the type column, so that the amounts stay in view.
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    JournalEntriesModel *m_model;
    JournalDraft *m_draft;
    JournalTable *m_rows;
    kit::ListPage *m_page;
    kit::PeriodBar *m_period;
    JournalEntryDialog *m_dialog = nullptr;
};

} // namespace tamarel::finance
