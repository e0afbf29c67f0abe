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

namespace tamarel::approvals {

// "/Approvals": the requests held for approval, filtered "pending" or "all",
// and the approve and reject decisions on them.
class ApprovalsModel : public QObject {
    Q_OBJECT
public:
    explicit ApprovalsModel(app::ClientContext &context, QObject *parent = nullptr);
    ~ApprovalsModel() override;

    const QString &filter() const { return m_filter; }
    // "pending" or "all"; each change loads the list.
    void setFilter(const QString &filter);
    void load();
    void subscribe();

    // The request to bring into view once the list has loaded (the query `id`):
    // when the pending list lacks it, the list switches once to "all".
    void focusOn(const QString &id);

    bool loading() const { return m_loading; }
    const QList<QJsonObject> &requests() const { return m_requests; }
    int indexOf(const QString &id) const;
    QString emptyText() const;

    // The request whose decision is under way, empty when none.
    const QString &busyId() const { return m_busyId; }
    void approve(const QJsonObject &request, const QString &note);
    void reject(const QJsonObject &request, const QString &reason);

Q_SIGNALS:
    void changed();
    // A decision went through: dialogs and details close.
    void decided();
    // The focused request is in the list at `row`: bring it into view and open it.
    void focusReady(int row);

private:
    void decide(const QJsonObject &request, bool approving, const QString &text);

    app::ClientContext &m_context;
    std::unique_ptr<core::RealtimeSubscription> m_realtime;
    QString m_filter = QStringLiteral("pending");
    QList<QJsonObject> m_requests;
    QString m_focus;
    bool m_focusSwitched = false;
    bool m_loading = false;
    QString m_busyId;
    int m_generation = 0;
};

} // namespace tamarel::approvals
