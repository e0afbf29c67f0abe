/*
 * Holds the approval requests for the current filter and the state of a single decision in flight.
 * load fetches the list, drops replies that a newer load has overtaken, and emits changed;
 * subscribe makes realtime "approvals_updated" events call load again. approve and reject send at
 * most one decision at a time, tracked in busyId, then emit decided and reload. focusOn names a
 * request to reveal once it is loaded, switching from the pending filter to all once if it is not
 * found.
 */
#include "approvals/ApprovalsModel.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"

#include <QJsonArray>

namespace tamarel::approvals {

ApprovalsModel::ApprovalsModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

ApprovalsModel::~ApprovalsModel() = default;

void ApprovalsModel::setFilter(const QString &filter)
{
    // Any value other than "all" becomes "pending", and every call reloads.
    m_filter = filter == u"all" ? QStringLiteral("all") : QStringLiteral("pending");
    load();
}

void ApprovalsModel::load()
{
    // Each load takes a new number. A reply whose number is no longer the latest is ignored, so a
    // filter change during a fetch keeps the newer list.
    const int generation = ++m_generation;
    m_loading = true;
    Q_EMIT changed();
    m_context.service.get(QStringLiteral("/api/approvals/?status=") + m_filter, this,
                          [this, generation](const core::ServiceReply &reply) {
                              if (generation != m_generation)
                                  return;
                              m_loading = false;
                              // A failed reply leaves the list empty rather than keeping the
                              // previous one.
                              m_requests.clear();
                              // An entry is the request itself or {req, canAct}.
                              for (const QJsonValue &value :
                                   reply.ok() ? reply.data().toObject().value(u"requests").toArray() : QJsonArray{}) {
                                  QJsonObject entry = value.toObject();
                                  // The wrapped form is flattened into the request object, with
                                  // canAct copied onto it.
                                  if (entry.value(u"req").isObject()) {
                                      const bool canAct = entry.value(u"canAct").toBool();
                                      entry = entry.value(u"req").toObject();
                                      entry.insert(QStringLiteral("canAct"), canAct);
                                  }
                                  m_requests.append(entry);
                              }
                              Q_EMIT changed();
                              if (m_focus.isEmpty())
                                  return;
                              // The focus is cleared only once its row is found and focusReady has
                              // been sent.
                              const int row = indexOf(m_focus);
                              if (row >= 0) {
                                  m_focus.clear();
                                  Q_EMIT focusReady(row);
                              } else if (m_filter == u"pending" && !m_focusSwitched) {
                                  m_focusSwitched = true;
                                  setFilter(QStringLiteral("all"));
                              }
                          });
}

void ApprovalsModel::subscribe()
{
    // Assigning the new subscription replaces any earlier one held by this model.
    m_realtime = std::make_unique<core::RealtimeSubscription>(m_context.auth, m_context.service.baseUrl(),
                                                              QStringList{QStringLiteral("approvals_updated")},
                                                              [this](const QJsonObject &) { load(); });
}

void ApprovalsModel::focusOn(const QString &id)
{
    m_focus = id;
    // Reset so that a new focus may switch the filter once again.
    m_focusSwitched = false;
}

int ApprovalsModel::indexOf(const QString &id) const
{
    for (int row = 0; row < m_requests.size(); ++row) {
        if (m_requests.at(row).value(u"_id").toString() == id)
            return row;
    }
    return -1;
}

QString ApprovalsModel::emptyText() const
{
    return m_filter == u"pending" ? QStringLiteral("No pending approvals") : QStringLiteral("No approvals");
}

void ApprovalsModel::approve(const QJsonObject &request, const QString &note)
{
    decide(request, true, note.trimmed());
}

void ApprovalsModel::reject(const QJsonObject &request, const QString &reason)
{
    decide(request, false, reason.trimmed());
}

void ApprovalsModel::decide(const QJsonObject &request, bool approving, const QString &text)
{
    // A second decision while one is running is ignored.
    if (!m_busyId.isEmpty())
        return;
    const QString id = request.value(u"_id").toString();
    m_busyId = id;
    Q_EMIT changed();
    auto done = [this, approving](const core::ServiceReply &reply) {
        // busyId is cleared before either outcome is reported, so listeners to changed and decided
        // see the model idle.
        m_busyId.clear();
        if (!reply.ok()) {
            core::notify().error(
                reply.errorText(approving ? QStringLiteral("Failed to approve") : QStringLiteral("Failed to reject")));
            Q_EMIT changed();
            return;
        }
        // On approval, the reply's message is shown when it has one, otherwise "Approved".
        core::notify().success(approving ? reply.body.value(u"message").toString(QStringLiteral("Approved"))
                                         : QStringLiteral("Rejected"));
        Q_EMIT decided();
        // decided is emitted before the reload starts.
        load();
    };
    // A sales order held as a whole is decided on the order itself; everything
    // else, held changes of purchase orders included, through its request.
    if (request.value(u"docType").toString() == u"sales_order" && request.value(u"action").toString() == u"finalize") {
        const QJsonObject body = approving ? QJsonObject{{"status", "approved"}, {"approverNote", text}}
                                           : QJsonObject{{"status", "rejected"}, {"rejectionReason", text}};
        m_context.service.patch(QStringLiteral("/api/sales-orders/%1/status").arg(id), body, this, done);
        return;
    }
    const QJsonObject body = approving ? QJsonObject{{"note", text}} : QJsonObject{{"reason", text}};
    // For every other request, the text is posted to the approve or reject path under the request
    // id.
    m_context.service.post(QStringLiteral("/api/approvals/%1/%2").arg(id, approving ? "approve" : "reject"), body, this,
                           done);
}

} // namespace tamarel::approvals
