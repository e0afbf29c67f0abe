#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <memory>

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class RealtimeSubscription;
}

namespace tamarel::finance {

class JournalDraft;

// "/Finance/JournalEntries": the entries of a period, one expanded at a time,
// the accounts for the new-entry form, and posting that form.
class JournalEntriesModel : public QObject {
    Q_OBJECT
public:
    explicit JournalEntriesModel(app::ClientContext &context, QObject *parent = nullptr);
    ~JournalEntriesModel() override;

    // The first day of the current month and today.
    static std::pair<QString, QString> defaultPeriod();
    QString start() const { return m_start; }
    QString end() const { return m_end; }
    // Changing either date loads again.
    void setPeriod(const QString &start, const QString &end);

    void load();
    // The account list, once.
    void loadAccounts();
    void subscribe();
    // The subscription, once subscribe() made it.
    core::RealtimeSubscription *realtime() const { return m_realtime.get(); }

    bool loading() const { return m_loading; }
    const QList<QJsonObject> &entries() const { return m_entries; }
    const QList<QJsonObject> &accounts() const { return m_accounts; }

    // Only one entry is open; opening it again, or another, closes it.
    const QString &expanded() const { return m_expanded; }
    void toggle(const QString &entryId);

    // The colour tag of a document kind: "manual" violet, "invoice" blue, …
    static QString refTypeTone(const QString &refType);

    bool posting() const { return m_posting; }
    // Checks and sends the form; on success the form resets and the list reloads.
    void post(JournalDraft &draft);

Q_SIGNALS:
    void changed();
    void posted();

private:
    app::ClientContext &m_context;
    std::unique_ptr<core::RealtimeSubscription> m_realtime;
    QString m_start;
    QString m_end;
    QList<QJsonObject> m_entries;
    QList<QJsonObject> m_accounts;
    QString m_expanded;
    bool m_loading = false;
    bool m_posting = false;
    int m_generation = 0;
};

} // namespace tamarel::finance
