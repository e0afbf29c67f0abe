/*
 * Builds the user chip of the navigation bar and the menu panel it opens, and defines the sign-out
 * sequence the menu runs. The chip and the panel header show the same letter, user id and company.
 * refresh writes all of them from the session store's user, at construction and on each change of
 * the store. Each menu item hides the panel before it navigates or signs out.
 */
#include "app/navbar/UserMenu.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/widgets/FloatingPanel.h"
#include "app/widgets/IconButton.h"
#include "core/controls/ElidingLabel.h"
#include "core/permissions/PermissionCache.h"
#include "core/session/AuthStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

// Every text label here elides and lets mouse events through, so clicks on the chip's texts reach
// the button beneath them.
QLabel *label(const QString &role, QWidget *parent, int maximumWidth = QWIDGETSIZE_MAX)
{
    auto *l = new core::ElidingLabel(parent, maximumWidth);
    l->setProperty("role", role);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

void signOut(ClientContext &context)
{
    context.permissions.clear();
    context.auth.clearAuth();
    context.navigator.freshLoad(QStringLiteral("/"));
}

UserMenu::UserMenu(ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new IconButton(QString(), QString(), this);
    m_button->setProperty("role", QStringLiteral("userChip"));
    m_button->setProperty("tourKey", QStringLiteral("navbar-user"));
    m_button->setFixedHeight(40);
    m_button->setTrailingIcon(QStringLiteral("chevron-down"));
    auto *inner = new QHBoxLayout(m_button);
    inner->setContentsMargins(4, 0, 30, 0);
    inner->setSpacing(8);
    m_avatar = label(QStringLiteral("userAvatar"), m_button);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFixedSize(30, 30);
    // Name and company share one container, so setTextShown can hide both at once.
    m_texts = new QWidget(m_button);
    m_texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    // The chip's texts elide at 150 pixels, and the panel header's at 170.
    m_name = label(QStringLiteral("userName"), m_texts, 150);
    m_company = label(QStringLiteral("userCompany"), m_texts, 150);
    texts->addWidget(m_name);
    texts->addWidget(m_company);
    inner->addWidget(m_avatar);
    inner->addWidget(m_texts);
    row->addWidget(m_button);

    m_panel = new FloatingPanel(m_button);
    m_panel->setFixedWidth(240);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    auto *header = new QWidget(m_panel);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 8, 10, 10);
    headerRow->setSpacing(10);
    m_panelAvatar = label(QStringLiteral("userAvatar"), header);
    m_panelAvatar->setAlignment(Qt::AlignCenter);
    m_panelAvatar->setFixedSize(36, 36);
    // Created without a parent; addLayout below makes it a child layout of the header row.
    auto *headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(1);
    m_panelName = label(QStringLiteral("panelTitle"), header, 170);
    m_panelCompany = label(QStringLiteral("userCompany"), header, 170);
    headerTexts->addWidget(m_panelName);
    headerTexts->addWidget(m_panelCompany);
    headerRow->addWidget(m_panelAvatar);
    headerRow->addLayout(headerTexts, 1);
    column->addWidget(header);
    auto *rule = new QFrame(m_panel);
    rule->setProperty("role", QStringLiteral("hairline"));
    rule->setFixedHeight(1);
    column->addWidget(rule);
    column->addSpacing(4);

    // Items are appended to the column in call order, so the menu reads Profile, Settings, Sign
    // out, below the header and the divider.
    const auto item = [this, column](const QString &icon, const QString &text, const QString &role) {
        auto *button = new IconButton(icon, text, m_panel);
        button->setProperty("role", role);
        column->addWidget(button);
        return button;
    };
    connect(item(QStringLiteral("user"), tr("Profile"), QStringLiteral("menuItem")), &QPushButton::clicked, this,
            [this] {
                m_panel->hide();
                m_context.navigator.navigate(QStringLiteral("/profile"));
            });
    connect(item(QStringLiteral("gear"), tr("Settings"), QStringLiteral("menuItem")), &QPushButton::clicked, this,
            [this] {
                m_panel->hide();
                // The active organization is read at click time; when there is none, the panel
                // just closes and nothing is opened.
                const QString orgId = m_context.auth.activeOrg().value(u"_id").toString();
                if (!orgId.isEmpty())
                    m_context.navigator.navigate(QStringLiteral("/organizations/%1/settings").arg(orgId));
            });
    connect(item(QStringLiteral("logout"), tr("Sign out"), QStringLiteral("menuItemDanger")), &QPushButton::clicked,
            this, [this] {
                m_panel->hide();
                signOut(m_context);
            });

    connect(m_button, &QPushButton::clicked, this, &UserMenu::toggle);
    connect(&m_context.auth, &core::AuthStore::changed, this, &UserMenu::refresh);
    refresh();
}

void UserMenu::setTextShown(bool shown)
{
    // A hidden widget takes no room in its layout, so refresh then fits the chip down to the
    // avatar and margins.
    m_texts->setVisible(shown);
    refresh();
}

void UserMenu::toggle()
{
    if (m_panel->isVisible())
        m_panel->hide();
    else
        m_panel->popUp(FloatingPanel::Edge::Right);
}

void UserMenu::refresh()
{
    const QJsonObject user = m_context.auth.user();
    const QString userId = user.value(u"userId").toString();
    const QString company = user.value(u"companyName").toString();
    // User id "alice" gives the letter "A"; with no id the avatar shows "U".
    const QString letter = userId.isEmpty() ? QStringLiteral("U") : userId.left(1).toUpper();
    m_avatar->setText(letter);
    m_panelAvatar->setText(letter);
    // The chip's name stays empty when there is no user id, while the panel header falls back to
    // "User".
    m_name->setText(userId);
    m_company->setText(company.isEmpty() ? QStringLiteral("Organization") : company);
    m_panelName->setText(userId.isEmpty() ? QStringLiteral("User") : userId);
    // Copied from the chip label, so the "Organization" fallback appears in both places.
    m_panelCompany->setText(m_company->text());
    m_button->setAccessibleName(userId.isEmpty() ? QStringLiteral("User") : userId);
    // Both texts are polished before measuring so their styled fonts count. The chip can then
    // shrink to the layout minimum, with the texts elided, and grows no wider than the preferred
    // size.
    m_name->ensurePolished();
    m_company->ensurePolished();
    m_button->setMinimumWidth(m_button->layout()->minimumSize().width());
    m_button->setMaximumWidth(m_button->layout()->sizeHint().width());
}

} // namespace tamarel::app
