#include "sales/customers/CustomerWorkspace.h"

#include "core/controls/ElidingLabel.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"
#include "kit/widgets/PillStrip.h"
#include "sales/customers/CustomerRecord.h"
#include "sales/customers/WorkspaceControls.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;

namespace {

// Below this width the four tiles stand two by two.
constexpr int kTilesInOneRow = 780;

void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

CustomerWorkspace::CustomerWorkspace(CustomerWorkspaceModel &model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("sidePanel"));
    setAccessibleName(QStringLiteral("Customer workspace"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 0);
    outer->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    m_avatar = kit::makeAvatar({}, 44, this);
    head->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    m_name = new core::ElidingLabel({}, QStringLiteral("title"), this);
    nameLine->addWidget(m_name, 1);
    m_status = makeLabel({}, QStringLiteral("roleBadge"), this);
    m_status->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    nameLine->addWidget(m_status);
    titles->addLayout(nameLine);
    m_code = makeLabel({}, QStringLiteral("muted"), this);
    m_code->setWordWrap(true);
    titles->addWidget(m_code);
    m_since = makeLabel({}, QStringLiteral("hint"), this);
    titles->addWidget(m_since);
    head->addLayout(titles, 1);
    auto *close = makeButton(QStringLiteral("×"), QStringLiteral("ghost"), this);
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::close);
    head->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(head);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto *edit = makeButton(QStringLiteral("Edit"), {}, this);
    auto *record = makeButton(QStringLiteral("Open record"), {}, this);
    m_call = makeButton(QStringLiteral("Call"), {}, this);
    m_email = makeButton(QStringLiteral("Email"), {}, this);
    auto *invoice = makeButton(QStringLiteral("New invoice"), QStringLiteral("primary"), this);
    for (QPushButton *button : {edit, record, m_call, m_email})
        actions->addWidget(button);
    actions->addStretch();
    actions->addWidget(invoice);
    outer->addLayout(actions);
    connect(edit, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::editCustomer);
    connect(record, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::editCustomer);
    connect(invoice, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::newInvoice);
    connect(m_call, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_model.callUrl()); });
    connect(m_email, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_model.mailUrl()); });

    auto *scroll = new QScrollArea(this);
    scroll->setProperty("role", QStringLiteral("plain"));
    scroll->viewport()->setProperty("role", QStringLiteral("plain"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = kit::makePlain(scroll);
    auto *column = new QVBoxLayout(body);
    // The right margin keeps the content clear of the scroll bar.
    column->setContentsMargins(0, 4, 10, 18);
    column->setSpacing(14);
    m_tiles = new QGridLayout;
    m_tiles->setSpacing(10);
    for (int i = 0; i < 4; ++i) {
        auto *tile = new QFrame(body);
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
    column->addLayout(m_tiles);
    m_tabs = new kit::PillStrip(body);
    const auto tabs = CustomerWorkspaceModel::tabs();
    for (CustomerWorkspaceModel::Tab tab : tabs) {
        QPushButton *pill = m_tabs->addPill(m_model.tabLabel(tab), QStringLiteral("tab"));
        connect(pill, &QPushButton::clicked, &m_model, [this, tab] { m_model.setCurrentTab(tab); });
    }
    column->addWidget(m_tabs);
    m_contentArea = kit::makePlain(body);
    m_content = new QVBoxLayout(m_contentArea);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(10);
    column->addWidget(m_contentArea);
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    connect(&m_model, &CustomerWorkspaceModel::changed, this, &CustomerWorkspace::refresh);
    placeTiles();
    refresh();
}

void CustomerWorkspace::refresh()
{
    if (!m_model.isOpen())
        return;
    m_avatar->setText(m_model.initials());
    m_name->setText(m_model.name());
    m_status->setText(customerStatusLabel(m_model.status()));
    m_status->setProperty("tone", customerStatusTone(m_model.status()));
    repolish(m_status);
    QStringList codeLine{m_model.code()};
    if (!m_model.place().isEmpty())
        codeLine << m_model.place();
    m_code->setText(codeLine.join(QStringLiteral(" · ")));
    m_since->setText(m_model.since());
    m_call->setVisible(!m_model.callUrl().isEmpty());
    m_email->setVisible(!m_model.mailUrl().isEmpty());

    const auto tiles = m_model.tiles();
    for (int i = 0; i < tiles.size() && i < m_tileViews.size(); ++i) {
        m_tileViews[i].label->setText(tiles[i].label);
        m_tileViews[i].value->setText(tiles[i].value);
        m_tileViews[i].note->setText(tiles[i].note);
    }
    const auto tabs = CustomerWorkspaceModel::tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        m_tabs->setPillText(i, m_model.tabLabel(tabs[i]));
        m_tabs->pill(i)->setChecked(tabs[i] == m_model.currentTab());
    }
    fillTab();
}

void CustomerWorkspace::placeTiles()
{
    const int perRow = width() >= kTilesInOneRow ? 4 : 2;
    for (int i = 0; i < m_tileViews.size(); ++i) {
        m_tiles->removeWidget(m_tileViews[i].box);
        m_tiles->addWidget(m_tileViews[i].box, i / perRow, i % perRow);
    }
    for (int c = 0; c < 4; ++c)
        m_tiles->setColumnStretch(c, c < perRow ? 1 : 0);
}

void CustomerWorkspace::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeTiles();
}

QLabel *CustomerWorkspace::emptyText(const QString &text)
{
    auto *label = makeLabel(text, QStringLiteral("emptyBox"), m_contentArea);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumHeight(96);
    m_content->addWidget(label);
    return label;
}

void CustomerWorkspace::fillTab()
{
    kit::clearLayout(m_content);
    using Tab = CustomerWorkspaceModel::Tab;
    const Tab tab = m_model.currentTab();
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
