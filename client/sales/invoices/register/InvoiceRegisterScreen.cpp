/*
 * Hosts the invoice register page: heading buttons, four figure cards, search, sort, status pills,
 * selection bar, table, pager and a docked detail panel, all driven by one InvoiceRegisterModel.
 * User input goes to the model, and its changed signal triggers refresh, which redraws the
 * figures, pills, table state and selection bar. reload fetches the list unparsed and replaces the
 * model's rows; it runs on construction, after successful actions and on each subscribed realtime
 * event. Panel actions come back through runAction, which calls InvoiceActions under a busy marker
 * on the detail model, opens a dialog, or navigates to another screen with state.
 */
#include "sales/invoices/register/InvoiceRegisterScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/controls/CustomSelect.h"
#include "core/csv/CsvWriter.h"
#include "core/date/Dates.h"
#include "core/dialog/Confirm.h"
#include "core/money/BaseCurrency.h"
#include "core/money/MoneyText.h"
#include "core/notify/Notifier.h"
#include "core/permissions/Permissions.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"
#include "kit/files/SaveExport.h"
#include "kit/list/CountText.h"
#include "kit/list/FigureCard.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/list/SelectionBar.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/widgets/PillStrip.h"
#include "sales/invoices/register/InvoiceActions.h"
#include "sales/invoices/register/InvoiceDetailPanel.h"
#include "sales/invoices/register/InvoiceDialogs.h"
#include "sales/invoices/register/InvoiceListAnswer.h"
#include "sales/invoices/register/InvoiceTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::sales {

namespace {

// Index i of this list is pill i in the strip, which refreshPills relies on; the empty status is
// the All pill.
const QStringList kPillStatuses{"", "unpaid", "paid", "overdue", "partial", "draft", "void"};

struct SortChoice {
    InvoiceSort key;
    QString label;
};
const QList<SortChoice> &sortChoices()
{
    // Number and Items have no entry, so the dropdown cannot choose them.
    static const QList<SortChoice> choices{{InvoiceSort::IssueDate, "Sort: Issue Date"},
                                           {InvoiceSort::DueDate, "Sort: Due Date"},
                                           {InvoiceSort::Amount, "Sort: Amount"},
                                           {InvoiceSort::Customer, "Sort: Customer"},
                                           {InvoiceSort::Status, "Sort: Status"}};
    return choices;
}

} // namespace

InvoiceRegisterScreen::InvoiceRegisterScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_actions(context.service, this)
    , m_detailModel(context.service)
    , m_permissions(new core::Permissions(context.permissions, context.auth, this))
    , m_realtime(new core::RealtimeSubscription(
          context.auth, context.service.baseUrl(),
          {"invoices_updated", "payments_updated", "credit_notes_updated", "advance_payments_updated",
           "delivery_notes_updated", "sales_orders_updated"},
          [this](const QJsonObject &) { reload(); }, this))
{
    setObjectName(QStringLiteral("invoiceRegister"));
    build();
    connect(&m_model, &InvoiceRegisterModel::changed, this, &InvoiceRegisterScreen::refresh);
    m_model.setBaseCurrency(core::baseCurrency());
    // The new code goes straight to setBaseCurrency, which ignores empty or unchanged codes.
    connect(&core::baseCurrencyModel(), &core::BaseCurrency::changed, &m_model, &InvoiceRegisterModel::setBaseCurrency);
    auto applyRights = [this] {
        const bool canExport = m_permissions->can(u"invoices", u"export");
        m_export->setVisible(canExport);
        m_detailModel.setCanExport(canExport);
    };
    connect(m_permissions, &core::Permissions::changed, this, applyRights);
    applyRights();
    // An invoice id passed in navigation state is held until the first load finishes, because
    // openInvoice looks rows up in the model.
    m_openAfterLoad = context.navigator.currentState().value(u"openInvoiceId").toString();
    reload();
}

InvoiceRegisterScreen::~InvoiceRegisterScreen()
{
    // The table and the panel read the models held here: they go first, as a
    // table being taken apart may still ask its rows for their sizes.
    delete m_page;
    delete m_detail;
}

