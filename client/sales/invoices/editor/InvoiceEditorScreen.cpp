#include "sales/invoices/editor/InvoiceEditorScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "common/money/PaymentTerms.h"
#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/FieldButton.h"
#include "core/guard/FormGuard.h"
#include "core/money/BaseCurrency.h"
#include "core/service/ServiceClient.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QCompleter>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::addField;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;

namespace {

const QList<core::SelectOption> &currencyOptions()
{
    static const QList<core::SelectOption> options{{"AED", "AED — UAE Dirham"},
                                                   {"USD", "USD — US Dollar"},
                                                   {"EUR", "EUR — Euro"},
                                                   {"GBP", "GBP — British Pound"},
                                                   {"SAR", "SAR — Saudi Riyal"}};
    return options;
}

QPlainTextEdit *makeText(const QString &label, const QString &placeholder, QWidget *parent)
{
    auto *text = new QPlainTextEdit(parent);
    text->setAccessibleName(label);
    text->setPlaceholderText(placeholder);
    text->setFixedHeight(72);
    text->setTabChangesFocus(true);
    return text;
}

QLineEdit *makeNumber(const QString &label, const QString &text, double top, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setAccessibleName(label);
    auto *validator = new QDoubleValidator(0, top, 6, field);
    validator->setNotation(QDoubleValidator::StandardNotation);
    field->setValidator(validator);
    field->setAlignment(Qt::AlignRight);
    field->setMinimumWidth(56);
    return field;
}

void setTextQuietly(QLineEdit *field, const QString &text)
{
    if (field->text() != text) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
}

void setTextQuietly(QPlainTextEdit *field, const QString &text)
{
    if (field->toPlainText() != text) {
        const QSignalBlocker blocker(field);
        field->setPlainText(text);
    }
}

} // namespace

InvoiceEditorScreen::InvoiceEditorScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_loader(context.service, this)
    , m_controller(m_loader, context.navigator.currentState(), this)
{
    setObjectName(QStringLiteral("invoiceEditor"));
    build();
    m_guard = new core::FormGuard(
        core::unsavedChanges(), this,
        [this](std::function<void(bool)> done) { m_controller.saveDraftQuietly(std::move(done)); }, true);
    connect(&m_controller, &InvoiceEditorController::changed, this, &InvoiceEditorScreen::refreshFields);
    connect(&m_controller, &InvoiceEditorController::rateChanged, this, &InvoiceEditorScreen::refreshRate);
    connect(&m_controller.lines(), &InvoiceLinesModel::totalsChanged, this, &InvoiceEditorScreen::refreshTotals);
    connect(&m_controller.lines(), &InvoiceLinesModel::linesChanged, this, [this] {
        rebuildProducts();
        rebuildCharges();
    });
    connect(&m_controller, &InvoiceEditorController::busyChanged, this, [this](bool busy) {
        m_saveDraft->setEnabled(!busy);
        m_issue->setEnabled(!busy);
        kit::setButtonText(m_issue, busy ? QStringLiteral("Saving…")
                                         : (m_controller.isProforma() ? QStringLiteral("Save Proforma →")
                                                                      : QStringLiteral("Issue Invoice →")));
    });
    connect(&m_controller, &InvoiceEditorController::rateRequested, this, [this] { m_rate->setFocus(); });
    connect(&m_controller, &InvoiceEditorController::finished, this, [this] {
        m_guard->reset();
        m_context.navigator.navigate(QStringLiteral("/Sales/Invoices"));
    });
    m_controller.setBaseCurrency(core::baseCurrency());
    connect(&core::baseCurrencyModel(), &core::BaseCurrency::changed, this,
            [this](const QString &code) { m_controller.setBaseCurrency(code); });
    m_controller.start();
    rebuildProducts();
    rebuildCharges();
    refreshFields();
    refreshRate();
    refreshTotals();
}

