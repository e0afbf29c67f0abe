/*
 * Lets the user approve or reject one request with optional text. openFor sets the mode, the
 * wording and the confirm button's role, then opens the dialog; the confirm button passes the
 * request and the text to the model. The model's changed signal drives the buttons' busy state,
 * and its decided signal closes the dialog. An attempt to close while the model is busy opens the
 * dialog again.
 */
#include "approvals/ApprovalDecisionDialog.h"

#include "approvals/ApprovalTexts.h"
#include "approvals/ApprovalsModel.h"
#include "kit/widgets/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::approvals {

ApprovalDecisionDialog::ApprovalDecisionDialog(ApprovalsModel &model, QWidget *owner)
    : kit::Dialog(owner, QStringLiteral("Approve request"))
    , m_model(model)
    , m_intro(kit::makeLabel({}, QStringLiteral("muted"), card()))
    , m_text(new QLineEdit(card()))
{
    m_intro->setWordWrap(true);
    body()->addWidget(m_intro);
    body()->addWidget(m_text);
    m_cancel = addButton(QStringLiteral("Cancel"));
    m_confirm = addButton(QStringLiteral("Approve"), QStringLiteral("primary"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Cancel does nothing while any decision is in flight.
        if (m_model.busyId().isEmpty())
            close();
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The mode set by the last openFor chooses between approve and reject.
        if (m_approving)
            m_model.approve(m_request, m_text->text());
        else
            m_model.reject(m_request, m_text->text());
    });
    // Return goes through click(), which does nothing while the confirm button is disabled, so
    // pressing Return during a running call sends nothing.
    connect(m_text, &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
    connect(&m_model, &ApprovalsModel::changed, this, &ApprovalDecisionDialog::refresh);
    connect(&m_model, &ApprovalsModel::decided, this, &ApprovalDecisionDialog::close);
    // While the decision is under way the dialog stays: Escape or the backdrop do not dismiss it.
    connect(this, &kit::Dialog::closed, this, [this] {
        // Whatever caused the close, it is undone while a decision runs, and focus goes back to
        // the text field.
        if (!m_model.busyId().isEmpty())
            open(m_text);
    });
}

void ApprovalDecisionDialog::openFor(const QJsonObject &request, bool approving)
{
    m_request = request;
    m_approving = approving;
    // An unknown type shows as its raw value; an empty type gives "request".
    const QString label = typeLabel(request.value(u"docType").toString()).toLower();
    const QString what = label.isEmpty() ? QStringLiteral("request") : label;
    setTitle(approving ? QStringLiteral("Approve request") : QStringLiteral("Reject request"));
    m_intro->setText(approving ? QStringLiteral("Approving this %1 proceeds it. Add a note (optional) — the requester "
                                                "is notified.")
                                     .arg(what)
                               : QStringLiteral("Rejecting discards this %1. Add a reason (optional) — the requester "
                                                "is notified.")
                                     .arg(what));
    m_text->clear();
    m_text->setPlaceholderText(approving ? QStringLiteral("Note for the requester (optional)…")
                                         : QStringLiteral("Reason for rejection…"));
    m_text->setAccessibleName(approving ? QStringLiteral("Note") : QStringLiteral("Reason"));
    // The role property picks the primary or danger look; unpolish and polish make the style sheet
    // apply it.
    m_confirm->setProperty("role", approving ? QStringLiteral("primary") : QStringLiteral("danger"));
    m_confirm->style()->unpolish(m_confirm);
    m_confirm->style()->polish(m_confirm);
    refresh();
    open(m_text);
}

void ApprovalDecisionDialog::refresh()
{
    // Busy means the model is deciding any request, not only the one shown in this dialog.
    const bool busy = !m_model.busyId().isEmpty();
    kit::setButtonText(m_confirm, m_approving ? (busy ? QStringLiteral("Approving…") : QStringLiteral("Approve"))
                                              : (busy ? QStringLiteral("Rejecting…") : QStringLiteral("Reject")));
    m_confirm->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
}

} // namespace tamarel::approvals