void InvoiceRegisterScreen::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_page =
        new kit::ListPage(QStringLiteral("Invoices"), QStringLiteral("Issue, send and track what customers owe"), this);
    outer->addWidget(m_page);

    m_export = m_page->heading()->addButton(QStringLiteral("Export CSV"));
    // This export writes every loaded row, not only the filtered or visible ones.
    connect(m_export, &QPushButton::clicked, this, [this] { exportRows(m_model.allRows()); });
    auto *create = m_page->heading()->addButton(QStringLiteral("+ New Invoice"), QStringLiteral("primary"));
    connect(create, &QPushButton::clicked, this,
            [this] { m_context.navigator.navigate(QStringLiteral("/Sales/Createinvoices")); });
    for (const QString &title : {QStringLiteral("Total Invoiced"), QStringLiteral("Total Received"),
                                 QStringLiteral("Outstanding"), QStringLiteral("Overdue")})
        m_figures << m_page->addFigure(title);

    m_search = m_page->addSearch(QStringLiteral("Search invoice # or customer…"));
    connect(m_search, &QLineEdit::textChanged, &m_model, &InvoiceRegisterModel::setSearch);
    m_sort = m_page->addFilter(QStringLiteral("Sort"));
    QList<core::SelectOption> options;
    for (const SortChoice &choice : sortChoices())
        options.append({QString::number(static_cast<int>(choice.key)), choice.label});
    m_sort->setOptions(options);
    m_sort->setValue(options.first().value);
    connect(m_sort, &core::CustomSelect::changed, this,
            [this](const QString &value) { m_model.chooseSort(static_cast<InvoiceSort>(value.toInt())); });
    for (const QString &status : kPillStatuses) {
        // Pills start without text; refreshPills labels them with their counts.
        QPushButton *pill = m_page->pills()->addPill({}, QStringLiteral("pill"));
        connect(pill, &QPushButton::clicked, this, [this, status] { m_model.setStatusFilter(status); });
    }

    m_selection = m_page->selectionBar();
    m_selectionExport = m_selection->addButton(QStringLiteral("Export CSV"));
    connect(m_selectionExport, &QPushButton::clicked, this, [this] {
        // Exports the selected rows of the current page, then clears the selection.
        exportRows(m_model.selectedRows());
        m_model.clearSelection();
    });
    connect(m_selection->addButton(QStringLiteral("📧 Send Selected")), &QPushButton::clicked, this,
            &InvoiceRegisterScreen::sendSelected);
    connect(m_selection->addButton(QStringLiteral("✕ Clear"), QStringLiteral("ghost")), &QPushButton::clicked, &m_model,
            &InvoiceRegisterModel::clearSelection);

    m_table = new InvoiceTable(m_model);
    m_page->setTable(m_table);
    connect(m_table, &InvoiceTable::openRequested, this, &InvoiceRegisterScreen::openInvoice);
    m_page->pager()->showPageButtons(true);
    connect(m_page->pager(), &kit::Pager::pageRequested, &m_model, &InvoiceRegisterModel::setPage);

    m_detail = new InvoiceDetailPanel(m_detailModel, this);
    m_detail->dock(560);
    m_detail->hide();
    connect(m_detail, &InvoiceDetailPanel::closeRequested, this, &InvoiceRegisterScreen::closeDetail);
    connect(m_detail, &InvoiceDetailPanel::actionRequested, this, &InvoiceRegisterScreen::runAction);
    connect(m_detail, &InvoiceDetailPanel::viewInvoiceRequested, this, [this](const QString &number) {
        // Setting the text fires textChanged, which searches the model for the number; the status
        // filter is then cleared so that the invoice is not hidden.
        m_search->setText(number);
        m_model.setStatusFilter({});
        m_model.setPage(1);
        closeDetail();
    });
    connect(m_detail, &InvoiceDetailPanel::retryMailRequested, this, &InvoiceRegisterScreen::retryMail);
    connect(m_detail, &InvoiceDetailPanel::reversePaymentRequested, this, [this](const QString &paymentId) {
        // The payment id is passed together with the id of the invoice open in the panel.
        m_context.navigator.navigate(QStringLiteral("/Sales/PaymentsReceived"),
                                     QJsonObject{{"invoiceId", m_detailModel.row().id}, {"paymentId", paymentId}});
    });
    // Run once so the widgets show the empty model before the first load answers.
    refresh();
}

void InvoiceRegisterScreen::reload()
{
    // m_loading is set before refreshTable so that the state box gets the loading text.
    m_loading = true;
    refreshTable();
    const QString path = QStringLiteral("/api/invoices?limit=5000");
    m_context.service.getUnparsed(path, this, [this](const core::ServiceReply &reply) {
        m_loading = false;
        // A failed load keeps the list that is on screen.
        if (reply.ok())
            m_model.setInvoiceRows(invoiceRowsFromAnswer(reply.bytes));
        else
            refresh();
        // The open panel receives the fresh copy of its invoice; if that invoice is no longer in
        // the list, the panel keeps what it shows.
        if (m_detail->isVisible()) {
            if (const InvoiceRow *row = m_model.row(m_detailModel.row().id))
                m_detailModel.update(*row);
        }
        // std::exchange clears the pending id before opening, so it is used only once.
        if (!m_openAfterLoad.isEmpty())
            openInvoice(std::exchange(m_openAfterLoad, QString()));
    });
}