void InvoiceEditorScreen::build()
{
    QVBoxLayout *page = kit::makeScrollingPage(this, 1320);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_heading = makeLabel({}, QStringLiteral("title"), this);
    m_heading->setWordWrap(true);
    header->addWidget(m_heading, 1);
    m_invoiceKind = makeButton(QStringLiteral("Invoice"), QStringLiteral("pill"), this);
    m_proformaKind = makeButton(QStringLiteral("Proforma"), QStringLiteral("pill"), this);
    for (QPushButton *kind : {m_invoiceKind, m_proformaKind}) {
        kind->setCheckable(true);
        header->addWidget(kind);
    }
    connect(m_invoiceKind, &QPushButton::clicked, this, [this] {
        m_controller.setProforma(false);
        m_guard->markDirty();
        refreshFields();
    });
    connect(m_proformaKind, &QPushButton::clicked, this, [this] {
        m_controller.setProforma(true);
        m_guard->markDirty();
        refreshFields();
    });
    page->addLayout(header);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *discard = makeButton(QStringLiteral("Discard"), QStringLiteral("ghost"), this);
    connect(discard, &QPushButton::clicked, this, &InvoiceEditorScreen::leave);
    m_saveDraft = makeButton(QStringLiteral("Save Draft"), {}, this);
    connect(m_saveDraft, &QPushButton::clicked, &m_controller, &InvoiceEditorController::saveDraft);
    m_issue = makeButton(QStringLiteral("Issue Invoice →"), QStringLiteral("primary"), this);
    connect(m_issue, &QPushButton::clicked, &m_controller, &InvoiceEditorController::issue);
    actions->addWidget(discard);
    actions->addWidget(m_saveDraft);
    actions->addWidget(m_issue);
    page->addLayout(actions);

    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns->setSpacing(16);
    auto *main = new QVBoxLayout;
    main->setSpacing(16);
    main->addWidget(buildDetails());
    main->addWidget(buildParties());
    main->addWidget(buildLines());
    main->addWidget(buildNotes());
    main->addStretch();
    m_columns->addLayout(main, 1);
    m_columns->addWidget(buildSide(), 0, Qt::AlignTop);
    page->addLayout(m_columns);
}

