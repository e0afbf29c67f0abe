/*
 * Shows the active organization as a chip in the navigation bar and lets the user switch
 * organizations from a floating panel under it. refresh writes the chip's letter, name, tooltip
 * and width from the session store. rebuild throws the panel's rows away and builds them again
 * each time the panel opens. One handler on the store's changed signal always refreshes the chip
 * and rebuilds the panel only while it is open.
 */
#include "app/navbar/OrgSwitcher.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/widgets/FloatingPanel.h"
#include "app/widgets/IconButton.h"
#include "common/rights/RoleRules.h"
#include "core/controls/ElidingLabel.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SessionCalls.h"
#include "identity/account/ActiveOrganization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

constexpr int kPanelWidth = 300;

// First letter of the name in upper case, or the fallback when the name is empty: "acme" gives
// "A", and "" gives the fallback.
QString initialOf(const QString &name, const QString &fallback)
{
    return name.isEmpty() ? fallback : name.left(1).toUpper();
}

QLabel *avatar(const QString &letter, QWidget *parent, int edge)
{
    auto *label = new QLabel(letter, parent);
    label->setProperty("role", QStringLiteral("orgAvatar"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(edge, edge);
    return label;
}

} // namespace

OrgSwitcher::OrgSwitcher(ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new IconButton(QString(), QString(), this);
    m_button->setProperty("role", QStringLiteral("navChip"));
    m_button->setProperty("tourKey", QStringLiteral("navbar-org"));
    m_button->setFixedHeight(36);
    m_button->setTrailingIcon(QStringLiteral("chevron-down"));
    auto *inner = new QHBoxLayout(m_button);
    inner->setContentsMargins(6, 0, 32, 0);
    inner->setSpacing(8);
    m_avatar = avatar(QString(), m_button, 24);
    // The avatar and the name let mouse events through, so a click anywhere on the chip lands on
    // the button and toggles the panel.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name = new core::ElidingLabel(m_button, 170);
    m_name->setProperty("role", QStringLiteral("chipText"));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(m_avatar);
    inner->addWidget(m_name, 1);
    row->addWidget(m_button);

    m_panel = new FloatingPanel(m_button);
    m_panel->setFixedWidth(kPanelWidth);
    m_rows = new QVBoxLayout(m_panel);
    m_rows->setContentsMargins(6, 8, 6, 8);
    m_rows->setSpacing(2);

    connect(m_button, &QPushButton::clicked, this, &OrgSwitcher::toggle);
    // toggle rebuilds on every opening, so a closed panel need not be rebuilt here; an open one
    // is, so it never shows a stale list or check mark.
    connect(&m_context.auth, &core::AuthStore::changed, this, [this] {
        refresh();
        if (m_panel->isVisible())
            rebuild();
    });
    refresh();
}

void OrgSwitcher::setNameShown(bool shown)
{
    m_nameShown = shown;
    refresh();
}

void OrgSwitcher::refresh()
{
    const QString name = m_context.auth.activeOrg().value(u"name").toString();
    const QString shown = name.isEmpty() ? QStringLiteral("No org") : name;
    m_avatar->setText(initialOf(name, QStringLiteral("O")));
    m_name->setText(shown);
    m_name->setVisible(m_nameShown);
    m_button->setAccessibleName(shown);
    m_button->setToolTip(shown);
    // Polishing first applies the styled font to the name, so the layout sizes read next match
    // what will be drawn.
    m_name->ensurePolished();
    // The chip may shrink to its layout's minimum, with the name elided, but grows no wider than
    // the layout's preferred size, which holds the full name up to its width cap.
    m_button->setMinimumWidth(m_button->layout()->minimumSize().width());
    m_button->setMaximumWidth(m_button->layout()->sizeHint().width());
}

void OrgSwitcher::toggle()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    // The list is requested at most once per switcher and only while it is empty, so a session
    // with no organizations does not fetch again on each opening.
    if (m_context.auth.organizations().isEmpty() && !m_loadedOnce) {
        m_loadedOnce = true;
        core::loadOrganizations(m_context.auth, m_context.service, this);
    }
    rebuild();
    m_panel->popUp(FloatingPanel::Edge::Right);
}

