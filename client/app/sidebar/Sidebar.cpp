/*
 * Builds the sidebar widget and keeps it in step with a SidebarModel and the signed-in user held
 * by AuthStore. The constructor lays out three parts: a fixed brand row, a scroll area whose
 * column holds the entry buttons above a trailing stretch, and a user block. It then connects the
 * model's and the store's changed signals. refresh rebuilds the buttons only when the entries'
 * keys or targets have changed, then restyles every button for icon or wide mode, for the expanded
 * group and for highlighting. Clicks come back as navigateRequested, except a group header in wide
 * mode, which toggles that group in the model.
 */
#include "app/sidebar/Sidebar.h"

#include "app/widgets/IconButton.h"
#include "core/session/AuthStore.h"
#include "shell/assets/AssetTable.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

// The product mark drawn from the interface files.
QPixmap brandMark(int edge, qreal ratio)
{
    // Renders the embedded SVG into a square pixmap sized in device pixels, then tags it with the
    // ratio so it lays out at the logical size. For example, edge 28 at ratio 2 gives a 56×56
    // pixmap that occupies 28×28. If the read fails, the pixmap stays transparent.
    const auto svg = assets::AssetTable::embedded().read(QStringLiteral("/icons/tamarel.svg"));
    QPixmap pixmap(qRound(edge * ratio), qRound(edge * ratio));
    pixmap.fill(Qt::transparent);
    if (svg.ok()) {
        QSvgRenderer renderer(svg.data);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Builds a fingerprint of the entry list: each entry's key=target followed by its link targets,
// all joined by commas. Labels, icons and access rules are not part of it, so refresh rebuilds
// only when an entry or link is added, removed, reordered or retargeted.
QString keysOf(const QList<SidebarEntry> &entries)
{
    QStringList keys;
    for (const SidebarEntry &entry : entries) {
        keys << entry.key + QLatin1Char('=') + entry.target;
        for (const SidebarLink &link : entry.links)
            keys << link.target;
    }
    return keys.join(QLatin1Char(','));
}

} // namespace

Sidebar::Sidebar(SidebarModel &model, core::AuthStore &auth, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
    , m_auth(auth)
{
    setProperty("role", QStringLiteral("sidebar"));
    setProperty("tourKey", QStringLiteral("sidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setAccessibleName(tr("Sidebar"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *brand = new QWidget(this);
    brand->setFixedHeight(60);
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(16, 0, 12, 0);
    brandRow->setSpacing(10);
    auto *mark = new QLabel(brand);
    mark->setPixmap(brandMark(28, devicePixelRatioF()));
    mark->setFixedSize(28, 28);
    auto *name = new QLabel(QStringLiteral("Tamarel"), brand);
    name->setProperty("role", QStringLiteral("sidebarBrand"));
    // Kept so refresh can hide the name in icon mode while the mark stays visible.
    m_brandText = name;
    brandRow->addWidget(mark);
    brandRow->addWidget(name, 1);
    column->addWidget(brand);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setProperty("role", QStringLiteral("sidebarScroll"));
    // Created without a parent; setWidget reparents it into the scroll area.
    auto *list = new QWidget;
    list->setProperty("role", QStringLiteral("sidebarList"));
    m_entriesColumn = new QVBoxLayout(list);
    m_entriesColumn->setContentsMargins(10, 6, 10, 12);
    m_entriesColumn->setSpacing(2);
    // The stretch is the column's last item. rebuild deletes every item before it and inserts
    // buttons ahead of it, so the buttons stay packed at the top.
    m_entriesColumn->addStretch();
    m_scroll->setWidget(list);
    // Stretch factor 1 gives the list all the height left between the brand row and the user
    // block.
    column->addWidget(m_scroll, 1);

    m_userBlock = new QFrame(this);
    m_userBlock->setProperty("role", QStringLiteral("sidebarUser"));
    auto *userRow = new QHBoxLayout(m_userBlock);
    userRow->setContentsMargins(14, 12, 14, 12);
    userRow->setSpacing(10);
    m_avatar = new QLabel(m_userBlock);
    m_avatar->setProperty("role", QStringLiteral("userAvatar"));
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFixedSize(32, 32);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_userId = new QLabel(m_userBlock);
    m_userId->setProperty("role", QStringLiteral("userName"));
    m_company = new QLabel(m_userBlock);
    m_company->setProperty("role", QStringLiteral("userCompany"));
    texts->addWidget(m_userId);
    texts->addWidget(m_company);
    userRow->addWidget(m_avatar);
    userRow->addLayout(texts, 1);
    column->addWidget(m_userBlock);

    connect(&m_model, &SidebarModel::changed, this, &Sidebar::refresh);
    connect(&m_auth, &core::AuthStore::changed, this, &Sidebar::refreshUser);
    // Runs both refreshes once, so the first paint shows the current entries and user without
    // waiting for a changed signal.
    refresh();
    refreshUser();
}

bool Sidebar::iconMode() const
{
    // The drawer overrides collapse: a collapsed model gives icon mode only while m_drawer is
    // false.
    return m_model.collapsed() && !m_drawer;
}

void Sidebar::setDrawer(bool drawer)
{
    m_drawer = drawer;
    // Width, labels and the user block all depend on iconMode, so a drawer change needs a full
    // refresh.
    refresh();
}

void Sidebar::rebuild()
{
    // Stops at one item so the trailing stretch survives. Each widget is hidden at once, and
    // deleteLater defers its destruction to the event loop, so a button whose own click signal is
    // still running is not destroyed under it.
    while (m_entriesColumn->count() > 1) {
        QLayoutItem *item = m_entriesColumn->takeAt(0);
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // The hashes point at the widgets just scheduled for deletion, so they are emptied before
    // being refilled.
    m_entryButtons.clear();
    m_linkButtons.clear();
    m_groupBodies.clear();
    QWidget *list = m_entriesColumn->parentWidget();
    // A running insert position keeps headers and their group bodies in model order, ahead of the
    // stretch.
    int at = 0;
    for (const SidebarEntry &entry : m_model.entries()) {
        auto *button = new IconButton(entry.icon, entry.label, list);
        button->setProperty("role", QStringLiteral("navEntry"));
        button->setProperty("tourKey", entry.tourKey);
        button->setIconSize(QSize(18, 18));
        // The entry is copied into the lambda, so a click acts on the entry as it was when built,
        // even after the model's list is replaced.
        connect(button, &QPushButton::clicked, this, [this, entry] { clickEntry(entry); });
        m_entriesColumn->insertWidget(at++, button);
        m_entryButtons.insert(entry.key, button);
        if (!entry.isGroup())
            continue;
        // Each group gets one body widget holding its link buttons directly under the header;
        // refresh decides whether it is visible.
        auto *body = new QWidget(list);
        auto *links = new QVBoxLayout(body);
        links->setContentsMargins(0, 2, 0, 6);
        links->setSpacing(1);
        for (const SidebarLink &link : entry.links) {
            auto *linkButton = new IconButton(QString(), link.label, body);
            linkButton->setProperty("role", QStringLiteral("navLink"));
            connect(linkButton, &QPushButton::clicked, this,
                    [this, target = link.target] { Q_EMIT navigateRequested(target); });
            links->addWidget(linkButton);
            // Keyed by lower-cased target, the same key linkButton and refresh use to look buttons
            // up.
            m_linkButtons.insert(link.target.toLower(), linkButton);
        }
        m_entriesColumn->insertWidget(at++, body);
        m_groupBodies.insert(entry.key, body);
    }
}

void Sidebar::refresh()
{
    // Compares against the fingerprint of the last build, so style-only changes (path, expansion,
    // collapse) reuse the existing buttons.
    const QString keys = keysOf(m_model.entries());
    if (keys != m_builtKeys) {
        rebuild();
        m_builtKeys = keys;
    }
    const bool icons = iconMode();
    m_scroll->setVerticalScrollBarPolicy(icons ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setFixedWidth(icons ? kIconWidth : kWideWidth);
    m_brandText->setVisible(!icons);
    m_userBlock->setVisible(!icons);
    // The column's side margins shrink from 10 to 8 pixels in icon mode.
    m_entriesColumn->setContentsMargins(icons ? 8 : 10, 6, icons ? 8 : 10, 12);
    for (const SidebarEntry &entry : m_model.entries()) {
        // Each key has a button here because rebuild ran whenever the entry keys changed.
        IconButton *button = m_entryButtons.value(entry.key);
        const bool expanded = entry.isGroup() && m_model.expandedGroup() == entry.key;
        // In icon mode the visible text is dropped, but the accessible name and tooltip still
        // carry the label.
        button->setLabel(icons ? QString() : entry.label);
        button->setAccessibleName(entry.label);
        button->setToolTip(icons ? entry.label : QString());
        // Only group headers in wide mode get a chevron: down when the group is expanded, right
        // otherwise.
        button->setTrailingIcon(entry.isGroup() && !icons
                                    ? (expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"))
                                    : QString());
        button->setStyleState("active", m_model.isHighlighted(entry));
        button->setStyleState("iconOnly", icons);
        // Only groups have a body. It shows only in wide mode and only for the model's expanded
        // group; with expandedGroup "sales", for example, only that body is visible.
        if (QWidget *body = m_groupBodies.value(entry.key)) {
            body->setVisible(expanded && !icons);
            // Link highlights are updated even while the body is hidden, so they are already
            // correct when the group opens.
            for (const SidebarLink &link : entry.links)
                m_linkButtons.value(link.target.toLower())->setStyleState("active", m_model.isHighlighted(link));
        }
    }
}

void Sidebar::refreshUser()
{
    // Falls back to "U" for the avatar and "Organization" for the company when the user object
    // lacks those fields; userId "abc" gives avatar "A".
    const QJsonObject user = m_auth.user();
    const QString userId = user.value(u"userId").toString();
    m_avatar->setText(userId.isEmpty() ? QStringLiteral("U") : userId.left(1).toUpper());
    m_userId->setText(userId);
    const QString company = user.value(u"companyName").toString();
    m_company->setText(company.isEmpty() ? QStringLiteral("Organization") : company);
}

void Sidebar::clickEntry(const SidebarEntry &entry)
{
    // A plain entry navigates straight to its target.
    if (!entry.isGroup()) {
        Q_EMIT navigateRequested(entry.target);
        return;
    }
    // In icon mode a group's links cannot be shown, so the header jumps to the group's first
    // visible link instead of toggling.
    if (iconMode()) {
        Q_EMIT navigateRequested(m_model.firstTarget(entry.key));
        return;
    }
    m_model.toggleGroup(entry.key);
}

} // namespace tamarel::app
