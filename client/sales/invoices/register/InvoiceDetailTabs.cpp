/*
 * Builds the Items, Payments, Credits and History tabs of the invoice drawer into a body layout
 * that the caller has cleared, using the detail model's computed tab data. Each draw function
 * reads the model, lays out widgets with shared helpers (heading, card, total row, hairline,
 * badge), and gives each label a style role through its property. Clicks go to callbacks that the
 * panel supplies, so no data changes here. The Payments, Credits and History tabs show "Loading…"
 * while the model still awaits its side records; Items is drawn without that check.
 */
#include "sales/invoices/register/InvoiceDetailTabs.h"

#include "core/money/MoneyText.h"
#include "kit/widgets/Controls.h"
#include "sales/invoices/register/InvoiceDetailModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;

namespace {

QLabel *wrapped(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = makeLabel(text, role, parent);
    label->setWordWrap(true);
    return label;
}

// The tab's heading with, when given, a button at its right.
QPushButton *addHeading(QVBoxLayout *body, const QString &title, const QString &button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(makeLabel(title, QStringLiteral("heading"), body->parentWidget()), 1);
    // Returns null when no button text is given, so callers connect a click only when a button
    // exists.
    QPushButton *action = nullptr;
    if (!button.isEmpty()) {
        action = makeButton(button, {}, body->parentWidget());
        row->addWidget(action);
    }
    body->addLayout(row);
    return action;
}

void addEmpty(QVBoxLayout *body, const QString &text)
{
    auto *empty = wrapped(text, QStringLiteral("emptyBox"), body->parentWidget());
    empty->setAlignment(Qt::AlignCenter);
    // A fixed minimum height keeps the empty message from collapsing to a single text line.
    empty->setMinimumHeight(72);
    body->addWidget(empty);
}

// "Subtotal  AED 1,000.00": a muted label and its value at the right.
void addTotalRow(QGridLayout *grid, QWidget *parent, const QString &label, const QString &value, bool strong = false)
{
    // rowCount gives the next free row, so repeated calls stack rows downward in call order.
    const int row = grid->rowCount();
    // A strong row styles both the label and the value as "totalValue"; otherwise they get
    // "totalLabel" and "lineTotal".
    auto *name = wrapped(label, strong ? QStringLiteral("totalValue") : QStringLiteral("totalLabel"), parent);
    auto *amount = makeLabel(value, strong ? QStringLiteral("totalValue") : QStringLiteral("lineTotal"), parent);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(name, row, 0);
    grid->addWidget(amount, row, 1);
}

QFrame *addHairline(QVBoxLayout *body)
{
    auto *line = new QFrame(body->parentWidget());
    line->setProperty("role", QStringLiteral("hairline"));
    line->setFixedHeight(1);
    body->addWidget(line);
    return line;
}

// Hands the card's inner column back through the reference parameter and returns the card, which
// callers use as the parent of the card's widgets.
QFrame *addCard(QVBoxLayout *body, QVBoxLayout *&column)
{
    auto *card = new QFrame(body->parentWidget());
    card->setProperty("role", QStringLiteral("listRow"));
    column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    body->addWidget(card);
    return card;
}

QLabel *badge(const QString &text, const QString &statusKey, QWidget *parent)
{
    auto *label = makeLabel(text, QStringLiteral("statusBadge"), parent);
    // The "status" property picks the badge colour; callers pass invoice status keys such as
    // "draft" or "partial".
    label->setProperty("status", statusKey);
    return label;
}

// Everything below the heading waits for the side records: until they arrive,
// an empty list would claim there is nothing.
bool addLoading(QVBoxLayout *body, const InvoiceDetailModel &model)
{
    // Returns true after drawing the loading line, which tells the caller to stop before drawing
    // any list.
    if (!model.loading())
        return false;
    body->addWidget(makeLabel(QStringLiteral("Loading…"), QStringLiteral("muted"), body->parentWidget()));
    return true;
}

} // namespace

