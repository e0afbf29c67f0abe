/*
 * Builds the approvals screen: a list page whose table shows ApprovalsModel's requests through
 * ApprovalsTable, with "pending" and "all" pills, a details dialog and a decision dialog. The
 * model holds all the state, and each of its changed signals runs refresh, which syncs the pills,
 * the loading or empty box and the table. A focus id from the route goes to the model before
 * anything loads. The first load and the realtime subscription wait for the event loop, after
 * every signal here is connected.
 */
#include "approvals/ApprovalsScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/routes/RoutePattern.h"
#include "approvals/ApprovalDecisionDialog.h"
#include "approvals/ApprovalDetailsDialog.h"
#include "approvals/ApprovalsModel.h"
#include "approvals/ApprovalsTable.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/list/StateBox.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/PillStrip.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::approvals {

// When the query has no "id", queryItemValue gives an empty string and the delegated constructor
// sets no focus.
ApprovalsScreen::ApprovalsScreen(app::ClientContext &context, const app::RouteMatch &match)
    : ApprovalsScreen(context, match.query.queryItemValue(QStringLiteral("id")))
{
}

// m_model is built first because the table and both dialogs bind to it by reference; the header
// declares the members in this same order.
ApprovalsScreen::ApprovalsScreen(app::ClientContext &context, const QString &focusId, QWidget *parent)
    : QWidget(parent)
    , m_model(new ApprovalsModel(context, this))
    , m_rows(new ApprovalsTable(*m_model, this))
    , m_page(new kit::ListPage(
          QStringLiteral("Approvals"),
          QStringLiteral("Review documents held for approval. Approving creates the document; rejecting discards it."),
          this))
    , m_details(new ApprovalDetailsDialog(*m_model, this))
    , m_decision(new ApprovalDecisionDialog(*m_model, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    auto *pills = m_page->pills();
    // The pills are added in this order, and refresh reaches them by index: 0 is "pending" and 1
    // is "all".
    for (const QString &filter : {QStringLiteral("pending"), QStringLiteral("all")}) {
        auto *pill = pills->addPill(filter, QStringLiteral("pill"));
        connect(pill, &QPushButton::clicked, m_model, [this, filter] { m_model->setFilter(filter); });
    }

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->setAccessibleName(QStringLiteral("Approvals"));
    table->stretchColumn(ApprovalsTable::Document);
    // A click opens the decision dialog only on the Approve or Reject column of a pending request
    // the user can act on, and only while no decision is under way. Every other click opens the
    // details, including a click on "Awaiting other approver".
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int column) {
        const QJsonObject request = m_model->requests().value(row);
        const bool canAct = request.value(u"status").toString() == u"pending" && request.value(u"canAct").toBool();
        if (canAct && m_model->busyId().isEmpty() &&
            (column == ApprovalsTable::Approve || column == ApprovalsTable::Reject))
            m_decision->openFor(request, column == ApprovalsTable::Approve);
        else
            m_details->openFor(request);
    });
    connect(m_details, &ApprovalDetailsDialog::decideRequested, this,
            [this](const QJsonObject &request, bool approving) { m_decision->openFor(request, approving); });
    connect(m_details, &ApprovalDetailsDialog::openRequested, this,
            [&context](const QString &path) { context.navigator.navigate(path); });
    // The row is scrolled to the centre of the view before its details open.
    connect(m_model, &ApprovalsModel::focusReady, this, [this](int row) {
        m_page->table()->scrollTo(m_rows->index(row, 0), QAbstractItemView::PositionAtCenter);
        m_details->openFor(m_model->requests().at(row));
    });
    m_page->pager()->hide();

    connect(m_model, &ApprovalsModel::changed, this, &ApprovalsScreen::refresh);
    // The focus is set before the deferred load, so the model already knows its target when the
    // first list arrives.
    if (!focusId.isEmpty())
        m_model->focusOn(focusId);
    // At this point the model is not loading yet, so this first pass shows the empty text and
    // checks the pill of the model's default filter.
    refresh();
    // The model is the context object, so the deferred call is dropped if the model is destroyed
    // before it runs.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe();
    });
}

void ApprovalsScreen::refresh()
{
    auto *pills = m_page->pills();
    pills->pill(0)->setChecked(m_model->filter() == u"pending");
    pills->pill(1)->setChecked(m_model->filter() == u"all");
    // The loading text shows only while there are no rows, so a reload over an existing list keeps
    // its rows visible.
    const bool loading = m_model->loading() && m_model->requests().isEmpty();
    if (loading)
        m_page->state()->showLoading(QStringLiteral("Loading…"));
    else
        m_page->state()->showEmpty(m_model->emptyText(), {});
    m_page->showState(loading || m_model->requests().isEmpty());
    // The table copies nothing, so after each model change it has to be reset to read the list
    // again.
    m_rows->reread();
}

} // namespace tamarel::approvals