void OrgSwitcher::rebuild()
{
    // Every item is taken out. Widgets are hidden at once and deleted later, so a row whose click
    // is still being delivered is not destroyed inside its own handler. Spacer items have no
    // widget and are just freed.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    auto *heading = new QLabel(tr("Organizations"), m_panel);
    heading->setProperty("role", QStringLiteral("panelCaption"));
    heading->setContentsMargins(10, 4, 10, 6);
    m_rows->addWidget(heading);

    const QJsonObject active = m_context.auth.activeOrg();
    // A row is marked active by matching ids; when there is no active id, an organization without
    // an "_id" also matches.
    const QString activeId = active.value(u"_id").toString();
    const QJsonArray organizations = m_context.auth.organizations();
    if (organizations.isEmpty()) {
        auto *none = new QLabel(tr("No organizations"), m_panel);
        none->setProperty("role", QStringLiteral("muted"));
        none->setContentsMargins(10, 6, 10, 6);
        m_rows->addWidget(none);
    }
    for (const QJsonValue &value : organizations) {
        const QJsonObject org = value.toObject();
        const QString name = org.value(u"name").toString();
        const bool isActive = org.value(u"_id").toString() == activeId;
        auto *entry = new IconButton(QString(), QString(), m_panel);
        entry->setProperty("role", QStringLiteral("orgRow"));
        entry->setProperty("active", isActive);
        entry->setAccessibleName(name);
        entry->setTrailingIcon(isActive ? QStringLiteral("check") : QString());
        auto *inner = new QHBoxLayout(entry);
        inner->setContentsMargins(8, 0, 34, 0);
        inner->setSpacing(10);
        auto *letter = avatar(initialOf(name, QStringLiteral("O")), entry, 28);
        letter->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *nameLabel = new core::ElidingLabel(entry);
        nameLabel->setText(name);
        nameLabel->setProperty("role", isActive ? QStringLiteral("chipText") : QStringLiteral("rowText"));
        nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(letter);
        inner->addWidget(nameLabel, 1);
        const QString role = rights::roleLabel(org.value(u"role").toString());
        if (!role.isEmpty()) {
            auto *roleLabel = new QLabel(role, entry);
            roleLabel->setProperty("role", QStringLiteral("orgRole"));
            roleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
            inner->addWidget(roleLabel);
        }
        // The row's organization is captured by value, so the click switches to that organization
        // even after the store's list has changed.
        connect(entry, &QPushButton::clicked, this, [this, org] {
            m_panel->hide();
            identity::switchOrganization(m_context, org);
        });
        m_rows->addWidget(entry);
    }

    // The divider is drawn just when at least one action follows it. Owners get "New
    // Organization", and any active organization gets its settings link; for example, id "abc"
    // leads to "/organizations/abc/settings".
    const bool owner = active.value(u"role").toString().toLower() == QLatin1String("owner");
    if (owner || !activeId.isEmpty()) {
        auto *rule = new QFrame(m_panel);
        rule->setProperty("role", QStringLiteral("hairline"));
        rule->setFixedHeight(1);
        m_rows->addSpacing(4);
        m_rows->addWidget(rule);
        m_rows->addSpacing(4);
    }
    const auto action = [this](const QString &icon, const QString &label, const QString &path) {
        auto *button = new IconButton(icon, label, m_panel);
        button->setProperty("role", QStringLiteral("menuItem"));
        connect(button, &QPushButton::clicked, this, [this, path] {
            m_panel->hide();
            m_context.navigator.navigate(path);
        });
        m_rows->addWidget(button);
    };
    if (owner)
        action(QStringLiteral("plus"), tr("New Organization"), QStringLiteral("/organizations/create"));
    if (!activeId.isEmpty())
        action(QStringLiteral("gear"), tr("Org Settings & Members"),
               QStringLiteral("/organizations/%1/settings").arg(activeId));
    // Only a rebuild from the store's changed signal finds the panel open and must resize and
    // re-place it; when called from toggle, the panel is still hidden here.
    if (m_panel->isVisible()) {
        m_panel->adjustSize();
        m_panel->place();
    }
}

} // namespace tamarel::app
