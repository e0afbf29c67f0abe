#pragma once

#include "kit/dialog/Dialog.h"

#include <QJsonObject>

class QPushButton;
class QVBoxLayout;

namespace tamarel::approvals {

class ApprovalsModel;

// A request's details: its facts, the held document's plain fields, items and
// totals, who decided what, and "Reject" / "Approve" while the user may decide.
class ApprovalDetailsDialog : public kit::Dialog {
    Q_OBJECT
public:
    ApprovalDetailsDialog(ApprovalsModel &model, QWidget *owner);

    void openFor(const QJsonObject &request);
    const QJsonObject &request() const { return m_request; }

Q_SIGNALS:
    void decideRequested(const QJsonObject &request, bool approving);
    // "Open & Edit" on a pending sales order: the order's editor.
    void openRequested(const QString &path);

private:
    void fill();

    ApprovalsModel &m_model;
    QJsonObject m_request;
    QVBoxLayout *m_content;
    QPushButton *m_edit;
    QPushButton *m_reject;
    QPushButton *m_approve;
};

} // namespace tamarel::approvals