void InvoiceRegisterScreen::openInvoice(const QString &id)
{
    const InvoiceRow *row = m_model.row(id);
    if (!row)
        return;
    m_detailModel.open(*row);
    // Every opening starts on the Overview tab.
    m_detail->showTab(DetailTab::Overview);
    m_detail->show();
    m_detail->raise();
    // A click anywhere else on the screen closes the panel.
    qApp->installEventFilter(this);
}

void InvoiceRegisterScreen::closeDetail()
{
    m_detail->hide();
    qApp->removeEventFilter(this);
}

bool InvoiceRegisterScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses made while the panel is visible are examined, and the event is passed on rather
    // than consumed.
    if (event->type() == QEvent::MouseButtonPress && m_detail->isVisible()) {
        auto *target = qobject_cast<QWidget *>(watched);
        // Dialogs opened from the panel cover the window, not this screen: clicks there keep it open.
        if (target && isAncestorOf(target) && target != m_detail && !m_detail->isAncestorOf(target))
            closeDetail();
    }
    return QWidget::eventFilter(watched, event);
}

void InvoiceRegisterScreen::runAction(DetailAction action)
{
    // Taken as a copy, so the calls and lambdas below work with the row as it was when the action
    // was chosen.
    const InvoiceRow row = m_detailModel.row();
    // Clears the busy marker whatever the outcome; only on success does it close the panel and
    // reload.
    auto closeAndReload = [this](bool ok) {
        m_detailModel.setBusy(std::nullopt);
        if (ok) {
            closeDetail();
            reload();
        }
    };
    auto go = [this](const QString &path, const QJsonObject &state) { m_context.navigator.navigate(path, state); };
    const QJsonObject money{{"invoiceId", row.id}, {"customerId", row.customerId}};
    switch (action) {
    case DetailAction::Finalize:
    case DetailAction::Issue:
        // A second press while a finalize or issue call is running is ignored.
        if (m_detailModel.busy())
            return;
        m_detailModel.setBusy(action);
        if (action == DetailAction::Finalize)
            m_actions.finalize(row.id, closeAndReload);
        else
            m_actions.issue(row.id, closeAndReload);
        break;
    case DetailAction::SendProforma:
    case DetailAction::Send:
        // A sent invoice reloads the list after success; a reminder's done callback does nothing.
        openMailDialog(window(), this, MailKind::Invoice, row, m_actions, [this] { reload(); });
        break;
    case DetailAction::RetryMail:
        // Retries the most recent e-mail known to the detail model.
        retryMail(m_detailModel.lastMail().id);
        break;
    case DetailAction::Reminder:
        openMailDialog(window(), this, MailKind::Reminder, row, m_actions, [] {});
        break;
    case DetailAction::EditDraft:
        // The whole invoice record is handed to the create screen for editing.
        go(QStringLiteral("/Sales/Createinvoices"), {{"editDraft", row.record()}});
        break;
    case DetailAction::Print:
        go(QStringLiteral("/Sales/Invoices/") + row.id + QStringLiteral("/print"), {});
        break;
    case DetailAction::DownloadPdf:
        // Two callbacks are given, one saving bytes under the given file name and one opening an
        // address; downloadPdf decides which runs.
        m_actions.downloadPdf(
            row.id, row.number,
            [](const QByteArray &bytes, const QString &fileName) { QFileDialog::saveFileContent(bytes, fileName); },
            [](const QUrl &address) { QDesktopServices::openUrl(address); });
        break;
    case DetailAction::RecordPayment:
    case DetailAction::ApplyCredit:
        // Both actions open payments received with the invoice and customer ids.
        go(QStringLiteral("/Sales/PaymentsReceived"), money);
        break;
    case DetailAction::ApplyAdvance:
        go(QStringLiteral("/Sales/AdvancePayments"), money);
        break;
    case DetailAction::RaiseCreditNote:
    case DetailAction::ReturnItems:
        // A credit note and a return share the prefill built by the detail model.
        go(QStringLiteral("/Sales/CreditNotes"), {{"prefill", m_detailModel.creditNotePrefill()}});
        break;
    case DetailAction::CopyLink:
        m_actions.copyLink(row.id, [](const QString &url) { QApplication::clipboard()->setText(url); });
        break;
    case DetailAction::Void:
        // Voiding closes the panel and reloads once the service accepts.
        openVoidDialog(window(), this, row, m_actions, [this] {
            closeDetail();
            reload();
        });
        break;
    }
}

