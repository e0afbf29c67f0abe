#include "sales/invoices/register/InvoiceDetailPanel.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "kit/widgets/Controls.h"
#include "sales/invoices/register/InvoiceDetailTabs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;

namespace {

const QList<std::pair<DetailTab, QString>> &tabNames()
{
    static const QList<std::pair<DetailTab, QString>> names{{DetailTab::Overview, QStringLiteral("Overview")},
                                                            {DetailTab::Items, QStringLiteral("Items")},
                                                            {DetailTab::Payments, QStringLiteral("Payments")},
                                                            {DetailTab::Credits, QStringLiteral("Credits")},
                                                            {DetailTab::History, QStringLiteral("History")}};
    return names;
}

QString actionRole(DetailAction action)
{
    switch (action) {
    case DetailAction::Finalize:
    case DetailAction::Issue:
        return QStringLiteral("primary");
    case DetailAction::Void:
        return QStringLiteral("dangerOutline");
    default:
        return {};
    }
}

} // namespace

InvoiceDetailPanel::InvoiceDetailPanel(InvoiceDetailModel &model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("sidePanel"));
    setAccessibleName(QStringLiteral("Invoice details"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 18);
    outer->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    m_number = makeLabel({}, QStringLiteral("title"), this);
    head->addWidget(m_number);
    m_status = makeLabel({}, QStringLiteral("statusBadge"), this);
    head->addWidget(m_status, 0, Qt::AlignVCenter);
    head->addStretch(1);
    auto *close = makeButton(QStringLiteral("×"), QStringLiteral("ghost"), this);
    connect(close, &QPushButton::clicked, this, &InvoiceDetailPanel::closeRequested);
    head->addWidget(close, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addLayout(head);
    m_customer = makeLabel({}, QStringLiteral("muted"), this);
    m_customer->setWordWrap(true);
    titles->addWidget(m_customer);
    outer->addLayout(titles);

    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(6);
    m_tabs = new QButtonGroup(this);
    for (const auto &[tab, name] : tabNames()) {
        auto *button = makeButton(name, QStringLiteral("tab"), this);
        button->setCheckable(true);
        m_tabs->addButton(button, static_cast<int>(tab));
        tabRow->addWidget(button);
    }
    tabRow->addStretch();
    m_tabs->button(static_cast<int>(DetailTab::Overview))->setChecked(true);
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int id) { showTab(static_cast<DetailTab>(id)); });
    outer->addLayout(tabRow);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tab's content sits on the panel's own surface.
    scroll->setProperty("role", QStringLiteral("plain"));
    scroll->viewport()->setProperty("role", QStringLiteral("plain"));
    auto *content = kit::makePlain(scroll);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 6, 6, 4);
    m_body->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    connect(&m_model, &InvoiceDetailModel::changed, this, &InvoiceDetailPanel::refresh);
    refresh();
}

void InvoiceDetailPanel::showTab(DetailTab tab)
{
    m_tab = tab;
    m_tabs->button(static_cast<int>(tab))->setChecked(true);
    refresh();
}

void InvoiceDetailPanel::refresh()
{
    const InvoiceRow &row = m_model.row();
    m_number->setText(row.number);
    m_customer->setText(row.customer.isEmpty() ? QStringLiteral("—") : row.customer);
    m_status->setText(statusLabel(row.status));
    m_status->setProperty("status", row.status);
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
    kit::clearLayout(m_body);
    switch (m_tab) {
    case DetailTab::Overview:
        drawOverview();
        break;
    case DetailTab::Items:
        drawItemsTab(m_body, m_model);
        break;
    case DetailTab::Payments:
        drawPaymentsTab(
            m_body, m_model, [this] { Q_EMIT actionRequested(DetailAction::RecordPayment); },
            [this](const QString &id) { Q_EMIT reversePaymentRequested(id); });
        break;
    case DetailTab::Credits:
        drawCreditsTab(m_body, m_model, [this] { Q_EMIT actionRequested(DetailAction::RaiseCreditNote); });
        break;
    case DetailTab::History:
        drawHistoryTab(m_body, m_model, [this](const QString &mailId) { Q_EMIT retryMailRequested(mailId); });
        break;
    }
    m_body->addStretch();
}

