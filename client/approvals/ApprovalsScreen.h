#pragma once

#include <QWidget>

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app
namespace tamarel::kit {
class ListPage;
}

namespace tamarel::approvals {

class ApprovalDecisionDialog;
class ApprovalDetailsDialog;
class ApprovalsModel;
class ApprovalsTable;

// "/Approvals" (query `id` optional): the requests held for approval, pending
// or all, each opening to its details; approving and rejecting with a note.
class ApprovalsScreen : public QWidget {
    Q_OBJECT
public:
    ApprovalsScreen(app::ClientContext &context, const app::RouteMatch &match);
    ApprovalsScreen(app::ClientContext &context, const QString &focusId, QWidget *parent = nullptr);

    ApprovalsModel *model() const { return m_model; }
    ApprovalDetailsDialog *details() const { return m_details; }
    ApprovalDecisionDialog *decision() const { return m_decision; }

private:
    void refresh();

    ApprovalsModel *m_model;
    ApprovalsTable *m_rows;
    kit::ListPage *m_page;
    ApprovalDetailsDialog *m_details;
    ApprovalDecisionDialog *m_decision;
};

} // namespace tamarel::approvals