void drawItemsTab(QVBoxLayout *body, const InvoiceDetailModel &model)
{
    QWidget *area = body->parentWidget();
    const ItemsTab tab = model.items();
    // The item table is drawn only when there are item lines; the totals below are always drawn.
    if (!tab.items.isEmpty()) {
        auto *table = new QGridLayout;
        table->setHorizontalSpacing(10);
        table->setVerticalSpacing(8);
        const QStringList heads{"Description", "Qty", "Unit Price", "Discount", "Tax", "Total"};
        for (int column = 0; column < heads.size(); ++column) {
            auto *head = makeLabel(heads[column], QStringLiteral("columnHead"), area);
            // Every column after the description is right-aligned, to match the cells below.
            if (column > 0)
                head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->addWidget(head, 0, column);
        }
        int row = 1;
        for (const ItemLineText &line : tab.items) {
            const QStringList cells{line.description, line.qty, line.unitPrice, line.discount, line.tax, line.total};
            for (int column = 0; column < cells.size(); ++column) {
                // Column 5 is Total, styled as "lineTotal"; the description wraps, and the numeric
                // cells align right and top.
                auto *cell = makeLabel(cells[column], column == 5 ? QStringLiteral("lineTotal") : QString(), area);
                if (column == 0)
                    cell->setWordWrap(true);
                else
                    cell->setAlignment(Qt::AlignRight | Qt::AlignTop);
                table->addWidget(cell, row, column, Qt::AlignTop);
            }
            ++row;
        }
        // Only the description column stretches, so the numeric columns keep their natural width.
        table->setColumnStretch(0, 1);
        body->addLayout(table);
        addHairline(body);
    }

    auto *totals = new QGridLayout;
    totals->setHorizontalSpacing(12);
    totals->setVerticalSpacing(6);
    totals->setColumnStretch(0, 1);
    addTotalRow(totals, area, QStringLiteral("Subtotal"), tab.subtotalText);
    // The Discount row appears only above zero, with a minus prefix: 2000 fils gives "-AED 20.00".
    if (tab.discount > 0)
        addTotalRow(totals, area, QStringLiteral("Discount"), QStringLiteral("-") + tab.discountText);
    for (const ItemsTotalText &vat : tab.vat)
        addTotalRow(totals, area, vat.label, vat.amount);
    // Charges are listed after the VAT rows, among the totals and not in the item table.
    for (const ChargeText &charge : tab.charges)
        addTotalRow(totals, area, charge.description, charge.total);
    body->addLayout(totals);
    addHairline(body);
    // Total has its own grid so that it sits below its own hairline, apart from the other totals.
    auto *grand = new QGridLayout;
    grand->setColumnStretch(0, 1);
    addTotalRow(grand, area, QStringLiteral("Total"), tab.total, true);
    body->addLayout(grand);
}

void drawPaymentsTab(QVBoxLayout *body, const InvoiceDetailModel &model, const std::function<void()> &recordPayment,
                     const std::function<void(const QString &)> &reversePayment)
{
    // The heading is drawn even while loading; its button exists only when the model accepts a
    // payment.
    if (QPushButton *record = addHeading(body, QStringLiteral("Payments Recorded"),
                                         model.acceptsPayment() ? QStringLiteral("+ Record Payment") : QString()))
        QObject::connect(record, &QPushButton::clicked, record, recordPayment);
    if (addLoading(body, model))
        return;
    const PaymentsTab tab = model.payments();
    // The empty message appears only after loading has finished, so it never claims there is
    // nothing too early.
    if (tab.payments.isEmpty()) {
        addEmpty(body, QStringLiteral("No payments recorded for this invoice"));
        return;
    }
    for (const PaymentText &payment : tab.payments) {
        QVBoxLayout *column = nullptr;
        QFrame *card = addCard(body, column);
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(makeLabel(payment.number, QStringLiteral("factValue"), card));
        // The mode badge always uses the "draft" colour and a refund badge uses "partial".
        top->addWidget(badge(payment.mode, QStringLiteral("draft"), card));
        if (!payment.refund.isEmpty())
            top->addWidget(badge(payment.refund, QStringLiteral("partial"), card));
        top->addStretch(1);
        top->addWidget(makeLabel(payment.amount, QStringLiteral("lineTotal"), card));
        column->addLayout(top);
        auto *bottom = new QHBoxLayout;
        bottom->setSpacing(8);
        // The date and an optional reference are joined with " · " on one hint line.
        QStringList facts{payment.date};
        if (!payment.reference.isEmpty())
            facts << payment.reference;
        bottom->addWidget(wrapped(facts.join(QStringLiteral(" · ")), QStringLiteral("hint"), card), 1);
        if (!payment.net.isEmpty())
            bottom->addWidget(makeLabel(payment.net, QStringLiteral("hint"), card));
        column->addLayout(bottom);
        // The reverse link is drawn only while something remains to refund; the id is captured by
        // value for the click.
        if (payment.reversible) {
            auto *reverse = makeButton(QStringLiteral("↩ Reverse Payment"), QStringLiteral("textLink"), card);
            const QString id = payment.id;
            QObject::connect(reverse, &QPushButton::clicked, reverse, [reversePayment, id] { reversePayment(id); });
            column->addWidget(reverse, 0, Qt::AlignLeft);
        }
    }
    addHairline(body);
    auto *footer = new QGridLayout;
    footer->setColumnStretch(0, 1);
    // The footer sums the net of every payment and shows it in AED.
    addTotalRow(footer, body->parentWidget(), QStringLiteral("Total paid (net of refunds)"),
                core::formatAed(tab.totalNet), true);
    body->addLayout(footer);
}

