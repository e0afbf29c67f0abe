/*
 * Shows an invitation inside the authentication page card and redraws the card from scratch on
 * every change of its InvitationModel. The constructor builds the page, connects the model's
 * changed signal to refresh, paints the initial state and defers the first load to the event loop.
 * refresh empties the card and picks one of three builders by state: a message, the details with
 * accept or decline, or the joined confirmation. Every button forwards to a model method, so the
 * screen keeps no state of its own beyond the card layout.
 */
#include "identity/invitation/InvitationScreen.h"
#include "app/routes/RoutePattern.h"

#include "identity/invitation/InvitationModel.h"
#include "identity/widgets/AuthPage.h"
#include "identity/widgets/PromptLink.h"
#include "kit/widgets/Controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::clearLayout;
using kit::makeButton;
using kit::makeLabel;

// The route entry point, using only the location of the match.
InvitationScreen::InvitationScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent)
    : InvitationScreen(context, match.location, parent)
{
}

namespace {

// The tall buttons of this card, built by makeButton with a minimum height of 42.
QPushButton *wideButton(const QString &text, const QString &role, QWidget *parent)
{
    auto *button = makeButton(text, role, parent);
    button->setMinimumHeight(42);
    return button;
}

} // namespace

InvitationScreen::InvitationScreen(app::ClientContext &context, const QString &location, QWidget *parent)
    : QWidget(parent)
    , m_model(new InvitationModel(context, location, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new AuthPage(this, 480);
    outer->addWidget(page);
    m_card = page->card();
    // Connected before the first paint and the load, so no change of the model is missed.
    connect(m_model, &InvitationModel::changed, this, &InvitationScreen::refresh);
    refresh();
    // A zero timer starts the request once the event loop runs; with the model as context, it is
    // dropped if the screen and its model go first.
    QTimer::singleShot(0, m_model, &InvitationModel::load);
}

void InvitationScreen::refresh()
{
    // Every builder below starts from an empty card, so the old state's widgets never stay behind.
    clearLayout(m_card);
    switch (m_model->state()) {
    case InvitationModel::State::MissingToken:
        showMessage(QStringLiteral("Invalid Invitation"), QStringLiteral("No invitation token provided."), false);
        break;
    case InvitationModel::State::Loading: {
        auto *loading =
            makeLabel(QStringLiteral("Loading invitation..."), QStringLiteral("muted"), m_card->parentWidget());
        loading->setAlignment(Qt::AlignCenter);
        m_card->addWidget(loading);
        break;
    }
    case InvitationModel::State::NotFound:
        // Only a token that was looked up and not found offers a way back; a missing token shows
        // the message alone.
        showMessage(QStringLiteral("Invalid Invitation"), QStringLiteral("Invitation not found or has expired."), true);
        break;
    case InvitationModel::State::Details:
        showDetails();
        break;
    case InvitationModel::State::Accepted:
        showAccepted();
        break;
    }
}

void InvitationScreen::showMessage(const QString &title, const QString &text, bool backToLogin)
{
    QWidget *parent = m_card->parentWidget();
    auto *heading = makeLabel(title, QStringLiteral("authTitle"), parent);
    heading->setAlignment(Qt::AlignCenter);
    m_card->addWidget(heading);
    auto *line = makeLabel(text, QStringLiteral("muted"), parent);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    m_card->addWidget(line);
    if (backToLogin) {
        auto *back = wideButton(QStringLiteral("Back to Login"), QStringLiteral("primary"), parent);
        m_card->addSpacing(4);
        m_card->addWidget(back);
        // leave goes to "/Home" when signed in, else to "/".
        connect(back, &QPushButton::clicked, m_model, &InvitationModel::leave);
    }
}

void InvitationScreen::showDetails()
{
    QWidget *parent = m_card->parentWidget();
    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(makeLabel(QStringLiteral("You're invited!"), QStringLiteral("authTitle"), parent));
    heading->addWidget(
        makeLabel(QStringLiteral("Review the details below and accept to join."), QStringLiteral("muted"), parent));
    m_card->addLayout(heading);

    auto *org = new QFrame(parent);
    org->setProperty("role", QStringLiteral("inset"));
    auto *orgRow = new QHBoxLayout(org);
    orgRow->setContentsMargins(16, 14, 16, 14);
    orgRow->setSpacing(14);
    auto *badge = makeLabel(m_model->orgInitial(), QStringLiteral("orgBadge"), org);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(44, 44);
    orgRow->addWidget(badge);
    auto *orgText = new QVBoxLayout;
    orgText->setSpacing(2);
    orgText->addWidget(makeLabel(m_model->orgName(), QStringLiteral("heading"), org));
    orgText->addWidget(makeLabel(QStringLiteral("Organization"), QStringLiteral("muted"), org));
    orgRow->addLayout(orgText, 1);
    m_card->addWidget(org);

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(16);
    facts->setVerticalSpacing(10);
    // Four caption and value pairs; a missing field shows empty, except the expiry, which shows
    // "—".
    const std::pair<QString, QString> rows[]{{QStringLiteral("Invited as"), m_model->roleText()},
                                             {QStringLiteral("Invited by"), m_model->invitedBy()},
                                             {QStringLiteral("Email"), m_model->email()},
                                             {QStringLiteral("Expires"), m_model->expiresText()}};
    int row = 0;
    for (const auto &[caption, value] : rows) {
        facts->addWidget(makeLabel(caption, QStringLiteral("muted"), parent), row, 0);
        auto *text = makeLabel(value, QStringLiteral("factValue"), parent);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The row index grows after each pair, putting captions in column 0 and values in column
        // 1.
        facts->addWidget(text, row++, 1);
    }
    m_card->addLayout(facts);
    m_card->addSpacing(4);

    // An invitation that is no longer pending shows its status and a Back button instead of accept
    // and decline.
    if (!m_model->pending()) {
        auto *status = makeLabel(m_model->statusSentence(), QStringLiteral("notice"), parent);
        status->setWordWrap(true);
        m_card->addWidget(status);
        auto *back = wideButton(QStringLiteral("Back"), QString(), parent);
        m_card->addWidget(back);
        connect(back, &QPushButton::clicked, m_model, &InvitationModel::leave);
        return;
    }
    auto *accept = wideButton(m_model->acceptLabel(), QStringLiteral("primary"), parent);
    // Disabled while accepting; the next changed redraws it with the busy label or enabled again
    // after a failure.
    accept->setEnabled(!m_model->busy());
    m_card->addWidget(accept);
    connect(accept, &QPushButton::clicked, m_model, &InvitationModel::accept);
    // The sign-up link appears only when signed out, since accept then goes to the sign-in screen.
    if (!m_model->signedIn()) {
        auto *signUp = addPromptLink(m_card, QStringLiteral("Don't have an account?"), QStringLiteral("Sign up"));
        connect(signUp, &QPushButton::clicked, m_model, &InvitationModel::signUp);
    }
    auto *decline = wideButton(QStringLiteral("Decline"), QString(), parent);
    m_card->addWidget(decline);
    // Decline only navigates away; the invitation itself is left untouched.
    connect(decline, &QPushButton::clicked, m_model, &InvitationModel::leave);
}

void InvitationScreen::showAccepted()
{
    QWidget *parent = m_card->parentWidget();
    auto *tick = makeLabel(QStringLiteral("✓"), QStringLiteral("successMark"), parent);
    tick->setAlignment(Qt::AlignCenter);
    m_card->addWidget(tick);
    auto *heading = makeLabel(QStringLiteral("You're in!"), QStringLiteral("authTitle"), parent);
    heading->setAlignment(Qt::AlignCenter);
    m_card->addWidget(heading);
    auto *line = makeLabel(m_model->joinedText(), QStringLiteral("muted"), parent);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    m_card->addWidget(line);
    auto *go = wideButton(QStringLiteral("Go to Dashboard"), QStringLiteral("primary"), parent);
    m_card->addSpacing(4);
    m_card->addWidget(go);
    // Fresh-loads "/Home" for the organization the model made active.
    connect(go, &QPushButton::clicked, m_model, &InvitationModel::goToDashboard);
}

} // namespace tamarel::identity
