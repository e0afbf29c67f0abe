#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace tamarel::app {

struct SearchResult {
    QString type;
    QString id;
    QString title;
    QString subtitle;

    // "Customer", "Invoice", … or the type itself for a kind the client does not know.
    QString kindLabel() const;
    // Where the result opens; nothing for an unknown kind.
    std::optional<QString> target() const;
};

// Global search over the organization's records: the text is trimmed, under
// two characters nothing is searched, otherwise the search runs 250 ms after
// the last keystroke and only the answer to the latest search is taken.
class SearchModel : public QObject {
    Q_OBJECT
public:
    // Runs the search for `query`; `done` gets the `results` list, or nothing on failure.
    using Fetch = std::function<void(const QString &query, std::function<void(std::optional<QJsonArray>)> done)>;
    // Runs `fire` after `ms`; tests hand in a clock that moves when they say.
    using Schedule = std::function<void(int ms, std::function<void()> fire)>;

    static constexpr int kDebounceMs = 250;

    SearchModel(Fetch fetch, Schedule schedule, QObject *parent = nullptr);

    void setText(const QString &text);
    void clear();

    const QString &query() const { return m_query; }
    bool loading() const { return m_loading; }
    bool isOpen() const { return m_open; }
    const QList<SearchResult> &results() const { return m_results; }
    int highlighted() const { return m_highlight; }

    void close();
    // Focus came back to the box: the list reopens when results are held.
    void reopen();
    // Down and Up, wrapping around; only with the list open and results present.
    void moveHighlight(int step);
    void setHighlighted(int row);
    // Enter: the highlighted result, else the first.
    std::optional<int> chosenRow() const;
    // Where opening `row` goes (nothing for an unknown kind); the search is emptied.
    std::optional<QString> open(int row);

Q_SIGNALS:
    void changed();

private:
    void run(const QString &query);

    Fetch m_fetch;
    Schedule m_schedule;
    QString m_query;
    bool m_loading = false;
    bool m_open = false;
    QList<SearchResult> m_results;
    int m_highlight = -1;
    int m_typed = 0;    // keystrokes: a pending search runs only if none came after it
    int m_sequence = 0; // searches sent: only the latest answer counts
};

} // namespace tamarel::app
