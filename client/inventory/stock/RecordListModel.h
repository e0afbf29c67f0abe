#pragma once

#include "kit/list/Paging.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class RealtimeSubscription;
struct ServiceReply;
} // namespace tamarel::core

namespace tamarel::inventory {

// What every stock list screen holds: the records of one service call, a
// search text and a filter key that narrow them, and the page shown. A
// screen's model says which records its search and filter keep.
class RecordListModel : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Failed, Ready };

    explicit RecordListModel(app::ClientContext &context, QObject *parent = nullptr);
    ~RecordListModel() override;

    virtual void load() = 0;
    // Reloads on these realtime messages while the model lives.
    void subscribe(const QStringList &types);

    State state() const { return m_state; }
    const QList<QJsonObject> &records() const { return m_records; }
    QJsonObject record(const QString &id) const;

    const QString &search() const { return m_search; }
    void setSearch(const QString &text);
    // Empty for everything.
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &key);
    // A card: filters to its key, or back to everything when it already does.
    void toggleFilter(const QString &key);

    virtual QList<QJsonObject> filtered() const;
    QList<QJsonObject> pageRows() const;
    const kit::Paging &paging() const { return m_paging; }
    void setPage(int page);
    // What the rows are called in the pager's "Showing" line.
    void setNoun(const QString &one, const QString &many) { m_paging.setNoun(one, many); }

Q_SIGNALS:
    void changed();

protected:
    // GET `path`; a reply taken by `take` becomes the records, a failure shows
    // `failure` and leaves the last records in place.
    void fetch(const QString &path, std::function<QList<QJsonObject>(const core::ServiceReply &)> take,
               const QString &failure);
    virtual bool accepts(const QJsonObject &record, const QString &search, const QString &filter) const = 0;
    void repage();

    app::ClientContext &m_context;

private:
    std::unique_ptr<core::RealtimeSubscription> m_realtime;
    State m_state = State::Loading;
    QList<QJsonObject> m_records;
    QString m_search;
    QString m_filter;
    kit::Paging m_paging;
    int m_generation = 0;
};

// The objects of a JSON array.
QList<QJsonObject> objectsOf(const QJsonValue &array);

} // namespace tamarel::inventory
