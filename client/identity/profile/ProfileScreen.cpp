/*
 * Builds the profile page inside a scrolling column. From top to bottom it holds a Back bar, a
 * header with avatar, name, subtitle and role badge, and an account facts card. A login-email card
 * follows, with its password and code steps, then cards for trusted devices and organizations and
 * the settings and sign-out buttons. The screen owns a ProfileModel: inputs and buttons call its
 * setters and actions. Each changed() runs refresh(), which rewrites all text and visibility from
 * the model and rebuilds both lists. The first load is queued until the constructor has returned.
 */
#include "identity/profile/ProfileScreen.h"
#include "app/routes/RoutePattern.h"
#include "core/controls/FollowText.h"

#include "identity/profile/ProfileModel.h"
#include "identity/widgets/CodeInput.h"
#include "identity/widgets/PasswordInput.h"
#include "identity/widgets/RoleBadge.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::addField;
using kit::Card;
using kit::clearLayout;
using kit::makeAvatar;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;
using kit::makePlain;
using kit::makeScrollingPage;
using kit::setButtonText;

ProfileScreen::ProfileScreen(app::ClientContext &context, const app::RouteMatch &match)
    : ProfileScreen(context, match.location)
{
}

namespace {

// An em dash stands in for an empty fact value.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QFrame *listRow(QWidget *parent)
{
    // Each list row is a QFrame with the dynamic property role set to "listRow", parented to the
    // card it sits in.
    auto *row = new QFrame(parent);
    row->setProperty("role", QStringLiteral("listRow"));
    return row;
}

} // namespace

