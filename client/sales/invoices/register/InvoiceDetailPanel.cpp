#include "sales/invoices/register/InvoiceDetailPanel.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "identity/widgets/Controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::sales {

using identity::makeButton;
using identity::makeLabel;

InvoiceDetailPanel::InvoiceDetailPanel(QWidget *parent)
    : QFrame(parent)
{
    setProperty("role", QStringLiteral("sidePanel"));
    setAccessibleName(QStringLiteral("Invoice details"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 18);
    outer->setSpacing(12);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    m_number = makeLabel({}, QStringLiteral("title"), this);
    m_customer = makeLabel({}, QStringLiteral("muted"), this);
    titles->addWidget(m_number);
    titles->addWidget(m_customer);
    head->addLayout(titles, 1);
    m_status = makeLabel({}, QStringLiteral("statusBadge"), this);
    head->addWidget(m_status, 0, Qt::AlignTop);
    auto *close = makeButton(QStringLiteral("×"), QStringLiteral("ghost"), this);
    close->setAccessibleName(QStringLiteral("×"));
    connect(close, &QPushButton::clicked, this, &InvoiceDetailPanel::closeRequested);
    head->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(head);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = identity::makePlain(scroll);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
}

void InvoiceDetailPanel::showRow(const InvoiceRow &row)
{
    m_row = row;
    m_number->setText(row.number);
    m_customer->setText(row.customer.isEmpty() ? QStringLiteral("—") : row.customer);
    m_status->setText(statusLabel(row.status));
    m_status->setProperty("status", row.status);
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
    identity::clearLayout(m_body);

    QWidget *area = m_body->parentWidget();
    auto *figures = new QGridLayout;
    figures->setSpacing(8);
    const QList<std::pair<QString, double>> amounts{{QStringLiteral("Invoice Total"), row.amount},
                                                    {QStringLiteral("Paid"), row.paid},
                                                    {QStringLiteral("Balance Due"), row.balance},
                                                    {QStringLiteral("Tax (VAT)"), row.taxTotal}};
    for (int i = 0; i < amounts.size(); ++i) {
        auto *box = new QFrame(area);
        box->setProperty("role", QStringLiteral("figureBox"));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(12, 10, 12, 10);
        column->addWidget(makeLabel(amounts[i].first, QStringLiteral("hint"), box));
        column->addWidget(
            makeLabel(core::formatMoney(amounts[i].second, row.currency), QStringLiteral("figureSmall"), box));
        figures->addWidget(box, i / 2, i % 2);
    }
    m_body->addLayout(figures);

    if (row.status == u"void") {
        QString text = QStringLiteral("🚫 This invoice has been voided");
        if (!row.voidReason.isEmpty())
            text += QStringLiteral(" — ") + row.voidReason;
        auto *banner = makeLabel(text + u'.', QStringLiteral("banner"), area);
        banner->setWordWrap(true);
        m_body->addWidget(banner);
    } else if (row.proforma) {
        const QString text =
            row.convertedToNumber.isEmpty()
                ? QStringLiteral("📋 Proforma invoice — not recorded in AR. Finalize to convert to a real invoice.")
                : QStringLiteral("✓ Finalized → ") + row.convertedToNumber + QStringLiteral(" created.");
        auto *banner = makeLabel(text, QStringLiteral("banner"), area);
        banner->setWordWrap(true);
        m_body->addWidget(banner);
    }

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(6);
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Issue Date"), core::formatDate(row.issueDate)},
        {QStringLiteral("Due Date"), core::formatDate(row.dueDate)},
        {QStringLiteral("Customer"), row.customer.isEmpty() ? QStringLiteral("—") : row.customer},
        {QStringLiteral("Currency"), row.currency},
        {QStringLiteral("Line Items"), QString::number(row.itemCount) + QStringLiteral(" items")},
        {QStringLiteral("Payment Terms"), row.terms.isEmpty() ? QStringLiteral("—") : row.terms}};
    for (int i = 0; i < rows.size(); ++i) {
        facts->addWidget(makeLabel(rows[i].first, QStringLiteral("muted"), area), i, 0);
        auto *value = makeLabel(rows[i].second, {}, area);
        if (i == 1 && row.status == u"overdue")
            value->setProperty("role", QStringLiteral("warningText"));
        value->setWordWrap(true);
        facts->addWidget(value, i, 1);
    }
    facts->setColumnStretch(1, 1);
    m_body->addLayout(facts);

    const bool draft = row.status == u"draft" && !row.proforma;
    if (row.proforma && row.convertedToNumber.isEmpty()) {
        addAction(QStringLiteral("✓ Finalize → Create Invoice"), QStringLiteral("primary"),
                  &InvoiceDetailPanel::finalizeRequested);
        addAction(QStringLiteral("📧 Send Proforma"), {}, &InvoiceDetailPanel::sendRequested);
    }
    if (draft) {
        addAction(QStringLiteral("✓ Issue Invoice"), QStringLiteral("primary"), &InvoiceDetailPanel::issueRequested);
        addAction(QStringLiteral("✎ Edit Draft"), {}, &InvoiceDetailPanel::editRequested);
    }
    addAction(QStringLiteral("🖨 Preview & Print"), {}, &InvoiceDetailPanel::printRequested);
    if (isSendable(row))
        addAction(QStringLiteral("📧 Send Invoice"), {}, &InvoiceDetailPanel::sendRequested);
    if (!row.publicToken.isEmpty())
        addAction(QStringLiteral("🔗 Copy Shareable Link"), {}, &InvoiceDetailPanel::copyLinkRequested);
    if (draft)
        addAction(QStringLiteral("Void Invoice"), QStringLiteral("dangerOutline"), &InvoiceDetailPanel::voidRequested);
    m_body->addStretch();
}

void InvoiceDetailPanel::addAction(const QString &text, const QString &role, void (InvoiceDetailPanel::*signal)())
{
    auto *button = makeButton(text, role, m_body->parentWidget());
    button->setMinimumHeight(36);
    connect(button, &QPushButton::clicked, this, signal);
    m_body->addWidget(button);
}

} // namespace tamarel::sales