void InvoiceRegisterScreen::retryMail(const QString &mailId)
{
    if (m_detailModel.busy())
        return;
    // Shares the busy marker with finalize and issue, so only one of these calls runs at a time.
    m_detailModel.setBusy(DetailAction::RetryMail);
    // The panel stays open: the reload brings the e-mail's new status into it.
    m_actions.retryMail(m_detailModel.row().id, mailId, [this](bool ok) {
        m_detailModel.setBusy(std::nullopt);
        if (ok)
            reload();
    });
}

void InvoiceRegisterScreen::refresh()
{
    refreshFigures();
    refreshPills();
    refreshTable();
    // Counts only selected rows on the current page.
    m_selection->setCount(static_cast<int>(m_model.selectedRows().size()));
    // Permission is re-read on every refresh, so a change in rights shows at the next model
    // change.
    m_selectionExport->setVisible(m_permissions->can(u"invoices", u"export"));
}

void InvoiceRegisterScreen::refreshFigures()
{
    const RegisterFigures figures = m_model.figures();
    const QString code = m_model.baseCurrency();
    const QString invoice = QStringLiteral("invoice");
    const QString invoices = QStringLiteral("invoices");
    // The index order follows the titles added in build: invoiced, received, outstanding, overdue.
    m_figures[0]->setFigure(core::formatMoney(figures.invoiced, code),
                            kit::countText(figures.count, invoice, invoices));
    m_figures[1]->setFigure(core::formatMoney(figures.received, code),
                            core::formatCount(figures.paidCount) + QStringLiteral(" paid"));
    m_figures[2]->setFigure(core::formatMoney(figures.outstanding, code), QStringLiteral("Awaiting payment"));
    m_figures[3]->setFigure(core::formatMoney(figures.overdue, code),
                            kit::countText(figures.overdueCount, invoice, invoices) + QStringLiteral(" past due"));
}

void InvoiceRegisterScreen::refreshPills()
{
    for (int i = 0; i < kPillStatuses.size(); ++i) {
        const QString &status = kPillStatuses[i];
        const QString label = status.isEmpty() ? QStringLiteral("All") : statusLabel(status);
        // The empty status gives "All (n)" with n equal to every loaded row.
        m_page->pills()->setPillText(i, QStringLiteral("%1 (%2)").arg(label).arg(m_model.statusCount(status)));
        // The checked pill is the one whose status equals the current filter.
        m_page->pills()->pill(i)->setChecked(m_model.statusFilter() == status);
    }
}

void InvoiceRegisterScreen::refreshTable()
{
    const bool empty = m_model.filteredCount() == 0;
    // The text depends on m_loading, but whether the box shows depends only on there being no
    // filtered rows; the pager is updated only when rows exist.
    if (m_loading)
        m_page->state()->showLoading(QStringLiteral("Loading invoices…"));
    else
        m_page->state()->showEmpty({}, QStringLiteral("No invoices found."));
    m_page->showState(empty);
    if (!empty)
        m_page->pager()->show(m_model.paging());
}

void InvoiceRegisterScreen::exportRows(const QList<const InvoiceRow *> &rows)
{
    kit::saveExport(this, core::csv::writeCsv(InvoiceRegisterModel::csvRows(rows)), exportFileName());
}

void InvoiceRegisterScreen::sendSelected()
{
    const QList<const InvoiceRow *> rows = m_model.selectedRows();
    // Counts the rows isSendable accepts among the selected rows of the current page.
    int sendable = 0;
    for (const InvoiceRow *row : rows)
        sendable += isSendable(*row) ? 1 : 0;
    if (sendable == 0) {
        core::notify().error(QStringLiteral("No sendable invoices in selection (need draft/unpaid/overdue/partial)"));
        return;
    }
    core::ConfirmOptions options;
    options.title = QStringLiteral("Send invoices");
    options.message = QStringLiteral("Send %1 invoice(s) to their customers?").arg(sendable);
    options.confirmLabel = QStringLiteral("Send");
    // Copies are taken because a reload before the user answers replaces m_rows, which would leave
    // the page pointers pointing into the old list.
    QList<InvoiceRow> copies;
    for (const InvoiceRow *row : rows)
        copies.append(*row);
    core::confirm(options, [this, copies](bool yes) {
        if (!yes)
            return;
        // These pointers point into the lambda's own copies, not into the model.
        QList<const InvoiceRow *> pointers;
        for (const InvoiceRow &row : copies)
            pointers.append(&row);
        m_actions.sendMany(pointers, [this] {
            // After sending, the selection is cleared and the list reloaded.
            m_model.clearSelection();
            reload();
        });
    });
}

} // namespace tamarel::sales