// The location argument is ignored; everything shown comes from the model.
ProfileScreen::ProfileScreen(app::ClientContext &context, const QString &, QWidget *parent)
    : QWidget(parent)
    , m_model(new ProfileModel(context, this))
{
    QVBoxLayout *column = makeScrollingPage(this, 760);
    QWidget *page = column->parentWidget();

    auto *top = new QHBoxLayout;
    auto *back = makeButton(QStringLiteral("Back"), QStringLiteral("ghost"), page);
    top->addWidget(back);
    top->addStretch();
    column->addLayout(top);

    auto *header = new QFrame(page);
    header->setProperty("role", QStringLiteral("profileHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 22, 24, 22);
    headerRow->setSpacing(18);
    m_avatar = makeAvatar({}, 64, header);
    headerRow->addWidget(m_avatar);
    auto *who = new QVBoxLayout;
    who->setSpacing(4);
    m_name = makeLabel({}, QStringLiteral("title"), header);
    m_subtitle = makeLabel({}, QStringLiteral("muted"), header);
    who->addWidget(m_name);
    who->addWidget(m_subtitle);
    headerRow->addLayout(who, 1);
    m_role = makeRoleBadge({}, {}, header);
    headerRow->addWidget(m_role, 0, Qt::AlignTop);
    column->addWidget(header);

    auto *account = new Card(QStringLiteral("Account"), {}, page);
    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(24);
    facts->setVerticalSpacing(10);
    facts->setColumnStretch(1, 1);
    // Pointers to the three label members let one loop create the Name, Organization and Role
    // rows; i is both the caption index and the grid row.
    QLabel **values[]{&m_accountName, &m_accountOrg, &m_accountRole};
    const QString captions[]{QStringLiteral("Name"), QStringLiteral("Organization"), QStringLiteral("Role")};
    for (int i = 0; i < 3; ++i) {
        facts->addWidget(makeLabel(captions[i], QStringLiteral("muted"), account), i, 0);
        *values[i] = makeLabel({}, QStringLiteral("factValue"), account);
        facts->addWidget(*values[i], i, 1);
    }
    account->body()->addLayout(facts);
    column->addWidget(account);

    auto *login =
        new Card(QStringLiteral("Login email"),
                 QStringLiteral("We email a verification code here when you sign in from a new device."), page);
    auto *emailRow = new QHBoxLayout;
    emailRow->setSpacing(10);
    m_email = makeInput(QStringLiteral("Login email"), QStringLiteral("you@company.ae"), login);
    emailRow->addWidget(m_email, 1);
    m_save = makeButton(QStringLiteral("Save"), QStringLiteral("primary"), login);
    m_save->setMinimumWidth(96);
    emailRow->addWidget(m_save);
    login->body()->addLayout(emailRow);

    // The password step is a plain widget whose visibility refreshEmail ties to needsPassword().
    m_passwordStep = makePlain(login);
    auto *passwordColumn = new QVBoxLayout(m_passwordStep);
    passwordColumn->setContentsMargins(0, 4, 0, 0);
    m_password = new PasswordInput(QStringLiteral("Current password"), QString(), m_passwordStep);
    addField(passwordColumn, QStringLiteral("Current password"), m_password);
    login->body()->addWidget(m_passwordStep);

    // The code step holds the sent-to text, the code field and Cancel and Confirm; refreshEmail
    // shows it only while the model awaits a code.
    m_codeStep = makePlain(login);
    auto *codeColumn = new QVBoxLayout(m_codeStep);
    codeColumn->setContentsMargins(0, 4, 0, 0);
    codeColumn->setSpacing(10);
    m_codeSent = makeLabel({}, QStringLiteral("muted"), m_codeStep);
    m_codeSent->setWordWrap(true);
    codeColumn->addWidget(m_codeSent);
    // Six digits need little room; the buttons sit beside them.
    auto *codeButtons = new QHBoxLayout;
    codeButtons->setSpacing(10);
    auto *codeField = new QVBoxLayout;
    m_code = new CodeInput(QStringLiteral("Verification Code"), m_codeStep);
    m_code->setFixedWidth(240);
    addField(codeField, QStringLiteral("Verification Code"), m_code);
    codeButtons->addLayout(codeField);
    codeButtons->addStretch();
    auto *cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("ghost"), m_codeStep);
    codeButtons->addWidget(cancel, 0, Qt::AlignBottom);
    m_confirm = makeButton(QStringLiteral("Confirm"), QStringLiteral("primary"), m_codeStep);
    m_confirm->setMinimumWidth(96);
    codeButtons->addWidget(m_confirm, 0, Qt::AlignBottom);
    codeColumn->addLayout(codeButtons);
    login->body()->addWidget(m_codeStep);
    column->addWidget(login);

    m_devices = new Card(QStringLiteral("Trusted Devices"),
                         QStringLiteral("These devices skip the login code. Remove any you don't recognize."), page);
    column->addWidget(m_devices);
    m_organizations = new Card(QStringLiteral("Your Organizations"), {}, page);
    column->addWidget(m_organizations);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    // refresh() shows this button only when an organization is active.
    m_settings = makeButton(QStringLiteral("Organization Settings"), QString(), page);
    actions->addWidget(m_settings);
    actions->addStretch();
    auto *signOut = makeButton(QStringLiteral("Sign out"), QStringLiteral("dangerOutline"), page);
    actions->addWidget(signOut);
    column->addLayout(actions);
    column->addStretch();

    connect(back, &QPushButton::clicked, m_model, &ProfileModel::back);
    // Field edits go to the model setters through followText; Return in the e-mail or password
    // field saves just like the Save button.
    core::followText(m_email, m_model, &ProfileModel::setEmail);
    connect(m_email, &QLineEdit::returnPressed, m_model, &ProfileModel::saveEmail);
    connect(m_save, &QPushButton::clicked, m_model, &ProfileModel::saveEmail);
    core::followText(m_password->edit(), m_model, &ProfileModel::setCurrentPassword);
    connect(m_password->edit(), &QLineEdit::returnPressed, m_model, &ProfileModel::saveEmail);
    core::followText(m_code, m_model, &ProfileModel::setCode);
    connect(m_code, &QLineEdit::returnPressed, m_model, &ProfileModel::confirmEmail);
    connect(m_confirm, &QPushButton::clicked, m_model, &ProfileModel::confirmEmail);
    connect(cancel, &QPushButton::clicked, m_model, &ProfileModel::cancelEmailChange);
    connect(m_settings, &QPushButton::clicked, m_model, &ProfileModel::openOrganizationSettings);
    connect(signOut, &QPushButton::clicked, m_model, &ProfileModel::signOut);
    connect(m_model, &ProfileModel::changed, this, &ProfileScreen::refresh);
    refresh();
    // A zero-delay timer runs load() once control returns to the event loop, after construction.
    // Until the replies arrive, the first refresh shows only what the AuthStore already holds.
    QTimer::singleShot(0, m_model, &ProfileModel::load);
}

void ProfileScreen::refresh()
{
    // Every changed() redraws all of the page, including rebuilding both lists.
    m_avatar->setText(m_model->avatarLetter());
    m_name->setText(m_model->displayName());
    m_subtitle->setText(m_model->headerSubtitle());
    m_role->setText(m_model->roleLabel());
    // The badge is hidden without an active organization, even though roleLabel would still read
    // "Member".
    m_role->setVisible(m_model->hasActiveOrganization());
    // displayName and roleLabel are never empty, so only the organization fact can show the dash.
    m_accountName->setText(orDash(m_model->displayName()));
    m_accountOrg->setText(orDash(m_model->organizationName()));
    m_accountRole->setText(orDash(m_model->roleLabel()));
    refreshEmail();
    m_settings->setVisible(m_model->hasActiveOrganization());
    fillDevices();
    fillOrganizations();
}

void ProfileScreen::refreshEmail()
{
    // Text is set only when it differs. setText would otherwise move the cursor to the end on
    // every change made while typing.
    if (m_email->text() != m_model->email())
        m_email->setText(m_model->email());
    // During the code step the address is locked so it cannot drift from the one the code was sent
    // to.
    m_email->setReadOnly(m_model->awaitingCode());
    setButtonText(m_save, m_model->saveLabel());
    m_save->setEnabled(m_model->canSaveEmail());
    // Save is hidden during the code step, where Cancel and Confirm take its place.
    m_save->setVisible(!m_model->awaitingCode());
    m_passwordStep->setVisible(m_model->needsPassword());
    // This mirrors the model's password, which is cleared once a save succeeds, so the field
    // empties as well.
    m_password->setText(m_model->currentPassword());
    const bool showCode = m_model->awaitingCode();
    // Computed before setVisible, this is true only on the refresh where the step goes from hidden
    // to shown, so focus jumps to the code field once rather than on every refresh.
    const bool codeAppears = showCode && m_codeStep->isHidden();
    m_codeStep->setVisible(showCode);
    m_codeSent->setText(m_model->codeSentText());
    if (m_code->text() != m_model->code())
        m_code->setText(m_model->code());
    setButtonText(m_confirm, m_model->confirmLabel());
    m_confirm->setEnabled(m_model->canConfirm());
    if (codeAppears)
        m_code->setFocus();
}

void ProfileScreen::fillDevices()
{
    // clearLayout runs on the body before rows are added again, so the rows always match the
    // model's current list.
    clearLayout(m_devices->body());
    // The card is hidden when there are no devices, which includes a failed load.
    m_devices->setVisible(!m_model->devices().isEmpty());
    for (const TrustedDevice &device : m_model->devices()) {
        auto *row = listRow(m_devices);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *nameLine = new QHBoxLayout;
        nameLine->setSpacing(10);
        nameLine->addWidget(makeLabel(ProfileModel::deviceName(device.label), QStringLiteral("factValue"), row));
        if (device.current)
            nameLine->addWidget(makeLabel(QStringLiteral("● This device"), QStringLiteral("currentDevice"), row));
        nameLine->addStretch();
        text->addLayout(nameLine);
        const QString added = ProfileModel::addedText(device.addedAt);
        if (!added.isEmpty())
            text->addWidget(makeLabel(added, QStringLiteral("muted"), row));
        line->addLayout(text, 1);
        // The current device gets no Remove button, so the device in use cannot be removed from
        // this list.
        if (!device.current) {
            auto *remove = makeButton(QStringLiteral("Remove"), QStringLiteral("dangerOutline"), row);
            // The id is captured by value, so each button keeps its own device's id after the list
            // is rebuilt.
            connect(remove, &QPushButton::clicked, m_model, [this, id = device.id] { m_model->removeDevice(id); });
            line->addWidget(remove);
        }
        m_devices->body()->addWidget(row);
    }
}

void ProfileScreen::fillOrganizations()
{
    // As with devices, the body is cleared and rebuilt from the AuthStore's list on each refresh.
    clearLayout(m_organizations->body());
    const QJsonArray &organizations = m_model->organizations();
    m_organizations->setVisible(!organizations.isEmpty());
    for (const QJsonValue &value : organizations) {
        const QJsonObject org = value.toObject();
        const QString name = org.value(u"name").toString();
        auto *row = listRow(m_organizations);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(12);
        // The avatar shows the first letter of the name in capitals, or "O" when the name is
        // empty.
        line->addWidget(makeAvatar(name.isEmpty() ? QStringLiteral("O") : name.left(1).toUpper(), 34, row));
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(makeLabel(name, QStringLiteral("factValue"), row));
        text->addWidget(makeLabel(ProfileModel::roleText(org.value(u"role").toString()), QStringLiteral("muted"), row));
        line->addLayout(text, 1);
        // The active organization gets a mark instead of a Switch button.
        if (m_model->isActive(org)) {
            line->addWidget(makeLabel(QStringLiteral("✓ Active"), QStringLiteral("activeMark"), row));
        } else {
            auto *switchButton = makeButton(QStringLiteral("Switch"), QString(), row);
            // The organization object is captured by value, so the button still carries the right
            // organization after the list changes.
            connect(switchButton, &QPushButton::clicked, m_model, [this, org] { m_model->switchTo(org); });
            line->addWidget(switchButton);
        }
        m_organizations->body()->addWidget(row);
    }
}

} // namespace tamarel::identity
