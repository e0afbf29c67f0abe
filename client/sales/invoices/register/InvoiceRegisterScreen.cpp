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
#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"
#include "sales/invoices/register/InvoiceActions.h"
#include "sales/invoices/register/InvoiceDetailPanel.h"
#include "sales/invoices/register/InvoiceDialogs.h"
#include "sales/invoices/register/InvoiceTable.h"
#include "shell/config/AppConfig.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;

namespace {

const QStringList kPillStatuses{"", "unpaid", "paid", "overdue", "partial", "draft", "void"};

struct SortChoice {
    InvoiceSort key;
    QString label;
};
const QList<SortChoice> &sortChoices()
{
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
    connect(&core::baseCurrencyModel(), &core::BaseCurrency::changed, &m_model, &InvoiceRegisterModel::setBaseCurrency);
    auto applyRights = [this] {
        const bool canExport = m_permissions->can(u"invoices", u"export");
        m_export->setVisible(canExport);
        m_detailModel.setCanExport(canExport);
    };
    connect(m_permissions, &core::Permissions::changed, this, applyRights);
    applyRights();
    m_openAfterLoad = context.navigator.currentState().value(u"openInvoiceId").toString();
    reload();
}

InvoiceRegisterScreen::~InvoiceRegisterScreen()
{
    // The table and the panel read the models held here: they go first, as a
    // table being taken apart may still ask its rows for their sizes.
    delete m_table;
    delete m_detail;
}

void InvoiceRegisterScreen::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(14);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(QStringLiteral("Invoices"), QStringLiteral("title"), this));
    titles->addWidget(
        makeLabel(QStringLiteral("Issue, send and track what customers owe"), QStringLiteral("muted"), this));
    header->addLayout(titles, 1);
    m_export = makeButton(QStringLiteral("Export CSV"), {}, this);
    connect(m_export, &QPushButton::clicked, this, [this] { exportRows(m_model.allRows()); });
    header->addWidget(m_export);
    auto *create = makeButton(QStringLiteral("+ New Invoice"), QStringLiteral("primary"), this);
    connect(create, &QPushButton::clicked, this,
            [this] { m_context.navigator.navigate(QStringLiteral("/Sales/Createinvoices")); });
    header->addWidget(create);
    outer->addLayout(header);

    m_figureGrid = new QGridLayout;
    m_figureGrid->setSpacing(12);
    for (const QString &title : {QStringLiteral("Total Invoiced"), QStringLiteral("Total Received"),
                                 QStringLiteral("Outstanding"), QStringLiteral("Overdue")}) {
        auto *card = new QFrame(this);
        card->setProperty("role", QStringLiteral("figureCard"));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(4);
        column->addWidget(makeLabel(title, QStringLiteral("hint"), card));
        auto *value = makeLabel({}, QStringLiteral("figure"), card);
        auto *note = makeLabel({}, QStringLiteral("hint"), card);
        column->addWidget(value);
        column->addWidget(note);
        m_figureCards << card;
        m_figureValues << value;
        m_figureNotes << note;
    }
    outer->addLayout(m_figureGrid);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(10);
    m_search = kit::makeInput(QStringLiteral("Search invoice # or customer…"),
                              QStringLiteral("Search invoice # or customer…"), this);
    connect(m_search, &QLineEdit::textChanged, &m_model, &InvoiceRegisterModel::setSearch);
    filters->addWidget(m_search, 1);
    m_sort = new core::CustomSelect(this);
    QList<core::SelectOption> options;
    for (const SortChoice &choice : sortChoices())
        options.append({QString::number(static_cast<int>(choice.key)), choice.label});
    m_sort->setOptions(options);
    m_sort->setValue(options.first().value);
    m_sort->setAccessibleName(QStringLiteral("Sort"));
    m_sort->setMinimumWidth(170);
    connect(m_sort, &core::CustomSelect::changed, this,
            [this](const QString &value) { m_model.chooseSort(static_cast<InvoiceSort>(value.toInt())); });
    filters->addWidget(m_sort);
    outer->addLayout(filters);

    m_pills = new kit::PillStrip(this);
    for (const QString &status : kPillStatuses) {
        QPushButton *pill = m_pills->addPill({}, QStringLiteral("pill"));
        connect(pill, &QPushButton::clicked, this, [this, status] { m_model.setStatusFilter(status); });
    }
    outer->addWidget(m_pills);

    m_selectionBar = new QFrame(this);
    m_selectionBar->setProperty("role", QStringLiteral("selectionBar"));
    auto *bar = new QHBoxLayout(m_selectionBar);
    bar->setContentsMargins(12, 6, 12, 6);
    m_selectionCount = makeLabel({}, {}, m_selectionBar);
    bar->addWidget(m_selectionCount, 1);
    m_selectionExport = makeButton(QStringLiteral("Export CSV"), {}, m_selectionBar);
    connect(m_selectionExport, &QPushButton::clicked, this, [this] {
        exportRows(m_model.selectedRows());
        m_model.clearSelection();
    });
    bar->addWidget(m_selectionExport);
    auto *sendSelected = makeButton(QStringLiteral("📧 Send Selected"), {}, m_selectionBar);
    connect(sendSelected, &QPushButton::clicked, this, &InvoiceRegisterScreen::sendSelected);
    bar->addWidget(sendSelected);
    auto *clear = makeButton(QStringLiteral("✕ Clear"), QStringLiteral("ghost"), m_selectionBar);
    connect(clear, &QPushButton::clicked, &m_model, &InvoiceRegisterModel::clearSelection);
    bar->addWidget(clear);
    outer->addWidget(m_selectionBar);

    m_table = new InvoiceTable(m_model, this);
    connect(m_table, &InvoiceTable::openRequested, this, &InvoiceRegisterScreen::openInvoice);
    outer->addWidget(m_table, 1);
    m_empty = makeLabel(QStringLiteral("Loading invoices…"), QStringLiteral("muted"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_empty);

    auto *footer = new QHBoxLayout;
    m_summary = makeLabel({}, QStringLiteral("muted"), this);
    footer->addWidget(m_summary, 1);
    m_pager = new QHBoxLayout;
    m_pager->setSpacing(4);
    footer->addLayout(m_pager);
    outer->addLayout(footer);

    m_detail = new InvoiceDetailPanel(m_detailModel, this);
    m_detail->hide();
    connect(m_detail, &InvoiceDetailPanel::closeRequested, this, &InvoiceRegisterScreen::closeDetail);
    connect(m_detail, &InvoiceDetailPanel::actionRequested, this, &InvoiceRegisterScreen::runAction);
    connect(m_detail, &InvoiceDetailPanel::viewInvoiceRequested, this, [this](const QString &number) {
        m_search->setText(number);
        m_model.setStatusFilter({});
        m_model.setPage(1);
        closeDetail();
    });
    connect(m_detail, &InvoiceDetailPanel::retryMailRequested, this, &InvoiceRegisterScreen::retryMail);
    connect(m_detail, &InvoiceDetailPanel::reversePaymentRequested, this, [this](const QString &paymentId) {
        m_context.navigator.navigate(QStringLiteral("/Sales/PaymentsReceived"),
                                     QJsonObject{{"invoiceId", m_detailModel.row().id}, {"paymentId", paymentId}});
    });
    refresh();
}

