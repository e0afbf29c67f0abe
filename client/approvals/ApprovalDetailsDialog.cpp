/*
 * Shows one approval request read-only, built from its JSON: a status badge, the main facts, the
 * held payload's plain fields, its item lines and totals, and the decision history. openFor stores
 * the request and rebuilds the content from scratch, so each opening shows only the object it was
 * given. The buttons do not call the model. They emit decideRequested or openRequested for the
 * owner to handle. The model's decided signal closes the dialog, and its changed signal disables
 * Reject and Approve while any call runs.
 */
#include "approvals/ApprovalDetailsDialog.h"

#include "approvals/ApprovalTexts.h"
#include "approvals/ApprovalsModel.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "kit/widgets/Controls.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::approvals {

namespace {

// Puts a muted label and a wrapping, mouse-selectable value on a new row after the grid's existing
// rows.
void addPair(QGridLayout *grid, const QString &label, const QString &value, QWidget *parent)
{
    const int row = grid->rowCount();
    grid->addWidget(kit::makeLabel(label, QStringLiteral("muted"), parent), row, 0);
    auto *text = kit::makeLabel(value, {}, parent);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(text, row, 1);
}

} // namespace

ApprovalDetailsDialog::ApprovalDetailsDialog(ApprovalsModel &model, QWidget *owner)
    : kit::Dialog(owner, QStringLiteral("Approval request"), 620)
    , m_model(model)
{
    // The content has its own holder, so fill can clear and rebuild it without touching the
    // dialog's title or buttons.
    auto *holder = kit::makePlain(card());
    m_content = new QVBoxLayout(holder);
    m_content->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(holder);
    m_edit = addButton(QStringLiteral("Open & Edit"));
    connect(m_edit, &QPushButton::clicked, this, [this] {
        // Uses the request's targetId, or the request's own _id when targetId is empty.
        const QString id = m_request.value(u"targetId").toString();
        // The dialog is closed before the signal is emitted, so whoever handles openRequested
        // finds it already gone.
        close();
        Q_EMIT openRequested(QStringLiteral("/Sales/Salesorders/Newsalesorders/") +
                             (id.isEmpty() ? m_request.value(u"_id").toString() : id));
    });
    m_reject = addButton(QStringLiteral("Reject"), QStringLiteral("danger"));
    m_approve = addButton(QStringLiteral("Approve"), QStringLiteral("primary"));
    connect(m_reject, &QPushButton::clicked, this, [this] { Q_EMIT decideRequested(m_request, false); });
    connect(m_approve, &QPushButton::clicked, this, [this] { Q_EMIT decideRequested(m_request, true); });
    connect(&m_model, &ApprovalsModel::decided, this, &ApprovalDetailsDialog::close);
    connect(this, &kit::Dialog::closed, this, [this] {
        // The dialog reopens only when the call in flight is for this dialog's own request. A call
        // for another request lets it close.
        if (!m_model.busyId().isEmpty() && m_model.busyId() == m_request.value(u"_id").toString())
            open();
    });
    connect(&m_model, &ApprovalsModel::changed, this, [this] {
        const bool busy = !m_model.busyId().isEmpty();
        m_reject->setEnabled(!busy);
        m_approve->setEnabled(!busy);
    });
}

void ApprovalDetailsDialog::openFor(const QJsonObject &request)
{
    m_request = request;
    fill();
    open();
}

