#pragma once

#include "kit/dialog/Dialog.h"

#include <QJsonObject>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::approvals {

class ApprovalsModel;

// "Approve request" with an optional note, or "Reject request" with an optional
// reason; the requester is told. While the call runs it cannot be dismissed.
class ApprovalDecisionDialog : public kit::Dialog {
    Q_OBJECT
public:
    ApprovalDecisionDialog(ApprovalsModel &model, QWidget *owner);

    void openFor(const QJsonObject &request, bool approving);
    QLineEdit *textField() const { return m_text; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void refresh();

    ApprovalsModel &m_model;
    QJsonObject m_request;
    bool m_approving = true;
    QLabel *m_intro;
    QLineEdit *m_text;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};

} // namespace tamarel::approvals