QWidget *InvoiceEditorScreen::buildDetails()
{
    auto *card = new kit::Card(QStringLiteral("Invoice Details"), {}, this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    auto cell = [grid](int row, int column, const QString &label, QWidget *control) {
        auto *box = new QVBoxLayout;
        addField(box, label, control);
        grid->addLayout(box, row, column);
    };
    m_number = makeInput(QStringLiteral("Invoice #"), {}, card);
    m_number->setReadOnly(true);
    cell(0, 0, QStringLiteral("Invoice #"), m_number);
    m_issueDate = new core::AppDatePicker(card);
    connect(m_issueDate, &core::AppDatePicker::changed, &m_controller, &InvoiceEditorController::setIssueDate);
    cell(0, 1, QStringLiteral("Issue Date"), m_issueDate);
    m_dueDate = new core::AppDatePicker(card);
    connect(m_dueDate, &core::AppDatePicker::changed, &m_controller, &InvoiceEditorController::setDueDate);
    cell(0, 2, QStringLiteral("Due Date"), m_dueDate);
    m_currency = new core::CustomSelect(card);
    m_currency->setOptions(currencyOptions());
    connect(m_currency, &core::CustomSelect::changed, &m_controller, &InvoiceEditorController::setCurrency);
    cell(1, 0, QStringLiteral("Currency"), m_currency);
    m_terms = new core::CustomSelect(card);
    m_terms->setOptions(core::textOptions(money::invoiceTermLabels()));
    connect(m_terms, &core::CustomSelect::changed, &m_controller, &InvoiceEditorController::setTerms);
    cell(1, 1, QStringLiteral("Payment Terms"), m_terms);
    m_rateRow = kit::makePlain(card);
    auto *rateBox = new QVBoxLayout(m_rateRow);
    rateBox->setContentsMargins(0, 0, 0, 0);
    m_rate = makeNumber(QStringLiteral("Exchange Rate"), {}, 1e9, m_rateRow);
    m_rate->setAlignment(Qt::AlignLeft);
    m_rate->setMinimumHeight(core::FieldButton::kHeight);
    connect(m_rate, &QLineEdit::textEdited, &m_controller, &InvoiceEditorController::setTypedRate);
    addField(rateBox, QStringLiteral("Exchange Rate"), m_rate);
    grid->addWidget(m_rateRow, 1, 2);
    m_rateNote = makeLabel({}, QStringLiteral("rateNote"), card);
    m_rateNote->setWordWrap(true);
    grid->addWidget(m_rateNote, 2, 0, 1, 3);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    card->body()->addLayout(grid);
    return card;
}

QWidget *InvoiceEditorScreen::buildParties()
{
    auto *card = new kit::Card(QStringLiteral("Parties"), {}, this);
    auto *row = new QHBoxLayout;
    row->setSpacing(18);
    auto *from = new QVBoxLayout;
    from->addWidget(makeLabel(QStringLiteral("From (Your Company)"), QStringLiteral("sectionLabel"), card));
    m_fromName = makeInput(QStringLiteral("Company Name"), {}, card);
    m_fromAddress = makeText(QStringLiteral("Address"), {}, card);
    m_fromTrn = makeInput(QStringLiteral("TRN / VAT Number"), {}, card);
    addField(from, QStringLiteral("Company Name"), m_fromName);
    addField(from, QStringLiteral("Address"), m_fromAddress);
    addField(from, QStringLiteral("TRN / VAT Number"), m_fromTrn);
    auto takeFrom = [this] {
        m_controller.setFrom({m_fromName->text(), m_fromAddress->toPlainText(), m_fromTrn->text()});
        refreshTotals();
    };
    connect(m_fromName, &QLineEdit::textEdited, this, takeFrom);
    connect(m_fromAddress, &QPlainTextEdit::textChanged, this, takeFrom);
    connect(m_fromTrn, &QLineEdit::textEdited, this, takeFrom);

    auto *bill = new QVBoxLayout;
    bill->addWidget(makeLabel(QStringLiteral("Bill To (Customer)"), QStringLiteral("sectionLabel"), card));
    m_customer = new core::CustomSelect(card);
    m_customer->setPlaceholder(QStringLiteral("— Select customer —"));
    connect(m_customer, &core::CustomSelect::changed, &m_controller, &InvoiceEditorController::chooseCustomer);
    m_billAddress = makeText(QStringLiteral("Address"), {}, card);
    m_billTrn = makeInput(QStringLiteral("TRN / VAT Number"), {}, card);
    addField(bill, QStringLiteral("Customer"), m_customer);
    addField(bill, QStringLiteral("Address"), m_billAddress);
    addField(bill, QStringLiteral("TRN / VAT Number"), m_billTrn, QStringLiteral("Optional"));
    connect(m_billAddress, &QPlainTextEdit::textChanged, this,
            [this] { m_controller.setBillToAddress(m_billAddress->toPlainText()); });
    connect(m_billTrn, &QLineEdit::textEdited, &m_controller, &InvoiceEditorController::setBillToTrn);
    // The shorter column keeps its spacing and leaves the rest below.
    from->addStretch();
    bill->addStretch();
    row->addLayout(from, 1);
    row->addLayout(bill, 1);
    card->body()->addLayout(row);
    return card;
}

QWidget *InvoiceEditorScreen::buildLines()
{
    auto *card = new kit::Card(QStringLiteral("Line Items"), {}, this);
    auto *tabs = new QHBoxLayout;
    m_productsTab = makeButton(QStringLiteral("Products & Services"), QStringLiteral("tab"), card);
    m_chargesTab = makeButton(QStringLiteral("Expense Items"), QStringLiteral("tab"), card);
    for (QPushButton *tab : {m_productsTab, m_chargesTab}) {
        tab->setCheckable(true);
        tab->setAutoExclusive(true);
        tabs->addWidget(tab);
    }
    m_productsTab->setChecked(true);
    tabs->addStretch();
    card->body()->addLayout(tabs);
    m_lineStack = new QStackedWidget(card);
    for (QGridLayout **grid : {&m_productGrid, &m_chargeGrid}) {
        auto *pane = kit::makePlain(m_lineStack);
        auto *column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        *grid = new QGridLayout;
        (*grid)->setHorizontalSpacing(8);
        (*grid)->setVerticalSpacing(6);
        column->addLayout(*grid);
        auto *add =
            makeButton(grid == &m_productGrid ? QStringLiteral("+ Add Item") : QStringLiteral("+ Add Expense Item"),
                       QStringLiteral("textLink"), pane);
        connect(add, &QPushButton::clicked, this, [this, products = grid == &m_productGrid] {
            if (products)
                m_controller.lines().addProduct();
            else
                m_controller.lines().addCharge();
            m_guard->markDirty();
        });
        column->addWidget(add, 0, Qt::AlignLeft);
        m_lineStack->addWidget(pane);
    }
    connect(m_productsTab, &QPushButton::clicked, this, [this] { m_lineStack->setCurrentIndex(0); });
    connect(m_chargesTab, &QPushButton::clicked, this, [this] { m_lineStack->setCurrentIndex(1); });
    card->body()->addWidget(m_lineStack);
    return card;
}

QWidget *InvoiceEditorScreen::buildNotes()
{
    auto *card = new kit::Card(QStringLiteral("Notes & Attachments"), {}, this);
    m_customerNote = makeText(QStringLiteral("Customer Note (visible on invoice)"),
                              QStringLiteral("Thank you for your business!"), card);
    m_internalMemo = makeText(QStringLiteral("Internal Memo (not shown to customer)"),
                              QStringLiteral("Internal reference or approval notes…"), card);
    addField(card->body(), QStringLiteral("Customer Note (visible on invoice)"), m_customerNote);
    addField(card->body(), QStringLiteral("Internal Memo (not shown to customer)"), m_internalMemo);
    connect(m_customerNote, &QPlainTextEdit::textChanged, this,
            [this] { m_controller.setCustomerNote(m_customerNote->toPlainText()); });
    connect(m_internalMemo, &QPlainTextEdit::textChanged, this,
            [this] { m_controller.setInternalMemo(m_internalMemo->toPlainText()); });
    return card;
}

QWidget *InvoiceEditorScreen::buildSide()
{
    auto *side = kit::makePlain(this);
    side->setMinimumWidth(300);
    side->setMaximumWidth(360);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *status = new kit::Card(QStringLiteral("Status"), {}, side);
    auto *choice = new core::CustomSelect(status);
    choice->setOptions({{"draft", "Draft"}, {"pending", "Pending Approval"}, {"approved", "Approved"}});
    choice->setValue(m_controller.statusChoice());
    choice->setAccessibleName(QStringLiteral("Status"));
    connect(choice, &core::CustomSelect::changed, &m_controller, &InvoiceEditorController::setStatusChoice);
    status->body()->addWidget(choice);
    column->addWidget(status);

    auto *completion = new kit::Card(QStringLiteral("Completion"), {}, side);
    auto *progressHead = new QHBoxLayout;
    progressHead->addWidget(makeLabel(QStringLiteral("Form progress"), QStringLiteral("muted"), completion), 1);
    m_progressText = makeLabel({}, {}, completion);
    progressHead->addWidget(m_progressText);
    completion->body()->addLayout(progressHead);
    m_progress = new QProgressBar(completion);
    m_progress->setAccessibleName(QStringLiteral("Form progress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    completion->body()->addWidget(m_progress);
    column->addWidget(completion);

    auto *tax = new kit::Card(QStringLiteral("Tax Breakdown"), {}, side);
    m_breakdown = new QVBoxLayout;
    m_breakdown->setSpacing(8);
    tax->body()->addLayout(m_breakdown);
    auto *count = new QHBoxLayout;
    count->addWidget(makeLabel(QStringLiteral("Line items"), QStringLiteral("muted"), tax), 1);
    m_lineCount = makeLabel({}, {}, tax);
    count->addWidget(m_lineCount);
    tax->body()->addLayout(count);
    column->addWidget(tax);
    column->addStretch();
    return side;
}

void InvoiceEditorScreen::rebuildProducts()
{
    kit::clearLayout(m_productGrid);
    m_productTotals.clear();
    QWidget *pane = m_productGrid->parentWidget();
    const auto &products = m_controller.lines().products();
    const bool locked = m_controller.fromDeliveryNote();
    if (products.isEmpty()) {
        auto *empty =
            makeLabel(QStringLiteral("No items — click “Add Item” below, then search a product or type a description."),
                      QStringLiteral("muted"), pane);
        empty->setWordWrap(true);
        m_productGrid->addWidget(empty, 0, 0, 1, 7);
        return;
    }
    const QStringList headers{"Description", "Qty", "Unit Price", "Discount", "Tax %", "Line Total", ""};
    for (int c = 0; c < headers.size(); ++c)
        m_productGrid->addWidget(makeLabel(headers[c], QStringLiteral("columnHead"), pane), 0, c);
    for (int i = 0; i < products.size(); ++i) {
        const ProductLine &line = products[i];
        const int row = i + 1;
        auto *descBox = new QVBoxLayout;
        descBox->setSpacing(2);
        auto *desc = makeInput(QStringLiteral("Description"), QStringLiteral("Search a product or type…"), pane);
        desc->setText(line.desc);
        desc->setReadOnly(locked);
        auto *suggestions = new QStandardItemModel(desc);
        auto *completer = new QCompleter(suggestions, desc);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        desc->setCompleter(completer);
        connect(desc, &QLineEdit::textEdited, this, [this, i, suggestions](const QString &text) {
            m_controller.lines().setProductField(i, LineField::Desc, text);
            suggestions->clear();
            for (const QJsonObject &item : m_controller.suggestions(text)) {
                auto *entry =
                    new QStandardItem(QStringLiteral("%1  %2 · %3 in stock")
                                          .arg(item.value(u"name").toString(), item.value(u"item_code").toString(),
                                               QString::number(item.value(u"quantity").toDouble(), 'g', 10)));
                entry->setData(item, Qt::UserRole);
                suggestions->appendRow(entry);
            }
        });
        connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
                [this, i](const QModelIndex &index) {
                    const QJsonObject item = index.data(Qt::UserRole).toJsonObject();
                    QTimer::singleShot(0, this, [this, i, item] { m_controller.lines().pickItem(i, item); });
                });
        descBox->addWidget(desc);
        if (line.fromStock)
            descBox->addWidget(makeLabel(QStringLiteral("↗ inventory"), QStringLiteral("hint"), pane));
        m_productGrid->addLayout(descBox, row, 0);
        const QList<std::tuple<LineField, QString, QString, double>> numbers{
            {LineField::Qty, "Qty", line.qty, 1e9},
            {LineField::UnitPrice, "Unit Price", line.unitPrice, 1e12},
            {LineField::Discount, "Discount", line.discount, 1e12},
            {LineField::TaxRate, "Tax %", line.taxRate, 100}};
        for (int c = 0; c < numbers.size(); ++c) {
            const auto &[field, label, text, top] = numbers[c];
            auto *input = makeNumber(label, text, top, pane);
            input->setReadOnly(locked);
            connect(input, &QLineEdit::textEdited, this, [this, i, field = field](const QString &value) {
                m_controller.lines().setProductField(i, field, value);
            });
            m_productGrid->addWidget(input, row, c + 1);
        }
        auto *total = makeLabel(InvoiceLinesModel::cellAmount(line.amounts.total), QStringLiteral("lineTotal"), pane);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setMinimumWidth(80);
        m_productTotals << total;
        m_productGrid->addWidget(total, row, 5);
        if (!locked) {
            auto *remove = makeButton(QStringLiteral("✕"), QStringLiteral("ghost"), pane);
            remove->setAccessibleName(QStringLiteral("✕"));
            connect(remove, &QPushButton::clicked, this, [this, i] {
                m_controller.lines().removeProduct(i);
                m_guard->markDirty();
            });
            m_productGrid->addWidget(remove, row, 6);
        }
    }
    m_productGrid->setColumnStretch(0, 4);
    for (int c = 1; c < 5; ++c)
        m_productGrid->setColumnStretch(c, 1);
}

void InvoiceEditorScreen::rebuildCharges()
{
    kit::clearLayout(m_chargeGrid);
    m_chargeTotals.clear();
    QWidget *pane = m_chargeGrid->parentWidget();
    const auto &charges = m_controller.lines().charges();
    const QString tab = QStringLiteral("Expense Items (%1)").arg(charges.size());
    kit::setButtonText(m_chargesTab, tab);
    if (charges.isEmpty()) {
        m_chargeGrid->addWidget(
            makeLabel(QStringLiteral("No expense items — click Add below"), QStringLiteral("muted"), pane), 0, 0, 1, 6);
        return;
    }
    const QStringList headers{"Description", "Qty", "Unit Price", "Tax %", "Line Total", ""};
    for (int c = 0; c < headers.size(); ++c)
        m_chargeGrid->addWidget(makeLabel(headers[c], QStringLiteral("columnHead"), pane), 0, c);
    for (int i = 0; i < charges.size(); ++i) {
        const ChargeLine &line = charges[i];
        const int row = i + 1;
        auto *desc = makeInput(QStringLiteral("Description"), QStringLiteral("e.g. Shipping charges"), pane);
        desc->setText(line.desc);
        connect(desc, &QLineEdit::textEdited, this,
                [this, i](const QString &text) { m_controller.lines().setChargeField(i, LineField::Desc, text); });
        m_chargeGrid->addWidget(desc, row, 0);
        const QList<std::tuple<LineField, QString, QString, double>> numbers{
            {LineField::Qty, "Qty", line.qty, 1e9},
            {LineField::UnitPrice, "Unit Price", line.unitPrice, 1e12},
            {LineField::TaxRate, "Tax %", line.taxRate, 100}};
        for (int c = 0; c < numbers.size(); ++c) {
            const auto &[field, label, text, top] = numbers[c];
            auto *input = makeNumber(label, text, top, pane);
            if (field == LineField::UnitPrice)
                input->setValidator(nullptr); // an adjustment may be negative
            connect(input, &QLineEdit::textEdited, this, [this, i, field = field](const QString &value) {
                m_controller.lines().setChargeField(i, field, value);
            });
            m_chargeGrid->addWidget(input, row, c + 1);
        }
        auto *total = makeLabel(InvoiceLinesModel::cellAmount(line.amounts.total), QStringLiteral("lineTotal"), pane);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setMinimumWidth(80);
        m_chargeTotals << total;
        m_chargeGrid->addWidget(total, row, 4);
        auto *remove = makeButton(QStringLiteral("✕"), QStringLiteral("ghost"), pane);
        remove->setAccessibleName(QStringLiteral("✕"));
        connect(remove, &QPushButton::clicked, this, [this, i] {
            m_controller.lines().removeCharge(i);
            m_guard->markDirty();
        });
        m_chargeGrid->addWidget(remove, row, 5);
    }
    m_chargeGrid->setColumnStretch(0, 4);
    for (int c = 1; c < 4; ++c)
        m_chargeGrid->setColumnStretch(c, 1);
}

void InvoiceEditorScreen::refreshFields()
{
    const bool proforma = m_controller.isProforma();
    m_heading->setText((proforma ? QStringLiteral("Create Proforma") : QStringLiteral("Create Invoice")) +
                       QStringLiteral("  ·  ") + m_controller.number());
    m_invoiceKind->setChecked(!proforma);
    m_proformaKind->setChecked(proforma);
    if (!m_controller.busy())
        kit::setButtonText(m_issue, proforma ? QStringLiteral("Save Proforma →") : QStringLiteral("Issue Invoice →"));
    setTextQuietly(m_number, m_controller.number());
    m_issueDate->setValue(m_controller.issueDate());
    m_dueDate->setValue(m_controller.dueDate());
    m_currency->setValue(m_controller.currency());
    m_terms->setValue(m_controller.terms());
    const bool locked = m_controller.fromDeliveryNote();
    m_customer->setEnabled(!locked);
    m_terms->setEnabled(!locked);
    m_dueDate->setEnabled(!locked);
    QList<core::SelectOption> customers{{QString(), QStringLiteral("— Select customer —")}};
    for (const QJsonValue &value : m_controller.customers()) {
        const QJsonObject record = value.toObject();
        customers.append({record.value(u"_id").toString(), customerName(record)});
    }
    m_customer->setOptions(customers);
    m_customer->setValue(m_controller.customerId());
    if (m_controller.customerId().isEmpty() && !m_controller.billTo().name.isEmpty())
        m_customer->setPlaceholder(m_controller.billTo().name);
    setTextQuietly(m_billAddress, m_controller.billTo().address);
    setTextQuietly(m_billTrn, m_controller.billTo().trn);
    setTextQuietly(m_fromName, m_controller.from().name);
    setTextQuietly(m_fromAddress, m_controller.from().address);
    setTextQuietly(m_fromTrn, m_controller.from().trn);
    setTextQuietly(m_customerNote, m_controller.customerNote());
    setTextQuietly(m_internalMemo, m_controller.internalMemo());
    refreshRate();
    refreshTotals();
}

void InvoiceEditorScreen::refreshRate()
{
    const bool foreign = m_controller.currency() != m_controller.baseCurrency();
    m_rateRow->setVisible(foreign);
    if (foreign && !m_rate->hasFocus()) {
        const auto rate = m_controller.exchangeRate();
        setTextQuietly(m_rate, rate ? QString::number(*rate, 'g', 10) : QString());
    }
    m_rateNote->setText(m_controller.exchangeNote());
    m_rateNote->setVisible(foreign);
    m_rateNote->setProperty("tone", m_controller.needsRate() && !m_controller.rateLoading() ? "warning" : "");
    m_rateNote->style()->unpolish(m_rateNote);
    m_rateNote->style()->polish(m_rateNote);
}

void InvoiceEditorScreen::refreshTotals()
{
    const InvoiceLinesModel &lines = m_controller.lines();
    for (int i = 0; i < m_productTotals.size() && i < lines.products().size(); ++i)
        m_productTotals[i]->setText(InvoiceLinesModel::cellAmount(lines.products()[i].amounts.total));
    for (int i = 0; i < m_chargeTotals.size() && i < lines.charges().size(); ++i)
        m_chargeTotals[i]->setText(InvoiceLinesModel::cellAmount(lines.charges()[i].amounts.total));
    kit::clearLayout(m_breakdown);
    QWidget *card = m_breakdown->parentWidget();
    for (const BreakdownRow &row : lines.breakdown()) {
        auto *line = new QHBoxLayout;
        line->addWidget(
            makeLabel(row.label, row.emphasis ? QStringLiteral("totalLabel") : QStringLiteral("muted"), card), 1);
        line->addWidget(makeLabel(row.amount, row.emphasis ? QStringLiteral("totalValue") : QString(), card));
        m_breakdown->addLayout(line);
    }
    m_lineCount->setText(QString::number(lines.products().size()));
    m_progress->setValue(m_controller.progress());
    m_progressText->setText(QString::number(m_controller.progress()) + u'%');
    if (m_controller.currency() != m_controller.baseCurrency())
        m_rateNote->setText(m_controller.exchangeNote());
}

void InvoiceEditorScreen::leave()
{
    m_guard->leave([this] { m_context.navigator.navigate(QStringLiteral("/Sales/Invoices")); });
}

void InvoiceEditorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_columns->setDirection(width() >= 1100 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace tamarel::sales