void drawCreditsTab(QVBoxLayout *body, const InvoiceDetailModel &model, const std::function<void()> &newCreditNote)
{
    if (QPushButton *add = addHeading(body, QStringLiteral("Credit Notes Applied"),
                                      model.acceptsCreditNote() ? QStringLiteral("+ New Credit Note") : QString()))
        QObject::connect(add, &QPushButton::clicked, add, newCreditNote);
    if (addLoading(body, model))
        return;
    const CreditsTab tab = model.credits();
    // No empty message is drawn here: with no notes, the tab shows only the hairline and a total
    // of zero.
    for (const CreditText &note : tab.notes) {
        QVBoxLayout *column = nullptr;
        QFrame *card = addCard(body, column);
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(makeLabel(note.number, QStringLiteral("factValue"), card));
        top->addWidget(badge(note.statusLabel, creditBadgeKey(note.status), card));
        top->addStretch(1);
        // Shown in AED; a note applied to another invoice shows 0 with its hint below it.
        top->addWidget(makeLabel(core::formatAed(note.amount), QStringLiteral("lineTotal"), card));
        column->addLayout(top);
        column->addWidget(wrapped(note.reason, QStringLiteral("muted"), card));
        if (note.otherInvoice)
            column->addWidget(wrapped(QStringLiteral("Applied to a different invoice"), QStringLiteral("hint"), card));
        if (!note.refunded.isEmpty())
            column->addWidget(wrapped(note.refunded, QStringLiteral("hint"), card));
    }
    addHairline(body);
    auto *footer = new QGridLayout;
    footer->setColumnStretch(0, 1);
    addTotalRow(footer, body->parentWidget(), QStringLiteral("Total credits applied"),
                core::formatAed(tab.totalApplied), true);
    body->addLayout(footer);
}

void drawHistoryTab(QVBoxLayout *body, const InvoiceDetailModel &model,
                    const std::function<void(const QString &)> &retryMail)
{
    // History has no heading, and only the loading line or the entries are drawn.
    if (addLoading(body, model))
        return;
    const QList<TimelineEntry> timeline = model.timeline();
    if (timeline.isEmpty()) {
        addEmpty(body, QStringLiteral("No history yet"));
        return;
    }
    for (const TimelineEntry &entry : timeline) {
        QVBoxLayout *column = nullptr;
        QFrame *card = addCard(body, column);
        column->addWidget(wrapped(entry.title, QStringLiteral("factValue"), card));
        if (!entry.detail.isEmpty())
            column->addWidget(wrapped(entry.detail, QStringLiteral("hint"), card));
        // A retry link appears only on entries that carry a failed mail id.
        if (!entry.failedMailId.isEmpty()) {
            auto *retry = makeButton(QStringLiteral("Retry sending"), QStringLiteral("textLink"), card);
            // It is disabled while an action is busy; this reflects the busy state at the time the
            // tab was drawn.
            retry->setEnabled(!model.busy());
            const QString mailId = entry.failedMailId;
            QObject::connect(retry, &QPushButton::clicked, retry, [retryMail, mailId] { retryMail(mailId); });
            column->addWidget(retry, 0, Qt::AlignLeft);
        }
    }
}

} // namespace tamarel::sales
