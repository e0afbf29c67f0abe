/*
 * Builds the customer drawer on kit::DetailDrawer and keeps it in step with a
 * CustomerWorkspaceModel. The constructor creates the avatar, the action buttons, four figure
 * tiles and one tab per model tab. It wires buttons and tab choices to the model and connects the
 * model's changed signal to refresh. refresh rewrites header, tiles and tab labels from the model,
 * then rebuilds the body through fillTab, which clears it and dispatches to one fill method per
 * tab. placeTiles regrids the tiles on every resize.
 */
#include "sales/customers/CustomerWorkspace.h"

#include "core/controls/ElidingLabel.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"
#include "sales/customers/CustomerRecord.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;

namespace {

// Below this width the four tiles stand two by two.
constexpr int kTilesInOneRow = 780;

} // namespace

CustomerWorkspace::CustomerWorkspace(CustomerWorkspaceModel &model, QWidget *parent)
    : kit::DetailDrawer(QStringLiteral("Customer workspace"), parent)
    , m_model(model)
{
    m_avatar = kit::makeAvatar({}, 44, this);
    // Inserted at position 0, so the avatar sits left of the heading, aligned with its top.
    headingRow()->insertWidget(0, m_avatar, 0, Qt::AlignTop);
    m_since = makeLabel({}, QStringLiteral("hint"), this);
    top()->addWidget(m_since);

    auto *edit = addAction(QStringLiteral("Edit"));
    auto *record = addAction(QStringLiteral("Open record"));
    m_call = addAction(QStringLiteral("Call"));
    m_email = addAction(QStringLiteral("Email"));
    auto *invoice = addAction(QStringLiteral("New invoice"), QStringLiteral("primary"));
    connect(edit, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::editCustomer);
    // "Edit" and "Open record" both lead to the model's editCustomer.
    connect(record, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::editCustomer);
    connect(invoice, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::newInvoice);
    // The URLs are read at click time, so they follow the customer currently shown.
    connect(m_call, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_model.callUrl()); });
    connect(m_email, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_model.mailUrl()); });
    connect(this, &kit::DetailDrawer::closeRequested, &m_model, &CustomerWorkspaceModel::close);

    m_content = body();
    // Tile frames and empty-state labels are parented to the widget that holds the body column,
    // not to the column layout itself.
    m_contentArea = m_content->parentWidget();
    m_tiles = new QGridLayout;
    m_tiles->setSpacing(10);
    // Exactly four tiles are made. refresh fills only as many as the model supplies and exist
    // here.
    for (int i = 0; i < 4; ++i) {
        auto *tile = new QFrame(m_contentArea);
        tile->setProperty("role", QStringLiteral("figureBox"));
        auto *tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(14, 12, 14, 12);
        tileColumn->setSpacing(2);
        TileView view{tile, makeLabel({}, QStringLiteral("sectionLabel"), tile),
                      new core::ElidingLabel({}, QStringLiteral("figure"), tile),
                      new core::ElidingLabel({}, QStringLiteral("figureSmall"), tile)};
        tileColumn->addWidget(view.label);
        tileColumn->addWidget(view.value);
        tileColumn->addWidget(view.note);
        m_tileViews.append(view);
    }
    lead()->addLayout(m_tiles);
    const auto tabs = CustomerWorkspaceModel::tabs();
    for (CustomerWorkspaceModel::Tab tab : tabs)
        addTab(m_model.tabLabel(tab));
    connect(this, &kit::DetailDrawer::tabChosen, &m_model,
            [this](int index) { m_model.setCurrentTab(CustomerWorkspaceModel::tabs().at(index)); });

    connect(&m_model, &CustomerWorkspaceModel::changed, this, &CustomerWorkspace::refresh);
    placeTiles();
    // This first refresh does nothing until the model is open.
    refresh();
}

void CustomerWorkspace::refresh()
{
    // A closed model leaves the last content on screen rather than clearing it.
    if (!m_model.isOpen())
        return;
    m_avatar->setText(m_model.initials());
    setTitle(m_model.name());
    setBadge(customerStatusLabel(m_model.status()), customerStatusTone(m_model.status()));
    QStringList codeLine{m_model.code()};
    // The place is appended only when known, so the subtitle reads "code" or "code · place".
    if (!m_model.place().isEmpty())
        codeLine << m_model.place();
    setSubtitle(codeLine.join(QStringLiteral(" · ")));
    m_since->setText(m_model.since());
    // Call and Email are hidden when the model gives no URL.
    m_call->setVisible(!m_model.callUrl().isEmpty());
    m_email->setVisible(!m_model.mailUrl().isEmpty());

    const auto tiles = m_model.tiles();
    for (int i = 0; i < tiles.size() && i < m_tileViews.size(); ++i) {
        m_tileViews[i].label->setText(tiles[i].label);
        m_tileViews[i].value->setText(tiles[i].value);
        m_tileViews[i].note->setText(tiles[i].note);
    }
    const auto tabs = CustomerWorkspaceModel::tabs();
    // Labels are rewritten on every refresh, and the model's current tab is selected again in the
    // drawer.
    for (int i = 0; i < tabs.size(); ++i) {
        setTabText(i, m_model.tabLabel(tabs[i]));
        if (tabs[i] == m_model.currentTab())
            setCurrentTab(i);
    }
    // The body is rebuilt on every model change, not only on tab switches.
    fillTab();
}

void CustomerWorkspace::placeTiles()
{
    // At 780 pixels or wider the tiles stand in one row. A 600-pixel drawer gives two per row, so
    // tile 3 lands at row 1, column 1.
    const int perRow = width() >= kTilesInOneRow ? 4 : 2;
    for (int i = 0; i < m_tileViews.size(); ++i) {
        // Removing first lets a tile move to its new cell instead of being held by the grid twice.
        m_tiles->removeWidget(m_tileViews[i].box);
        m_tiles->addWidget(m_tileViews[i].box, i / perRow, i % perRow);
    }
    for (int c = 0; c < 4; ++c)
        m_tiles->setColumnStretch(c, c < perRow ? 1 : 0);
}

void CustomerWorkspace::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first, so the width read by placeTiles is already the new
    // one.
    kit::DetailDrawer::resizeEvent(event);
    placeTiles();
}

QLabel *CustomerWorkspace::emptyText(const QString &text)
{
    auto *label = makeLabel(text, QStringLiteral("emptyBox"), m_contentArea);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // The minimum height keeps empty and loading messages from collapsing to a single line.
    label->setMinimumHeight(96);
    m_content->addWidget(label);
    return label;
}

void CustomerWorkspace::fillTab()
{
    // Widgets of the previous tab are removed before anything new is added.
    clearBody();
    using Tab = CustomerWorkspaceModel::Tab;
    const Tab tab = m_model.currentTab();
    // While the current tab is loading, only a "Loading…" message is shown and no fill method
    // runs.
    if (m_model.loading(tab)) {
        emptyText(QStringLiteral("Loading…"));
        return;
    }
    switch (tab) {
    case Tab::Overview:
        fillOverview();
        break;
    case Tab::Invoices:
        fillInvoices();
        break;
    case Tab::Payments:
        fillPayments();
        break;
    case Tab::Statement:
        fillStatement();
        break;
    case Tab::Procured:
        fillProcured();
        break;
    case Tab::Contacts:
        fillContacts();
        break;
    case Tab::Documents:
        fillDocuments();
        break;
    }
}

} // namespace tamarel::sales