void InvoiceDetailPanel::drawOverview()
{
    const InvoiceRow &row = m_model.row();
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
        column->setSpacing(2);
        column->addWidget(makeLabel(amounts[i].first, QStringLiteral("hint"), box));
        column->addWidget(
            makeLabel(core::formatMoney(amounts[i].second, row.currency), QStringLiteral("factValue"), box));
        figures->addWidget(box, i / 2, i % 2);
    }
    m_body->addLayout(figures);

    auto addBanner = [&](const QString &text) {
        auto *banner = new QFrame(area);
        banner->setProperty("role", QStringLiteral("notesBox"));
        auto *line = new QHBoxLayout(banner);
        line->setContentsMargins(12, 10, 12, 10);
        auto *label = makeLabel(text, {}, banner);
        label->setWordWrap(true);
        line->addWidget(label, 1);
        m_body->addWidget(banner);
        return line;
    };
    if (row.status == u"void") {
        QString text = QStringLiteral("🚫 This invoice has been voided");
        if (!row.voidReason.isEmpty())
            text += QStringLiteral(" — ") + row.voidReason;
        addBanner(text + u'.');
    } else if (row.proforma && row.convertedToNumber.isEmpty()) {
        addBanner(QStringLiteral("📋 Proforma invoice — not recorded in AR. Finalize to convert to a real invoice."));
    } else if (row.proforma) {
        QHBoxLayout *line =
            addBanner(QStringLiteral("✓ Finalized → ") + row.convertedToNumber + QStringLiteral(" created."));
        auto *view = makeButton(QStringLiteral("View →"), QStringLiteral("textLink"), area);
        const QString number = row.convertedToNumber;
        connect(view, &QPushButton::clicked, this, [this, number] { Q_EMIT viewInvoiceRequested(number); });
        line->addWidget(view);
    }

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(6);
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Issue Date"), core::formatDate(row.issueDate)},
        {QStringLiteral("Due Date"), core::formatDate(row.dueDate)},
        {QStringLiteral("Customer"), row.customer.isEmpty() ? QStringLiteral("—") : row.customer},
        {QStringLiteral("Currency"), row.currency},
        {QStringLiteral("Line Items"), QString::number(row.itemCount) + QStringLiteral(" items")},
        {QStringLiteral("Payment Terms"), row.terms.isEmpty() ? QStringLiteral("—") : row.terms}};
    const InvoiceMail mail = m_model.lastMail();
    if (!mail.status.isEmpty())
        rows.append({QStringLiteral("E-mail"), mail.status});
    for (int i = 0; i < rows.size(); ++i) {
        facts->addWidget(makeLabel(rows[i].first, QStringLiteral("muted"), area), i, 0);
        auto *value = makeLabel(rows[i].second, {}, area);
        const bool lateDue = i == 1 && row.status == u"overdue";
        const bool failedMail = i == 6 && mailFailed(mail.status);
        if (lateDue || failedMail)
            value->setProperty("role", QStringLiteral("warningText"));
        value->setWordWrap(true);
        facts->addWidget(value, i, 1);
    }
    facts->setColumnStretch(1, 1);
    m_body->addLayout(facts);

    m_body->addSpacing(4);
    for (const DetailButton &action : m_model.actions()) {
        auto *button = makeButton(action.text, actionRole(action.action), area);
        button->setMinimumHeight(36);
        button->setEnabled(action.enabled);
        const DetailAction which = action.action;
        connect(button, &QPushButton::clicked, this, [this, which] { Q_EMIT actionRequested(which); });
        m_body->addWidget(button);
    }
}

} // namespace tamarel::sales
