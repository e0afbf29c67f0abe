/*
 * Builds the members tab: an invite card, a members card and a pending-invitations card. The
 * e-mail field writes straight into `MembersModel`, and the buttons and selectors call its
 * actions. Members and invitations are read from the organization settings. `refresh` runs on
 * every `changed` from either the model or the settings, and rebuilds the list rows from scratch
 * each time, so each row's closures capture the user id, token or invitation id of the data they
 * were built from.
 */
#include "identity/settings/MembersTab.h"

#include "common/rights/RoleRules.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/FollowText.h"
#include "core/date/Dates.h"
#include "identity/settings/MembersModel.h"
#include "identity/settings/OrganizationSettingsModel.h"
#include "identity/widgets/RoleBadge.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::Card;
using kit::clearLayout;
using kit::makeAvatar;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;
using kit::makeScrollingPage;
using kit::setButtonText;
namespace {

// Pairs each role key with its display label, keeping the order of `roles`.
QList<core::SelectOption> roleOptions(const QStringList &roles)
{
    QList<core::SelectOption> options;
    for (const QString &role : roles)
        options.append({role, rights::roleLabel(role)});
    return options;
}

// An unparsable or empty date shows as a dash.
QString dateOrDash(const QString &iso)
{
    const QDate date = core::parseIsoDate(iso);
    return date.isValid() ? core::formatDate(date) : QStringLiteral("—");
}

// Selects the whole link when the field takes focus, so one copy takes it all.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *field = static_cast<QLineEdit *>(watched);
            // Selection is deferred to the next event-loop turn, so it runs after the focus change
            // and any click that placed the cursor. Returning false leaves the event to the field
            // as normal.
            QTimer::singleShot(0, field, [field] { field->selectAll(); });
        }
        return false;
    }
};

} // namespace

MembersTab::MembersTab(MembersModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("page"));
    // `page` is the widget inside the scrolling area, and it parents every card.
    QVBoxLayout *column = makeScrollingPage(this, 960);
    QWidget *page = column->parentWidget();

    m_invite = new Card(QStringLiteral("Invite Member"), {}, page);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_email = makeInput(QStringLiteral("Email to invite"), QStringLiteral("Email to invite"), m_invite);
    row->addWidget(m_email, 1);
    m_role = new core::CustomSelect(m_invite);
    m_role->setAccessibleName(QStringLiteral("Role"));
    m_role->setMinimumWidth(140);
    row->addWidget(m_role);
    m_send = makeButton(QStringLiteral("Send Invite"), QStringLiteral("primary"), m_invite);
    m_send->setMinimumWidth(120);
    row->addWidget(m_send);
    m_invite->body()->addLayout(row);
    auto *help = makeLabel(QStringLiteral("Enter the person's email. We email them an invite link; if they don't have "
                                          "an account yet, sign-up pre-fills this email. They sign in with this email "
                                          "to accept."),
                           QStringLiteral("hint"), m_invite);
    help->setWordWrap(true);
    m_invite->body()->addWidget(help);

    m_linkBox = new QFrame(m_invite);
    m_linkBox->setProperty("role", QStringLiteral("linkBox"));
    auto *linkColumn = new QVBoxLayout(m_linkBox);
    linkColumn->setContentsMargins(14, 12, 14, 12);
    linkColumn->setSpacing(8);
    auto *linkTitle = makeLabel(QStringLiteral("Invitation link — share this with the user"),
                                QStringLiteral("fieldLabel"), m_linkBox);
    linkColumn->addWidget(linkTitle);
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(8);
    m_link = makeInput(QStringLiteral("Invitation link — share this with the user"), {}, m_linkBox);
    m_link->setReadOnly(true);
    // The filter is parented to the field, so it is deleted along with it.
    m_link->installEventFilter(new SelectAllOnFocus(m_link));
    linkTitle->setBuddy(m_link);
    linkRow->addWidget(m_link, 1);
    auto *copy = makeButton(QStringLiteral("Copy"), QString(), m_linkBox);
    linkRow->addWidget(copy);
    auto *dismiss = makeButton(QStringLiteral("Dismiss"), QStringLiteral("ghost"), m_linkBox);
    linkRow->addWidget(dismiss);
    linkColumn->addLayout(linkRow);
    m_invite->body()->addWidget(m_linkBox);
    column->addWidget(m_invite);

    m_members = new Card(QString(), {}, page);
    column->addWidget(m_members);
    m_invitations = new Card(QString(), {}, page);
    column->addWidget(m_invitations);
    column->addStretch();

    // `setInviteEmail` does not emit `changed`, so typing updates the model without causing a
    // rebuild.
    core::followText(m_email, &m_model, &MembersModel::setInviteEmail);
    connect(m_email, &QLineEdit::returnPressed, &m_model, &MembersModel::sendInvite);
    connect(m_role, &core::CustomSelect::changed, &m_model, &MembersModel::setInviteRole);
    connect(m_send, &QPushButton::clicked, &m_model, &MembersModel::sendInvite);
    connect(copy, &QPushButton::clicked, &m_model, &MembersModel::copyInviteLink);
    connect(dismiss, &QPushButton::clicked, &m_model, &MembersModel::dismissInviteLink);
    connect(&m_model, &MembersModel::changed, this, &MembersTab::refresh);
    // The settings' changes matter here too, because member lists, custom roles and the manager
    // role all come from there.
    connect(&m_model.settings(), &OrganizationSettingsModel::changed, this, &MembersTab::refresh);
    refresh();
}

