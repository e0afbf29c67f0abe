/*
 * Builds the sign-up page on an AuthPage card and binds it to a SignUpModel it owns. Field edits
 * flow into the model's setters, and Enter in any field or the button calls `submit`. Each
 * `changed` signal runs `refresh`, which copies the model's values, busy label and password rule
 * marks back into the widgets.
 */
#include "identity/signup/SignUpScreen.h"
#include "app/routes/RoutePattern.h"
#include "core/controls/FollowText.h"

#include "identity/account/PasswordRules.h"
#include "identity/signup/SignUpModel.h"
#include "identity/widgets/AuthPage.h"
#include "identity/widgets/PasswordInput.h"
#include "identity/widgets/PasswordRulesList.h"
#include "identity/widgets/PromptLink.h"
#include "kit/widgets/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::addField;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;
using kit::setButtonText;

// The route form passes no schedule, so the model falls back to its own timer.
SignUpScreen::SignUpScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent)
    : SignUpScreen(context, match.location, {}, parent)
{
}

SignUpScreen::SignUpScreen(app::ClientContext &context, const QString &location, Schedule schedule, QWidget *parent)
    : QWidget(parent)
    , m_model(new SignUpModel(context, location, std::move(schedule), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new AuthPage(this);
    outer->addWidget(page);
    QVBoxLayout *card = page->card();
    // The card's frame, which parents every widget placed in the card.
    QWidget *parentWidget = card->parentWidget();

    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(makeLabel(QStringLiteral("Create your account"), QStringLiteral("authTitle"), parentWidget));
    auto *line = makeLabel(QStringLiteral("Join Tamarel — your organization will be set up after signup"),
                           QStringLiteral("muted"), parentWidget);
    line->setWordWrap(true);
    heading->addWidget(line);
    card->addLayout(heading);
    card->addSpacing(4);

    m_userId = makeInput(QStringLiteral("User ID"), QStringLiteral("Choose a unique ID"), parentWidget);
    addField(card, QStringLiteral("User ID"), m_userId,
             QStringLiteral("This will be used to log in — choose carefully"));
    m_email = makeInput(QStringLiteral("Email"), {}, parentWidget);
    // An invitation fills the e-mail and locks it, and the hint below the field says which case
    // applies.
    m_email->setText(m_model->email());
    m_email->setReadOnly(m_model->emailFromInvitation());
    addField(card, QStringLiteral("Email"), m_email, m_model->emailHint());
    m_password = new PasswordInput(QStringLiteral("Password"), kPasswordRulesHint, parentWidget);
    addField(card, QStringLiteral("Password"), m_password);
    m_rules = new PasswordRulesList(parentWidget);
    card->addWidget(m_rules);

    m_create = makeButton(QStringLiteral("Create Account"), QStringLiteral("primary"), parentWidget);
    m_create->setMinimumHeight(42);
    card->addWidget(m_create);
    auto *signIn = addPromptLink(card, QStringLiteral("Already have an account?"), QStringLiteral("Sign in"));

    // Each field hands its text to the matching model setter.
    core::followText(m_userId, m_model, &SignUpModel::setUserId);
    core::followText(m_email, m_model, &SignUpModel::setEmail);
    core::followText(m_password->edit(), m_model, &SignUpModel::setPassword);
    // Enter in any of the three fields submits, the same as the button.
    for (QLineEdit *field : {m_userId, m_email, m_password->edit()})
        connect(field, &QLineEdit::returnPressed, m_model, &SignUpModel::submit);
    connect(m_create, &QPushButton::clicked, m_model, &SignUpModel::submit);
    connect(signIn, &QPushButton::clicked, m_model, &SignUpModel::goToSignIn);
    connect(m_model, &SignUpModel::changed, this, &SignUpScreen::refresh);
    // Run once so the button label, enabled state and hidden rule list match the model before any
    // change arrives.
    refresh();
}

void SignUpScreen::refresh()
{
    // Setting only on a difference keeps the cursor in place while typing, since
    // QLineEdit::setText would move it to the end.
    if (m_userId->text() != m_model->userId())
        m_userId->setText(m_model->userId());
    if (m_email->text() != m_model->email())
        m_email->setText(m_model->email());
    // PasswordInput::setText makes the same comparison itself.
    m_password->setText(m_model->password());
    // The rule list hides itself while the password is empty.
    m_rules->showFor(m_model->password());
    setButtonText(m_create, m_model->submitLabel());
    // Disabled between submit and the service reply.
    m_create->setEnabled(!m_model->busy());
}

} // namespace tamarel::identity
