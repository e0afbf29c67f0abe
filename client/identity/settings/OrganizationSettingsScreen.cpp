/*
 * Builds the organization settings page as a stack of three states: loading text, a no-access
 * notice, and the full frame with header, tab bar and one page per tab. refresh picks among them
 * whenever the shared model changes. The screen creates the shared OrganizationSettingsModel and
 * every tab's model, all parented to itself. The tab bar and page stack are both indexed by
 * OrganizationSettingsModel::tabs(). A tab click goes through the model's current tab, and refresh
 * mirrors it back to both. Loading starts on the next event-loop turn, after construction returns.
 */
#include "identity/settings/OrganizationSettingsScreen.h"
#include "app/routes/RoutePattern.h"

#include "identity/settings/ApprovalsTab.h"
#include "identity/settings/ApprovalsTabModel.h"
#include "identity/settings/BackupsTab.h"
#include "identity/settings/BackupsTabModel.h"
#include "identity/settings/MembersModel.h"
#include "identity/settings/MembersTab.h"
#include "identity/settings/NumberingTab.h"
#include "identity/settings/NumberingTabModel.h"
#include "identity/settings/RolesTab.h"
#include "identity/settings/RolesTabModel.h"
#include "identity/settings/SettingsTab.h"
#include "identity/settings/SettingsTabModel.h"
#include "kit/files/SaveExport.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::Card;
using kit::makeButton;
using kit::makeLabel;
using kit::makeScrollingPage;

// Only the address of the match is used, with no Ask and no parent.
OrganizationSettingsScreen::OrganizationSettingsScreen(app::ClientContext &context, const app::RouteMatch &match)
    : OrganizationSettingsScreen(context, match.location)
{
}

namespace {

QString tabLabel(const QString &key)
{
    // For example, "backups" becomes "Backups".
    return key.left(1).toUpper() + key.mid(1);
}

} // namespace

