/*
 * Presents ApprovalsModel's requests as a flat table, reading the model on every call instead of
 * keeping its own rows. Each cell is derived from the request's JSON fields. Besides display text
 * and alignment, cells answer kit's custom roles (id, tag, subtext, badge, link, tone), which the
 * shared DataTable uses to draw badges and button-like links. reread resets the views whenever the
 * model's list changes.
 */
#include "approvals/ApprovalsTable.h"

#include "approvals/ApprovalTexts.h"
#include "approvals/ApprovalsModel.h"
#include "kit/table/CellRoles.h"

namespace tamarel::approvals {

ApprovalsTable::ApprovalsTable(const ApprovalsModel &approvals, QObject *parent)
    : QAbstractTableModel(parent)
    , m_approvals(approvals)
{
}

void ApprovalsTable::reread()
{
    // The reset has no body because there is no cached data to swap; it only tells the views to
    // query everything again.
    beginResetModel();
    endResetModel();
}

int ApprovalsTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_approvals.requests().size());
}

int ApprovalsTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ApprovalsTable::data(const QModelIndex &index, int role) const
{
    const QJsonObject &request = m_approvals.requests().at(index.row());
    const QString status = request.value(u"status").toString();
    const bool pending = status == u"pending";
    const bool canAct = pending && request.value(u"canAct").toBool();
    // Marks the row whose approve or reject call is under way, so its buttons turn grey and stop
    // acting as links.
    const bool busy = m_approvals.busyId() == request.value(u"_id").toString();
    const int column = index.column();
    // The id role is answered for every column, before the column switch.
    if (role == kit::IdRole)
        return request.value(u"_id").toString();
    if (role == Qt::TextAlignmentRole)
        return int((column == Amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    switch (column) {
    case Type:
        return role == Qt::DisplayRole ? QVariant(typeLabel(request.value(u"docType").toString())) : QVariant();
    case Document: {
        const QString action = request.value(u"action").toString();
        if (role == kit::TagRole)
            return actionBadge(action);
        if (role == kit::SubtextRole)
            return request.value(u"resultDocNumber").toString();
        if (role == Qt::DisplayRole) {
            const QString title = request.value(u"title").toString();
            // An untitled request shows "—" instead of a blank cell.
            return title.isEmpty() ? QStringLiteral("—") : title;
        }
        return {};
    }
    case Amount:
        return role == Qt::DisplayRole ? QVariant(amountText(request)) : QVariant();
    case RequestedBy:
        return role == Qt::DisplayRole ? QVariant(requesterText(request)) : QVariant();
    case Progress:
        return role == Qt::DisplayRole ? QVariant(progressText(request)) : QVariant();
    case Status: {
        if (role == kit::BadgeRole)
            return statusTone(status);
        if (role == kit::SubtextRole) {
            const QString reason = request.value(u"reason").toString();
            // The reason shows in quotes only under a rejected status. Every other status, and a
            // rejection with no reason, gets no subtext.
            return status == u"rejected" && !reason.isEmpty() ? QStringLiteral("“%1”").arg(reason) : QString();
        }
        return role == Qt::DisplayRole ? QVariant(status) : QVariant();
    }
    case Approve:
        // A request that is not pending has an empty Approve cell. A pending one the user cannot
        // act on shows muted "Awaiting other approver" text that is not a link. An actionable one
        // shows a green "Approve" link, which turns grey and stops being a link while busy.
        if (!pending)
            return {};
        if (role == Qt::DisplayRole)
            return canAct ? QStringLiteral("Approve") : QStringLiteral("Awaiting other approver");
        if (role == kit::LinkRole)
            return canAct && !busy;
        if (role == kit::ToneRole)
            return canAct ? (busy ? QStringLiteral("grey") : QStringLiteral("green")) : QStringLiteral("muted");
        return {};
    case Reject:
        // Reject appears only when the user can act, so a pending request waiting for another
        // approver shows nothing here.
        if (!canAct)
            return {};
        if (role == Qt::DisplayRole)
            return QStringLiteral("Reject");
        if (role == kit::LinkRole)
            return !busy;
        if (role == kit::ToneRole)
            return busy ? QStringLiteral("grey") : QStringLiteral("red");
        return {};
    default:
        return {};
    }
}

QVariant ApprovalsTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Titles follow the Column enum order. The two button columns have no header text.
    static const char *const titles[] = {"Type", "Document", "Amount", "Requested By", "Progress", "Status", "", ""};
    return QString::fromLatin1(titles[section]);
}

} // namespace tamarel::approvals
