/*
 * Builds the invoice editor window and keeps it in step with its controller. The constructor
 * stacks the details, parties, lines and notes cards into a main column next to a side panel. It
 * then wires widget edits to controller setters and wires controller signals back to
 * refreshFields, refreshRate and refreshTotals. Those refreshes cascade: refreshFields ends by
 * calling refreshRate, which ends by calling refreshTotals, so one call redraws the whole page.
 * Controller values are written into fields through setTextQuietly, so redrawing a field does not
 * report itself back as an edit. resizeEvent rearranges the columns, the detail grid and the line
 * grids to fit the window width.
 */
#include "sales/invoices/editor/InvoiceEditorPage.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "common/money/PaymentTerms.h"
#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/FieldButton.h"
#include "core/guard/FormGuard.h"
#include "core/money/BaseCurrency.h"
#include "core/session/AuthStore.h"
#include "kit/document/DocumentPage.h"
#include "kit/document/LineGrid.h"
#include "kit/document/PartyBlock.h"
#include "kit/document/TotalsPanel.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::addField;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;

namespace {

// From this width the side panel stands beside the form.
constexpr int kSideBySide = 1100;
// Below this width each line's description takes a row of its own.
constexpr int kStackedLines = 760;

// Built once on first call and returned by reference; each pair is the currency code followed by
// the text shown in the Currency select.
const QList<core::SelectOption> &currencyOptions()
{
    static const QList<core::SelectOption> options{{"AED", "AED — UAE Dirham"},
                                                   {"USD", "USD — US Dollar"},
                                                   {"EUR", "EUR — Euro"},
                                                   {"GBP", "GBP — British Pound"},
                                                   {"SAR", "SAR — Saudi Riyal"}};
    return options;
}

// Tab moves focus onward instead of inserting a tab character, so keyboard users can leave the
// note; the fixed height keeps both note cards the same size.
QPlainTextEdit *makeText(const QString &label, const QString &placeholder, QWidget *parent)
{
    auto *text = new QPlainTextEdit(parent);
    text->setAccessibleName(label);
    text->setPlaceholderText(placeholder);
    text->setFixedHeight(72);
    text->setTabChangesFocus(true);
    return text;
}

// Skipping the write when the text already matches keeps the cursor and selection of a field the
// user is typing in. Blocking signals stops the write from reaching the controller as though the
// user had typed it.
void setTextQuietly(QLineEdit *field, const QString &text)
{
    if (field->text() != text) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
}

// Needed because textChanged on the two note fields is connected to controller setters and fires
// on programmatic writes too; without the blocker every refresh would send the note back to the
// controller.
void setTextQuietly(QPlainTextEdit *field, const QString &text)
{
    if (field->toPlainText() != text) {
        const QSignalBlocker blocker(field);
        field->setPlainText(text);
    }
}

// Label for a catalogue hit: name, item code and stock. The stock prints with up to 10 significant
// digits and no trailing zeros, e.g. 3.0 reads "3 in stock" and 12.5 reads "12.5 in stock".
QString suggestionText(const QJsonObject &item)
{
    return QStringLiteral("%1  %2 · %3 in stock")
        .arg(item.value(u"name").toString(), item.value(u"item_code").toString(),
             QString::number(item.value(u"quantity").toDouble(), 'g', 10));
}

} // namespace