// MembersModel and SettingsTabModel take *m_model, so the shared model has to exist before them.
OrganizationSettingsScreen::OrganizationSettingsScreen(app::ClientContext &context, const QString &location,
                                                       OrganizationSettingsModel::Ask ask, QWidget *parent)
    : QWidget(parent)
    , m_model(new OrganizationSettingsModel(context, location, std::move(ask), this))
    , m_members(new MembersModel(*m_model, this))
    , m_settingsTab(new SettingsTabModel(*m_model, this))
{
    setProperty("role", QStringLiteral("page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    m_loading = new QWidget(m_states);
    m_loading->setProperty("role", QStringLiteral("page"));
    auto *loadingColumn = new QVBoxLayout(m_loading);
    auto *loadingText = makeLabel(QStringLiteral("Loading..."), QStringLiteral("muted"), m_loading);
    loadingText->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingText);
    m_states->addWidget(m_loading);
    m_noAccess = buildNoAccess();
    m_states->addWidget(m_noAccess);
    // The frame must be built before refresh runs, because refresh writes to its name and count
    // labels, tab bar and pages.
    m_frame = buildFrame();
    m_states->addWidget(m_frame);

    connect(m_model, &OrganizationSettingsModel::changed, this, &OrganizationSettingsScreen::refresh);
    // The model still reports loading here, so the loading state shows first.
    refresh();
    // A zero-delay single shot starts the fetches after construction. Because it is bound to
    // m_model, it does not fire if the model is gone.
    QTimer::singleShot(0, m_model, &OrganizationSettingsModel::load);
}

QWidget *OrganizationSettingsScreen::buildNoAccess()
{
    auto *page = new QWidget(m_states);
    page->setProperty("role", QStringLiteral("page"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(10);
    column->addStretch();
    // Each second value is the style role handed to makeLabel.
    const std::pair<QString, QString> lines[]{
        {QStringLiteral("🔒"), QStringLiteral("lockMark")},
        {QStringLiteral("No access to Settings"), QStringLiteral("title")},
        {QStringLiteral("Ask the organization owner to grant you Settings access."), QStringLiteral("muted")}};
    for (const auto &[text, role] : lines) {
        auto *label = makeLabel(text, role, page);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    auto *home = makeButton(QStringLiteral("Back to Home"), QStringLiteral("primary"), page);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(home);
    row->addStretch();
    column->addSpacing(8);
    column->addLayout(row);
    column->addStretch();
    connect(home, &QPushButton::clicked, m_model, &OrganizationSettingsModel::backToHome);
    return page;
}

QWidget *OrganizationSettingsScreen::buildFrame()
{
    auto *frame = new QWidget(m_states);
    frame->setProperty("role", QStringLiteral("page"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QFrame(frame);
    header->setProperty("role", QStringLiteral("settingsHeader"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 18, 24, 0);
    headerColumn->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(14);
    auto *back = makeButton(QStringLiteral("Back"), QStringLiteral("ghost"), header);
    titleRow->addWidget(back, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = makeLabel({}, QStringLiteral("title"), header);
    m_counts = makeLabel({}, QStringLiteral("muted"), header);
    names->addWidget(m_name);
    names->addWidget(m_counts);
    titleRow->addLayout(names, 1);
    headerColumn->addLayout(titleRow);

    m_tabs = new QTabBar(header);
    m_tabs->setProperty("role", QStringLiteral("settingsTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    for (const QString &key : OrganizationSettingsModel::tabs()) {
        const int index = m_tabs->addTab(tabLabel(key));
        // Each tab keeps its key as data, so the change handler reads the key rather than the
        // capitalised label.
        m_tabs->setTabData(index, key);
    }
    m_tabs->setAccessibleName(QStringLiteral("Settings sections"));
    headerColumn->addWidget(m_tabs);
    column->addWidget(header);

    // Pages must be added in tabs() order, because refresh selects the page and the tab with the
    // same index.
    m_pages = new QStackedWidget(frame);
    m_pages->addWidget(new MembersTab(*m_members, m_pages));
    // These tab models are parented to the screen and live as long as it does; each tab widget
    // receives only a reference.
    m_pages->addWidget(new RolesTab(*new RolesTabModel(*m_model, this), m_pages));
    m_pages->addWidget(new ApprovalsTab(*new ApprovalsTabModel(*m_model, this), m_pages));
    m_pages->addWidget(new SettingsTab(*m_settingsTab, m_pages));
    m_pages->addWidget(new NumberingTab(*new NumberingTabModel(*m_model, this), m_pages));
    // The backups model gets a callback that hands exported bytes and a file name to
    // kit::saveExport, with this screen as the dialog's parent.
    auto *backups = new BackupsTabModel(
        *m_model, [this](const QByteArray &bytes, const QString &name) { kit::saveExport(this, bytes, name); }, this);
    m_pages->addWidget(new BackupsTab(*backups, m_pages));
    column->addWidget(m_pages, 1);

    connect(back, &QPushButton::clicked, m_model, &OrganizationSettingsModel::backToHome);
    // The model emits changed, and refresh then switches the page. refresh setting the same index
    // back is ignored by setCurrentTab.
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int index) { m_model->setCurrentTab(m_tabs->tabData(index).toString()); });
    return frame;
}

void OrganizationSettingsScreen::refresh()
{
    // Access is judged only once loading has finished; until then the loading state wins.
    if (m_model->loading())
        m_states->setCurrentWidget(m_loading);
    else
        m_states->setCurrentWidget(m_model->hasAccess() ? m_frame : m_noAccess);
    m_name->setText(m_model->orgName());
    m_counts->setText(m_model->memberCountText());
    // The current tab always comes from tabs(), so this index lands inside both the bar and the
    // stack.
    const int index = static_cast<int>(OrganizationSettingsModel::tabs().indexOf(m_model->currentTab()));
    // Setting only on a difference avoids a redundant currentChanged round trip.
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
}

} // namespace tamarel::identity
