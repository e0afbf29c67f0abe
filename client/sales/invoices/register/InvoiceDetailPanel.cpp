/*
 * Draws the invoice drawer from an InvoiceDetailModel. The constructor adds one drawer tab per
 * entry of tabNames, and both a tab choice and the model's changed signal lead to refresh, which
 * rebuilds the whole body for the current tab. The Overview tab is drawn here: figures, a void or
 * proforma banner, a facts grid and the action buttons. The other tabs go to drawItemsTab,
 * drawPaymentsTab, drawCreditsTab and drawHistoryTab, with callbacks that turn their clicks into
 * the panel's signals. The panel changes no data itself; every button only emits.
 */
#include "sales/invoices/register/InvoiceDetailPanel.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "kit/list/CountText.h"
#include "kit/widgets/Controls.h"
#include "sales/invoices/register/InvoiceDetailTabs.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;

namespace {

// The position in this list is the drawer's tab index: the constructor adds tabs in this order and
// tabChosen indexes are mapped back through it, so both follow any reordering together.
const QList<std::pair<DetailTab, QString>> &tabNames()
{
    static const QList<std::pair<DetailTab, QString>> names{{DetailTab::Overview, QStringLiteral("Overview")},
                                                            {DetailTab::Items, QStringLiteral("Items")},
                                                            {DetailTab::Payments, QStringLiteral("Payments")},
                                                            {DetailTab::Credits, QStringLiteral("Credits")},
                                                            {DetailTab::History, QStringLiteral("History")}};
    return names;
}

// Finalize and Issue get the "primary" button role and Void gets "dangerOutline"; every other
// action gets an empty role.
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
    : kit::DetailDrawer(QStringLiteral("Invoice details"), parent)
    , m_model(model)
{
    for (const auto &[tab, name] : tabNames())
        addTab(name);
    // The drawer reports an index, and tabNames().at(index) turns it back into a DetailTab; the
    // index must be one of the five tabs added above.
    connect(this, &kit::DetailDrawer::tabChosen, this, [this](int index) { showTab(tabNames().at(index).first); });
    connect(&m_model, &InvoiceDetailModel::changed, this, &InvoiceDetailPanel::refresh);
    // Draws once at construction so the drawer shows the current row before the model first
    // signals a change.
    refresh();
}

void InvoiceDetailPanel::showTab(DetailTab tab)
{
    m_tab = tab;
    // Finds the drawer index of the chosen tab by scanning tabNames, since the enum value itself
    // is not used as an index.
    for (int i = 0; i < tabNames().size(); ++i) {
        if (tabNames().at(i).first == tab)
            setCurrentTab(i);
    }
    refresh();
}

void InvoiceDetailPanel::refresh()
{
    const InvoiceRow &row = m_model.row();
    setTitle(row.number);
    setSubtitle(row.customer.isEmpty() ? QStringLiteral("—") : row.customer);
    setBadge(statusLabel(row.status), statusTone(row.status));
    // The body is cleared first so that each refresh rebuilds the tab from scratch instead of
    // adding to the widgets already there.
    clearBody();
    QVBoxLayout *column = body();
    switch (m_tab) {
    case DetailTab::Overview:
        drawOverview();
        break;
    case DetailTab::Items:
        drawItemsTab(column, m_model);
        break;
    case DetailTab::Payments:
        // "+ Record Payment" becomes actionRequested(RecordPayment), and a payment card's reverse
        // link becomes reversePaymentRequested with that payment's id.
        drawPaymentsTab(
            column, m_model, [this] { Q_EMIT actionRequested(DetailAction::RecordPayment); },
            [this](const QString &id) { Q_EMIT reversePaymentRequested(id); });
        break;
    case DetailTab::Credits:
        drawCreditsTab(column, m_model, [this] { Q_EMIT actionRequested(DetailAction::RaiseCreditNote); });
        break;
    case DetailTab::History:
        drawHistoryTab(column, m_model, [this](const QString &mailId) { Q_EMIT retryMailRequested(mailId); });
        break;
    }
}

void InvoiceDetailPanel::drawOverview()
{
    const InvoiceRow &row = m_model.row();
    QVBoxLayout *column = body();
    QWidget *area = column->parentWidget();
    auto *figures = new QGridLayout;
    figures->setSpacing(8);
    const QList<std::pair<QString, double>> amounts{{QStringLiteral("Invoice Total"), row.amount},
                                                    {QStringLiteral("Paid"), row.paid},
                                                    {QStringLiteral("Balance Due"), row.balance},
                                                    {QStringLiteral("Tax (VAT)"), row.taxTotal}};
    // Four figures in a two-column grid at row i / 2 and column i % 2: Total and Paid on row 0,
    // Balance Due and Tax on row 1.
    for (int i = 0; i < amounts.size(); ++i) {
        auto *box = new QFrame(area);
        box->setProperty("role", QStringLiteral("figureBox"));
        auto *figure = new QVBoxLayout(box);
        figure->setContentsMargins(12, 10, 12, 10);
        figure->setSpacing(2);
        figure->addWidget(makeLabel(amounts[i].first, QStringLiteral("hint"), box));
        figure->addWidget(
            makeLabel(core::formatMoney(amounts[i].second, row.currency), QStringLiteral("factValue"), box));
        figures->addWidget(box, i / 2, i % 2);
    }
    column->addLayout(figures);

    // Returns the banner's row layout so a caller can put a widget beside the text, as the
    // finalized-proforma banner does with "View →".
    auto addBanner = [&](const QString &text) {
        auto *banner = new QFrame(area);
        banner->setProperty("role", QStringLiteral("notesBox"));
        auto *line = new QHBoxLayout(banner);
        line->setContentsMargins(12, 10, 12, 10);
        auto *label = makeLabel(text, {}, banner);
        label->setWordWrap(true);
        line->addWidget(label, 1);
        column->addWidget(banner);
        return line;
    };
    // At most one banner: void wins even on a proforma, then an unconverted proforma, then a
    // proforma that already has a converted number.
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
        // The number is copied into the lambda, so the click reports the number shown when the
        // button was built.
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
        {QStringLiteral("Line Items"), kit::countText(row.itemCount, QStringLiteral("item"), QStringLiteral("items"))},
        {QStringLiteral("Payment Terms"), row.terms.isEmpty() ? QStringLiteral("—") : row.terms}};
    // The E-mail row is added only when the newest mail has a status; it then becomes the seventh
    // row, index 6.
    const InvoiceMail mail = m_model.lastMail();
    if (!mail.status.isEmpty())
        rows.append({QStringLiteral("E-mail"), mail.status});
    for (int i = 0; i < rows.size(); ++i) {
        facts->addWidget(makeLabel(rows[i].first, QStringLiteral("muted"), area), i, 0);
        auto *value = makeLabel(rows[i].second, {}, area);
        // Warning colour is chosen by row index: 1 is Due Date, and 6 is E-mail because the six
        // fixed rows come first, so adding or moving a fixed row shifts both checks.
        const bool lateDue = i == 1 && row.status == u"overdue";
        const bool failedMail = i == 6 && mailFailed(mail.status);
        if (lateDue || failedMail)
            value->setProperty("role", QStringLiteral("warningText"));
        value->setWordWrap(true);
        facts->addWidget(value, i, 1);
    }
    facts->setColumnStretch(1, 1);
    column->addLayout(facts);

    column->addSpacing(4);
    // One button per action in the model's order, enabled as the model says; each click emits the
    // action that the button was built for.
    for (const DetailButton &action : m_model.actions()) {
        auto *button = makeButton(action.text, actionRole(action.action), area);
        button->setMinimumHeight(36);
        button->setEnabled(action.enabled);
        const DetailAction which = action.action;
        connect(button, &QPushButton::clicked, this, [this, which] { Q_EMIT actionRequested(which); });
        column->addWidget(button);
    }
}

} // namespace tamarel::sales