void ApprovalDetailsDialog::fill()
{
    // Widgets from the previous opening are removed before new ones are added.
    kit::clearLayout(m_content);
    QWidget *parent = m_content->parentWidget();
    const QJsonObject &r = m_request;
    const QString status = r.value(u"status").toString();
    const QString title = r.value(u"title").toString();
    // The type label, followed by " · " and the title when the request has one.
    setTitle(typeLabel(r.value(u"docType").toString()) + (title.isEmpty() ? QString() : QStringLiteral(" · ") + title));

    auto *badge = kit::makeLabel(status, QStringLiteral("statusBadge"), parent);
    badge->setProperty("tone", statusTone(status));
    m_content->addWidget(badge, 0, Qt::AlignLeft);

    auto *facts = new QGridLayout;
    facts->setColumnStretch(1, 1);
    addPair(facts, QStringLiteral("Amount"), amountText(r), parent);
    addPair(facts, QStringLiteral("Requested by"), requesterText(r), parent);
    // Only the first ten characters are formatted, which is the date part of an ISO timestamp.
    addPair(facts, QStringLiteral("Requested"), core::formatDate(r.value(u"requestedAt").toString().left(10)), parent);
    addPair(facts, QStringLiteral("Action"), actionText(r.value(u"action").toString()), parent);
    // The reason row is added only for a rejected request with a non-empty reason.
    if (status == u"rejected" && !r.value(u"reason").toString().isEmpty())
        addPair(facts, QStringLiteral("Rejection reason"), r.value(u"reason").toString(), parent);
    m_content->addLayout(facts);

    const QJsonObject payload = r.value(u"payload").toObject();
    const auto fields = plainFields(payload);
    if (!fields.isEmpty()) {
        m_content->addWidget(kit::makeLabel(QStringLiteral("Details"), QStringLiteral("sectionLabel"), parent));
        auto *grid = new QGridLayout;
        grid->setColumnStretch(1, 1);
        // The labels come in the order plainFields returns them, at most 14.
        for (const auto &[label, value] : fields)
            addPair(grid, label, value, parent);
        m_content->addLayout(grid);
    }
    const auto items = itemRows(payload);
    if (!items.isEmpty()) {
        m_content->addWidget(
            kit::makeLabel(QStringLiteral("Items (%1)").arg(items.size()), QStringLiteral("sectionLabel"), parent));
        auto *grid = new QGridLayout;
        // Stretching the item column pushes Qty, Rate and Amount to the right.
        grid->setColumnStretch(0, 1);
        const QStringList heads{QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Rate"),
                                QStringLiteral("Amount")};
        for (int column = 0; column < heads.size(); ++column)
            grid->addWidget(kit::makeLabel(heads.at(column), QStringLiteral("muted"), parent), 0, column);
        // Row 0 holds the headings, so the item at index n goes on grid row n + 1.
        for (int row = 0; row < items.size(); ++row) {
            const ItemRow &item = items.at(row);
            const QStringList cells{item.item, item.qty, item.rate, item.amount};
            for (int column = 0; column < cells.size(); ++column)
                grid->addWidget(kit::makeLabel(cells.at(column), {}, parent), row + 1, column,
                                column == 0 ? Qt::AlignLeft : Qt::AlignRight);
        }
        m_content->addLayout(grid);
    }
    const QJsonObject totals = payload.value(u"totals").toObject();
    if (!totals.isEmpty()) {
        auto *grid = new QGridLayout;
        grid->setColumnStretch(0, 1);
        for (auto it = totals.begin(); it != totals.end(); ++it) {
            // Only numbers and strings become totals. A string is converted through QVariant, so
            // one that is not a number shows as zero.
            if (!it.value().isDouble() && !it.value().isString())
                continue;
            const int row = grid->rowCount();
            grid->addWidget(kit::makeLabel(fieldLabel(it.key()), QStringLiteral("muted"), parent), row, 0);
            grid->addWidget(kit::makeLabel(core::formatAed(it.value().toVariant().toDouble()), {}, parent), row, 1,
                            Qt::AlignRight);
        }
        m_content->addLayout(grid);
    }
    const QJsonArray decisions = r.value(u"decisions").toArray();
    if (!decisions.isEmpty()) {
        m_content->addWidget(kit::makeLabel(QStringLiteral("History"), QStringLiteral("sectionLabel"), parent));
        for (const QJsonValue &each : decisions) {
            const QJsonObject d = each.toObject();
            const QString note = d.value(u"note").toString();
            // Steps are counted from zero in the data and shown from one; a note is added in
            // quotes when there is one.
            auto *line = kit::makeLabel(QStringLiteral("Step %1 · %2 %3 · %4%5")
                                            .arg(d.value(u"step").toInt() + 1)
                                            .arg(d.value(u"userId").toString(), d.value(u"decision").toString(),
                                                 core::formatDate(d.value(u"at").toString().left(10)),
                                                 note.isEmpty() ? QString() : QStringLiteral(" — “%1”").arg(note)),
                                        {}, parent);
            line->setWordWrap(true);
            m_content->addWidget(line);
        }
    }
    const bool pending = status == u"pending";
    // Decision buttons appear only when the request is pending and its canAct flag is true;
    // otherwise a pending request says it awaits another approver.
    const bool canAct = pending && r.value(u"canAct").toBool();
    // Open & Edit depends only on a pending sales order, not on canAct.
    m_edit->setVisible(pending && r.value(u"docType").toString() == u"sales_order");
    m_approve->setVisible(canAct);
    m_reject->setVisible(canAct);
    if (pending && !canAct)
        m_content->addWidget(
            kit::makeLabel(QStringLiteral("Awaiting other approver"), QStringLiteral("muted"), parent));
    fit();
}

} // namespace tamarel::approvals