void InvoiceRegisterScreen::reload()
{
    m_loading = true;
    refreshTable();
    m_context.service.get(QStringLiteral("/api/invoices?limit=5000"), this, [this](const core::ServiceReply &reply) {
        m_loading = false;
        // A failed load keeps the list that is on screen.
        if (reply.ok())
            m_model.setInvoices(reply.data().toObject().value(u"invoices").toArray());
        else
            refresh();
        if (m_detail->isVisible()) {
            if (const InvoiceRow *row = m_model.row(m_detailModel.row().id))
                m_detailModel.update(*row);
        }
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
    m_detail->showTab(DetailTab::Overview);
    m_detail->show();
    m_detail->raise();
    // A click anywhere else on the screen closes the panel.
    qApp->installEventFilter(this);
    resizeEvent(nullptr);
}

void InvoiceRegisterScreen::closeDetail()
{
    m_detail->hide();
    qApp->removeEventFilter(this);
}

bool InvoiceRegisterScreen::eventFilter(QObject *watched, QEvent *event)
{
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
    const InvoiceRow row = m_detailModel.row();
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
        openMailDialog(window(), this, MailKind::Invoice, row, m_actions, [this] { reload(); });
        break;
    case DetailAction::RetryMail:
        retryMail(m_detailModel.lastMail().id);
        break;
    case DetailAction::Reminder:
        openMailDialog(window(), this, MailKind::Reminder, row, m_actions, [] {});
        break;
    case DetailAction::EditDraft:
        go(QStringLiteral("/Sales/Createinvoices"), {{"editDraft", row.record}});
        break;
    case DetailAction::Print:
        go(QStringLiteral("/Sales/Invoices/") + row.id + QStringLiteral("/print"), {});
        break;
    case DetailAction::DownloadPdf:
        m_actions.downloadPdf(
            row.id, row.number,
            [](const QByteArray &bytes, const QString &fileName) { QFileDialog::saveFileContent(bytes, fileName); },
            [](const QUrl &address) { QDesktopServices::openUrl(address); });
        break;
    case DetailAction::RecordPayment:
    case DetailAction::ApplyCredit:
        go(QStringLiteral("/Sales/PaymentsReceived"), money);
        break;
    case DetailAction::ApplyAdvance:
        go(QStringLiteral("/Sales/AdvancePayments"), money);
        break;
    case DetailAction::RaiseCreditNote:
    case DetailAction::ReturnItems:
        go(QStringLiteral("/Sales/CreditNotes"), {{"prefill", m_detailModel.creditNotePrefill()}});
        break;
    case DetailAction::CopyLink: {
        QString base = m_context.config.publicViewerUrl;
        while (base.endsWith(u'/'))
            base.chop(1);
        QApplication::clipboard()->setText(base + QStringLiteral("/invoice/public/") + row.publicToken);
        core::notify().success(QStringLiteral("Invoice link copied to clipboard"));
        break;
    }
    case DetailAction::Void:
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
    m_detailModel.setBusy(DetailAction::RetryMail);
    // The panel stays open: the reload brings the e-mail's new status into it.
    m_actions.retryMail(m_detailModel.row().id, mailId, [this](bool ok) {
        m_detailModel.setBusy(std::nullopt);
        if (ok)
            reload();
    });
}

void InvoiceRegisterScreen::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    const int perRow = width() >= 980 ? 4 : 2;
    for (int i = 0; i < m_figureCards.size(); ++i)
        m_figureGrid->addWidget(m_figureCards[i], i / perRow, i % perRow);
    const int panelWidth = std::min(560, width() - 40);
    m_detail->setGeometry(width() - panelWidth, 0, panelWidth, height());
}

void InvoiceRegisterScreen::refresh()
{
    refreshFigures();
    refreshPills();
    refreshTable();
    refreshPager();
    const int selected = static_cast<int>(m_model.selectedRows().size());
    m_selectionBar->setVisible(selected > 0);
    m_selectionCount->setText(QString::number(selected) + QStringLiteral(" selected"));
    m_selectionExport->setVisible(m_permissions->can(u"invoices", u"export"));
}

void InvoiceRegisterScreen::refreshFigures()
{
    const RegisterFigures figures = m_model.figures();
    const QString code = m_model.baseCurrency();
    const QStringList values{core::formatMoney(figures.invoiced, code), core::formatMoney(figures.received, code),
                             core::formatMoney(figures.outstanding, code), core::formatMoney(figures.overdue, code)};
    const QStringList notes{QString::number(figures.count) + QStringLiteral(" invoices"),
                            QString::number(figures.paidCount) + QStringLiteral(" paid"),
                            QStringLiteral("Awaiting payment"),
                            QString::number(figures.overdueCount) + QStringLiteral(" invoices past due")};
    for (int i = 0; i < 4; ++i) {
        m_figureValues[i]->setText(values[i]);
        m_figureNotes[i]->setText(notes[i]);
    }
}

void InvoiceRegisterScreen::refreshPills()
{
    for (int i = 0; i < kPillStatuses.size(); ++i) {
        const QString &status = kPillStatuses[i];
        const QString label = status.isEmpty() ? QStringLiteral("All") : statusLabel(status);
        m_pills->setPillText(i, QStringLiteral("%1 (%2)").arg(label).arg(m_model.statusCount(status)));
        m_pills->pill(i)->setChecked(m_model.statusFilter() == status);
    }
}

void InvoiceRegisterScreen::refreshTable()
{
    const bool empty = m_model.filteredCount() == 0;
    m_table->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(m_loading ? QStringLiteral("Loading invoices…") : QStringLiteral("No invoices found."));
}

void InvoiceRegisterScreen::refreshPager()
{
    m_summary->setText(m_model.pageSummary());
    kit::clearLayout(m_pager);
    auto add = [this](const QString &text, int page, bool enabled, bool current) {
        auto *button = makeButton(text, QStringLiteral("pageButton"), this);
        button->setEnabled(enabled);
        button->setProperty("current", current);
        connect(button, &QPushButton::clicked, this, [this, page] { m_model.setPage(page); });
        m_pager->addWidget(button);
    };
    add(QStringLiteral("← Prev"), m_model.page() - 1, m_model.page() > 1, false);
    for (int page = 1; page <= m_model.pageCount(); ++page)
        add(QString::number(page), page, true, page == m_model.page());
    add(QStringLiteral("Next →"), m_model.page() + 1, m_model.page() < m_model.pageCount(), false);
}

void InvoiceRegisterScreen::exportRows(const QList<const InvoiceRow *> &rows)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"),
                                                      folder + u'/' + exportFileName(), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(core::csv::writeCsv(InvoiceRegisterModel::csvRows(rows))) < 0) {
        core::notify().error(QStringLiteral("Could not write ") + path);
        return;
    }
    core::notify().success(QStringLiteral("Exported %1 invoices").arg(rows.size()));
}

void InvoiceRegisterScreen::sendSelected()
{
    const QList<const InvoiceRow *> rows = m_model.selectedRows();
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
    QList<InvoiceRow> copies;
    for (const InvoiceRow *row : rows)
        copies.append(*row);
    core::confirm(options, [this, copies](bool yes) {
        if (!yes)
            return;
        QList<const InvoiceRow *> pointers;
        for (const InvoiceRow &row : copies)
            pointers.append(&row);
        m_actions.sendMany(pointers, [this] {
            m_model.clearSelection();
            reload();
        });
    });
}

} // namespace tamarel::sales