// Members initialise in declaration order: the loader first, then the controller that takes it,
// then the two line tables, which bind to the controller's lines model.
InvoiceEditorPage::InvoiceEditorPage(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_loader(context.service, this)
    , m_controller(m_loader, context.navigator.currentState(), this)
    , m_productTable(m_controller.lines())
    , m_chargeTable(m_controller.lines())
{
    setObjectName(QStringLiteral("invoiceEditor"));
    QVBoxLayout *page = kit::makeDocumentPage(this, 1320);
    page->addWidget(buildHeader());
    // Starts top-to-bottom; resizeEvent switches it to side by side from kSideBySide pixels wide.
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom);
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

    // When the user leaves with unsaved changes, the guard can save through the controller's quiet
    // draft save, which reports success through the bool callback.
    m_guard = new core::FormGuard(
        core::unsavedChanges(), this,
        [this](std::function<void(bool)> done) { m_controller.saveDraftQuietly(std::move(done)); }, true);
    // Any edit in either line grid marks the form dirty for the guard.
    for (kit::LineGrid *grid : {m_products, m_charges})
        connect(grid, &kit::LineGrid::edited, m_guard, &core::FormGuard::markDirty);
    connect(&m_controller, &InvoiceEditorController::changed, this, &InvoiceEditorPage::refreshFields);
    connect(&m_controller, &InvoiceEditorController::rateChanged, this, &InvoiceEditorPage::refreshRate);
    connect(&m_controller.lines(), &InvoiceLinesModel::totalsChanged, this, &InvoiceEditorPage::refreshTotals);
    // linesChanged rebuilds both grids, while totalsChanged only refreshes them in refreshTotals.
    // It also updates the charge tab's count, e.g. two charges read "Expense Items (2)".
    connect(&m_controller.lines(), &InvoiceLinesModel::linesChanged, this, [this] {
        m_products->rebuild();
        m_charges->rebuild();
        kit::setButtonText(m_chargesTab,
                           QStringLiteral("Expense Items (%1)").arg(m_controller.lines().charges().size()));
    });
    // While busy, both save buttons are disabled, and refreshFields swaps the issue button text to
    // "Saving…".
    connect(&m_controller, &InvoiceEditorController::busyChanged, this, [this](bool busy) {
        m_saveDraft->setEnabled(!busy);
        m_issue->setEnabled(!busy);
        refreshFields();
    });
    // Focusing the rate field also stops refreshRate from overwriting it while the user types a
    // rate.
    connect(&m_controller, &InvoiceEditorController::rateRequested, this, [this] { m_rate->setFocus(); });
    // The guard is reset before navigating, so the finished invoice no longer counts as unsaved
    // when the page leaves for the invoice list.
    connect(&m_controller, &InvoiceEditorController::finished, this, [this] {
        m_guard->reset();
        m_context.navigator.navigate(QStringLiteral("/Sales/Invoices"));
    });
    // The controller receives the organization and base currency before start(), and every later
    // base-currency change is forwarded to it.
    m_controller.setOrganization(context.auth.currentOrgId());
    m_controller.setBaseCurrency(core::baseCurrency());
    connect(&core::baseCurrencyModel(), &core::BaseCurrency::changed, this,
            [this](const QString &code) { m_controller.setBaseCurrency(code); });
    m_controller.start();
    // Drawn once here, so the page shows the controller's starting state without waiting for a
    // signal.
    m_products->rebuild();
    m_charges->rebuild();
    refreshFields();
}