void MembersTab::refresh()
{
    // Only managers see the invite card.
    m_invite->setVisible(m_model.settings().isManager());
    // Writing only on a difference keeps `setText` from resetting the cursor while the user is
    // typing.
    if (m_email->text() != m_model.inviteEmail())
        m_email->setText(m_model.inviteEmail());
    // Options are rebuilt each time, because custom roles can change when the settings reload.
    m_role->setOptions(roleOptions(m_model.roleChoices()));
    m_role->setValue(m_model.inviteRole());
    setButtonText(m_send, m_model.sendLabel());
    m_send->setEnabled(!m_model.sending());
    // The link box shows only while the model holds a link, i.e. after an invite with a token and
    // until it is dismissed.
    m_linkBox->setVisible(!m_model.inviteLink().isEmpty());
    m_link->setText(m_model.inviteLink());
    fillMembers();
    fillInvitations();
}

void MembersTab::fillMembers()
{
    const QJsonArray &members = m_model.settings().members();
    m_members->title()->setText(QStringLiteral("Members (%1)").arg(members.size()));
    QVBoxLayout *body = m_members->body();
    // All earlier rows are removed before rebuilding. The title count is the full array size, even
    // when it is 0.
    clearLayout(body);
    if (members.isEmpty()) {
        body->addWidget(makeLabel(QStringLiteral("No members yet."), QStringLiteral("muted"), m_members));
        return;
    }
    for (const QJsonValue &value : members) {
        const QJsonObject member = value.toObject();
        const QString userId = member.value(u"userId").toString();
        const QString role = member.value(u"role").toString();
        auto *row = new QFrame(m_members);
        row->setProperty("role", QStringLiteral("listRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(12);
        // The avatar shows the first character of the user id, uppercased, and an empty id gives
        // an empty avatar.
        line->addWidget(makeAvatar(userId.left(1).toUpper(), 36, row));
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *nameLine = new QHBoxLayout;
        nameLine->setSpacing(6);
        nameLine->addWidget(makeLabel(userId, QStringLiteral("factValue"), row));
        if (m_model.isYou(member))
            nameLine->addWidget(makeLabel(QStringLiteral("(you)"), QStringLiteral("muted"), row));
        nameLine->addStretch();
        text->addLayout(nameLine);
        QString joined = QStringLiteral("Joined ") + dateOrDash(member.value(u"joinedAt").toString());
        const QString invitedBy = member.value(u"invitedBy").toString();
        if (!invitedBy.isEmpty())
            joined += QStringLiteral(" · Invited by ") + invitedBy;
        auto *meta = makeLabel(joined, QStringLiteral("muted"), row);
        meta->setWordWrap(true);
        text->addWidget(meta);
        line->addLayout(text, 1);
        // Manageable members get a role chooser and a Remove button, and everyone else gets a
        // read-only badge.
        if (m_model.canManage(member)) {
            auto *chooser = new core::CustomSelect(row);
            chooser->setAccessibleName(QStringLiteral("Role of %1").arg(userId));
            chooser->setOptions(roleOptions(m_model.roleChoices()));
            chooser->setValue(role);
            chooser->setMinimumWidth(130);
            // The chooser is disabled while that user's role change is in flight. The reply emits
            // `changed`, which rebuilds this row with it enabled again.
            chooser->setEnabled(!m_model.changingRole(userId));
            // `&m_model` is the context object, so the connection ends if the model is destroyed.
            connect(chooser, &core::CustomSelect::changed, &m_model,
                    [this, userId](const QString &chosen) { m_model.changeRole(userId, chosen); });
            line->addWidget(chooser);
            auto *remove = makeButton(QStringLiteral("Remove"), QStringLiteral("dangerOutline"), row);
            connect(remove, &QPushButton::clicked, &m_model, [this, userId] { m_model.removeMember(userId); });
            line->addWidget(remove);
        } else {
            line->addWidget(makeRoleBadge(role, rights::roleLabel(role), row));
        }
        body->addWidget(row);
    }
}

void MembersTab::fillInvitations()
{
    const QJsonArray &invitations = m_model.settings().invitations();
    // The whole card is hidden when there are no pending invitations.
    m_invitations->setVisible(!invitations.isEmpty());
    m_invitations->title()->setText(QStringLiteral("Pending Invitations (%1)").arg(invitations.size()));
    QVBoxLayout *body = m_invitations->body();
    clearLayout(body);
    for (const QJsonValue &value : invitations) {
        const QJsonObject invitation = value.toObject();
        const QString email = invitation.value(u"userId").toString();
        const QString role = invitation.value(u"role").toString();
        const QString token = invitation.value(u"token").toString();
        auto *row = new QFrame(m_invitations);
        row->setProperty("role", QStringLiteral("listRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(10);
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *nameLine = new QHBoxLayout;
        nameLine->setSpacing(8);
        nameLine->addWidget(makeLabel(email, QStringLiteral("factValue"), row));
        nameLine->addWidget(makeRoleBadge(role, rights::roleLabel(role), row));
        nameLine->addStretch();
        text->addLayout(nameLine);
        auto *meta = makeLabel(
            QStringLiteral("Invited by %1 · Expires %2")
                .arg(invitation.value(u"invitedBy").toString(), dateOrDash(invitation.value(u"expiresAt").toString())),
            QStringLiteral("muted"), row);
        meta->setWordWrap(true);
        text->addWidget(meta);
        line->addLayout(text, 1);
        // Invitations without a token get no Copy Link button.
        if (!token.isEmpty()) {
            auto *copy = makeButton(QStringLiteral("Copy Link"), QString(), row);
            connect(copy, &QPushButton::clicked, &m_model, [this, token] { m_model.copyInvitationLink(token); });
            line->addWidget(copy);
        }
        if (m_model.settings().isManager()) {
            auto *cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("dangerOutline"), row);
            connect(cancel, &QPushButton::clicked, &m_model,
                    [this, id = invitation.value(u"_id").toString(), email] { m_model.cancelInvitation(id, email); });
            line->addWidget(cancel);
        }
        body->addWidget(row);
    }
}

} // namespace tamarel::identity