QWidget *InvoiceEditorPage::buildHeader()
{
    auto *header = kit::makePlain(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_heading = makeLabel({}, QStringLiteral("title"), header);
    m_heading->setWordWrap(true);
    top->addWidget(m_heading, 1);
    m_invoiceKind = makeButton(QStringLiteral("Invoice"), QStringLiteral("pill"), header);
    m_proformaKind = makeButton(QStringLiteral("Proforma"), QStringLiteral("pill"), header);
    for (QPushButton *kind : {m_invoiceKind, m_proformaKind}) {
        kind->setCheckable(true);
        top->addWidget(kind, 0, Qt::AlignTop);
    }
    // The two kind buttons are checkable but not exclusive; after each click refreshFields sets
    // both checked states from isProforma(), so the pair shows the controller's choice.
    for (auto [button, proforma] : {std::pair{m_invoiceKind, false}, std::pair{m_proformaKind, true}}) {
        // A structured binding cannot be captured directly before C++20, so its value is copied
        // into a named capture.
        connect(button, &QPushButton::clicked, this, [this, proforma = proforma] {
            m_controller.setProforma(proforma);
            m_guard->markDirty();
            refreshFields();
        });
    }
    column->addLayout(top);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    auto *discard = makeButton(QStringLiteral("Discard"), QStringLiteral("ghost"), header);
    // Discard goes through leave(), so the guard gets its say before the page navigates away.
    connect(discard, &QPushButton::clicked, this, &InvoiceEditorPage::leave);
    m_saveDraft = makeButton(QStringLiteral("Save Draft"), {}, header);
    connect(m_saveDraft, &QPushButton::clicked, &m_controller, &InvoiceEditorController::saveDraft);
    m_issue = makeButton(QStringLiteral("Issue Invoice →"), QStringLiteral("primary"), header);
    // The longest of its texts fits, whichever it shows.
    m_issue->setMinimumWidth(m_issue->fontMetrics().horizontalAdvance(QStringLiteral("Save Proforma →")) + 40);
    connect(m_issue, &QPushButton::clicked, &m_controller, &InvoiceEditorController::issue);
    actions->addWidget(discard);
    actions->addWidget(m_saveDraft);
    actions->addWidget(m_issue);
    column->addLayout(actions);
    return header;
}

QWidget *InvoiceEditorPage::buildDetails()
{
    auto *card = new kit::Card(QStringLiteral("Invoice Details"), {}, this);
    m_details = new QGridLayout;
    m_details->setHorizontalSpacing(14);
    m_details->setVerticalSpacing(10);
    // The row and column arguments are ignored; each control is boxed with its label and appended
    // to m_detailCells, and placeDetails lays the grid out from that order.
    auto cell = [this](int, int, const QString &label, QWidget *control) {
        auto *box = kit::makePlain(control->parentWidget());
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        control->setParent(box);
        addField(column, label, control);
        m_detailCells << box;
    };
    m_number = makeInput(QStringLiteral("Invoice #"), {}, card);
    // The number comes from the controller (previewed or saved), so it is shown but not typed.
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
    m_rate = makeInput(QStringLiteral("Exchange Rate"), {}, m_rateRow);
    // Accepts up to six integer digits and up to eight decimals, with optional surrounding spaces.
    // For example " 3.6725 " passes and "1234567" is refused; empty text also passes.
    m_rate->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\s*\\d{0,6}(\\.\\d{0,8})?\\s*$")), m_rate));
    // textEdited fires only for typing, not for setText, so refreshRate writing the field never
    // loops back as a typed rate.
    connect(m_rate, &QLineEdit::textEdited, &m_controller, &InvoiceEditorController::setTypedRate);
    addField(rateBox, QStringLiteral("Exchange Rate"), m_rate);
    // The rate row is the last cell; it keeps its grid slot even when hidden for the base
    // currency.
    m_detailCells << m_rateRow;
    m_rateNote = makeLabel({}, QStringLiteral("rateNote"), card);
    m_rateNote->setWordWrap(true);
    placeDetails(3);
    card->body()->addLayout(m_details);
    return card;
}

// Example with the six detail cells: at 3 columns they fill rows 0 and 1 and the note goes to row
// 2. At 2 columns they fill rows 0 to 2, and the note goes to row (6+1)/2 = 3, spanning both
// columns.
void InvoiceEditorPage::placeDetails(int columns)
{
    // Three fields a row, or two in a narrow window; the rate note under them all.
    for (QWidget *cell : std::as_const(m_detailCells))
        m_details->removeWidget(cell);
    // Every widget is removed first, so re-adding it does not leave it in two grid positions.
    m_details->removeWidget(m_rateNote);
    // Stretch is zeroed on the third column when only two are used, so the empty column collapses.
    for (int c = 0; c < 3; ++c)
        m_details->setColumnStretch(c, c < columns ? 1 : 0);
    for (int i = 0; i < m_detailCells.size(); ++i)
        m_details->addWidget(m_detailCells[i], i / columns, i % columns, Qt::AlignTop);
    // Ceiling division puts the note on the first row after the last cell.
    m_details->addWidget(m_rateNote, int((m_detailCells.size() + columns - 1) / columns), 0, 1, columns);
}

QWidget *InvoiceEditorPage::buildParties()
{
    auto *card = new kit::Card(QStringLiteral("Parties"), {}, this);
    auto *row = new QHBoxLayout;
    row->setSpacing(18);
    m_from = new kit::PartyBlock(QStringLiteral("From (Your Company)"), QStringLiteral("Company Name"),
                                 kit::PartyBlock::Source::Settings, card);
    m_from->setNote(QStringLiteral("From the organization's settings, as the invoice will print it."));
    m_billTo = new kit::PartyBlock(QStringLiteral("Bill To (Customer)"), QStringLiteral("Customer"),
                                   kit::PartyBlock::Source::Chosen, card);
    m_billTo->setTrnHint(QStringLiteral("Optional"));
    // Customer choice, address and TRN edits go to the controller; the From block only shows what
    // refreshFields gives it.
    connect(m_billTo, &kit::PartyBlock::chosen, &m_controller, &InvoiceEditorController::chooseCustomer);
    connect(m_billTo, &kit::PartyBlock::addressEdited, &m_controller, &InvoiceEditorController::setBillToAddress);
    connect(m_billTo, &kit::PartyBlock::trnEdited, &m_controller, &InvoiceEditorController::setBillToTrn);
    row->addWidget(m_from, 1);
    row->addWidget(m_billTo, 1);
    card->body()->addLayout(row);
    return card;
}

QWidget *InvoiceEditorPage::buildLines()
{
    auto *card = new kit::Card(QStringLiteral("Line Items"), {}, this);
    auto *tabs = new QHBoxLayout;
    auto *productsTab = makeButton(QStringLiteral("Products & Services"), QStringLiteral("tab"), card);
    m_chargesTab = makeButton(QStringLiteral("Expense Items (0)"), QStringLiteral("tab"), card);
    for (QPushButton *tab : {productsTab, m_chargesTab}) {
        tab->setCheckable(true);
        // Auto-exclusive checking makes the two tabs behave as one choice; the stack pages follow
        // by index, 0 for products and 1 for charges.
        tab->setAutoExclusive(true);
        tabs->addWidget(tab);
    }
    productsTab->setChecked(true);
    tabs->addStretch();
    card->body()->addLayout(tabs);

    auto *stack = new QStackedWidget(card);
    stack->setProperty("role", QStringLiteral("plain"));
    // Columns are built with the currency at creation time; refreshFields later relabels the
    // discount type choices when the currency changes.
    m_products = new kit::LineGrid(
        ProductLineTable::columns(m_controller.currency()), m_productTable, QStringLiteral("+ Add Item"),
        QStringLiteral("No items — click “Add Item” below, then search a product or type a description."), stack);
    // The description column searches the catalogue: typed text asks the controller for
    // suggestions, and picking one hands its row and item record to pickItem.
    m_products->setCatalogue(
        QStringLiteral("desc"),
        [this](const QString &text) {
            QList<kit::CatalogueHit> hits;
            for (const QJsonObject &item : m_controller.suggestions(text))
                hits.append({suggestionText(item), item});
            return hits;
        },
        [this](int row, const QJsonObject &item) { m_controller.pickItem(row, item); });
    m_charges = new kit::LineGrid(ChargeLineTable::columns(), m_chargeTable, QStringLiteral("+ Add Expense Item"),
                                  QStringLiteral("No expense items — click Add below"), stack);
    stack->addWidget(m_products);
    stack->addWidget(m_charges);
    connect(productsTab, &QPushButton::clicked, stack, [stack] { stack->setCurrentIndex(0); });
    connect(m_chargesTab, &QPushButton::clicked, stack, [stack] { stack->setCurrentIndex(1); });
    card->body()->addWidget(stack);
    return card;
}

QWidget *InvoiceEditorPage::buildNotes()
{
    auto *card = new kit::Card(QStringLiteral("Notes & Attachments"), {}, this);
    m_customerNote = makeText(QStringLiteral("Customer Note (visible on invoice)"),
                              QStringLiteral("Thank you for your business!"), card);
    m_internalMemo = makeText(QStringLiteral("Internal Memo (not shown to customer)"),
                              QStringLiteral("Internal reference or approval notes…"), card);
    addField(card->body(), QStringLiteral("Customer Note (visible on invoice)"), m_customerNote);
    addField(card->body(), QStringLiteral("Internal Memo (not shown to customer)"), m_internalMemo);
    // textChanged also fires on programmatic writes, which is why refreshFields writes these
    // fields through setTextQuietly.
    connect(m_customerNote, &QPlainTextEdit::textChanged, this,
            [this] { m_controller.setCustomerNote(m_customerNote->toPlainText()); });
    connect(m_internalMemo, &QPlainTextEdit::textChanged, this,
            [this] { m_controller.setInternalMemo(m_internalMemo->toPlainText()); });
    return card;
}

QWidget *InvoiceEditorPage::buildSide()
{
    auto *side = kit::makePlain(this);
    side->setMinimumWidth(280);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *status = new kit::Card(QStringLiteral("Status"), {}, side);
    auto *choice = new core::CustomSelect(status);
    choice->setOptions({{"draft", "Draft"}, {"pending", "Pending Approval"}, {"approved", "Approved"}});
    // Set once from the controller here; refreshFields does not update it afterwards.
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
    // The 0 to 100 range matches the percent text set in refreshTotals.
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    completion->body()->addWidget(m_progress);
    column->addWidget(completion);

    m_totals = new kit::TotalsPanel(QStringLiteral("Tax Breakdown"), side);
    auto *count = new QHBoxLayout;
    count->addWidget(makeLabel(QStringLiteral("Line items"), QStringLiteral("muted"), m_totals), 1);
    m_lineCount = makeLabel({}, {}, m_totals);
    count->addWidget(m_lineCount);
    m_totals->body()->addLayout(count);
    column->addWidget(m_totals);
    column->addStretch();
    return side;
}

void InvoiceEditorPage::refreshFields()
{
    const bool proforma = m_controller.isProforma();
    m_heading->setText((proforma ? QStringLiteral("Create Proforma") : QStringLiteral("Create Invoice")) +
                       QStringLiteral("  ·  ") + m_controller.number());
    m_invoiceKind->setChecked(!proforma);
    m_proformaKind->setChecked(proforma);
    kit::setButtonText(m_issue, m_controller.busy() ? QStringLiteral("Saving…")
                                : proforma          ? QStringLiteral("Save Proforma →")
                                                    : QStringLiteral("Issue Invoice →"));
    setTextQuietly(m_number, m_controller.number());
    m_issueDate->setValue(m_controller.issueDate());
    m_dueDate->setValue(m_controller.dueDate());
    m_currency->setValue(m_controller.currency());
    m_terms->setValue(m_controller.terms());
    // A draft that comes from a delivery note locks the terms, due date, bill-to party and product
    // grid; the charge grid stays editable.
    const bool locked = m_controller.fromDeliveryNote();
    m_terms->setEnabled(!locked);
    m_dueDate->setEnabled(!locked);
    m_billTo->setLocked(locked);
    m_products->setReadOnly(locked);

    // The first choice has an empty id and acts as the "no customer" placeholder.
    QList<core::SelectOption> customers{{QString(), QStringLiteral("— Select customer —")}};
    for (const QJsonValue &value : m_controller.customers()) {
        const QJsonObject record = value.toObject();
        customers.append({record.value(u"_id").toString(), customerName(record)});
    }
    m_billTo->setChoices(customers, m_controller.customerId(), QStringLiteral("— Select customer —"));
    const Party &billTo = m_controller.billTo();
    m_billTo->setParty({billTo.name, billTo.address, billTo.trn});
    const Party &from = m_controller.from();
    m_from->setParty({from.name, from.address, from.trn});
    setTextQuietly(m_customerNote, m_controller.customerNote());
    setTextQuietly(m_internalMemo, m_controller.internalMemo());
    // Discount choices are rebuilt only when the currency changes; for example, switching AED to
    // USD relabels the "fixed" choice as USD.
    if (m_shownCurrency != m_controller.currency()) {
        m_shownCurrency = m_controller.currency();
        m_products->setChoices(QStringLiteral("discountType"), discountChoices(m_shownCurrency));
    }
    refreshRate();
}

void InvoiceEditorPage::refreshRate()
{
    // The rate row and note appear only for a currency other than the base currency.
    const bool foreign = m_controller.currency() != m_controller.baseCurrency();
    m_rateRow->setVisible(foreign);
    // The field is not rewritten while focused, so a rate the user is typing is not replaced
    // mid-edit. It shows up to 10 significant digits (3.6725 stays "3.6725") and is empty when
    // there is no rate.
    if (foreign && !m_rate->hasFocus()) {
        const auto rate = m_controller.exchangeRate();
        setTextQuietly(m_rate, rate ? QString::number(*rate, 'g', 10) : QString());
    }
    m_rateNote->setVisible(foreign);
    // Warns only when a rate is needed and none is being fetched.
    m_rateNote->setProperty("tone", m_controller.needsRate() && !m_controller.rateLoading() ? "warning" : "");
    // A dynamic property change does not restyle the widget by itself; unpolish and polish
    // re-apply the style sheet rules for the new tone.
    m_rateNote->style()->unpolish(m_rateNote);
    m_rateNote->style()->polish(m_rateNote);
    refreshTotals();
}

void InvoiceEditorPage::refreshTotals()
{
    m_products->refresh();
    m_charges->refresh();
    m_totals->setRows(m_controller.breakdown());
    // Counts product lines only; charges are counted on their tab instead.
    m_lineCount->setText(QString::number(m_controller.lines().products().size()));
    m_progress->setValue(m_controller.progress());
    // For example, progress 60 reads "60%".
    m_progressText->setText(QString::number(m_controller.progress()) + u'%');
    m_rateNote->setText(m_controller.exchangeNote());
}

void InvoiceEditorPage::leave()
{
    // The guard runs the navigation only once it has handled any unsaved changes.
    m_guard->leave([this] { m_context.navigator.navigate(QStringLiteral("/Sales/Invoices")); });
}

void InvoiceEditorPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // For example, at 1200 wide the side panel sits beside the form with three detail columns; at
    // 900 it sits below; at 700 the details use two columns and each line's description takes its
    // own row.
    m_columns->setDirection(width() >= kSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    placeDetails(width() < kStackedLines ? 2 : 3);
    m_products->setStacked(width() < kStackedLines);
    m_charges->setStacked(width() < kStackedLines);
}

} // namespace tamarel::sales
