/*
 * Builds the password reset view as a QStackedWidget inside an AuthPage card, with the request
 * page at index 0 and the reset page at index 1. Typing is pushed into PasswordResetModel through
 * followText, and buttons and Enter call model actions. Every model changed runs refresh, which
 * picks the page from the model's step and re-reads labels, enabled states and the normalized
 * code. The order of the two addWidget calls fixes the indices that refresh relies on.
 */
#include "identity/reset/PasswordResetScreen.h"
#include "app/routes/RoutePattern.h"
#include "core/controls/FollowText.h"

#include "identity/account/PasswordRules.h"
#include "identity/reset/PasswordResetModel.h"
#include "identity/widgets/AuthPage.h"
#include "identity/widgets/CodeInput.h"
#include "identity/widgets/PasswordInput.h"
#include "identity/widgets/PasswordRulesList.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::addField;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;
using kit::makePlain;
using kit::setButtonText;

// Forwards an empty Schedule, so a route-built screen uses the timer-driven countdown.
PasswordResetScreen::PasswordResetScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent)
    : PasswordResetScreen(context, match.location, {}, parent)
{
}

namespace {

// Gives both pages the same heading: a title, the word-wrapped text label, and spacing. It returns
// the column so the caller can append fields below.
QVBoxLayout *stepColumn(QWidget *step, const QString &title, QLabel *text)
{
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(makeLabel(title, QStringLiteral("authTitle"), step));
    text->setWordWrap(true);
    heading->addWidget(text);
    column->addLayout(heading);
    column->addSpacing(4);
    return column;
}

} // namespace

// The location argument is not used.
PasswordResetScreen::PasswordResetScreen(app::ClientContext &context, const QString &, Schedule schedule,
                                         QWidget *parent)
    : QWidget(parent)
    , m_model(new PasswordResetModel(context, std::move(schedule), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new AuthPage(this);
    outer->addWidget(page);
    // card() yields a layout; its parent widget is where the stack must live before the layout
    // takes it.
    QWidget *cardWidget = page->card()->parentWidget();
    m_steps = new QStackedWidget(cardWidget);
    m_steps->setProperty("role", QStringLiteral("plain"));
    // Index 0 must be the request page and index 1 the reset page, because refresh selects pages
    // by these numbers.
    m_steps->addWidget(buildRequest(m_steps));
    m_steps->addWidget(buildReset(m_steps));
    page->card()->addWidget(m_steps);
    connect(m_model, &PasswordResetModel::changed, this, &PasswordResetScreen::refresh);
    // Runs once up front so labels, enabled states and the visible page are set before the model
    // first emits changed.
    refresh();
}

QWidget *PasswordResetScreen::buildRequest(QWidget *parent)
{
    auto *step = makePlain(parent);
    auto *column =
        stepColumn(step, QStringLiteral("Forgot password?"),
                   makeLabel(QStringLiteral("Enter your user ID — we'll email a code to the address linked to it."),
                             QStringLiteral("muted"), step));
    m_userId = makeInput(QStringLiteral("User ID"), QStringLiteral("Enter your user ID"), step);
    addField(column, QStringLiteral("User ID"), m_userId);
    m_send = makeButton(QStringLiteral("Send reset code"), QStringLiteral("primary"), step);
    m_send->setMinimumHeight(42);
    column->addWidget(m_send);
    auto *back = makeButton(QStringLiteral("← Back to sign in"), QStringLiteral("textLink"), step);
    auto *links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(back);
    links->addStretch();
    column->addLayout(links);
    column->addStretch();

    core::followText(m_userId, m_model, &PasswordResetModel::setUserId);
    // Enter in the ID field goes through submit, which sends a code while the step is RequestCode.
    connect(m_userId, &QLineEdit::returnPressed, m_model, &PasswordResetModel::submit);
    // The button calls sendCode directly, which behaves the same as submit on this page.
    connect(m_send, &QPushButton::clicked, m_model, &PasswordResetModel::sendCode);
    connect(back, &QPushButton::clicked, m_model, &PasswordResetModel::backToSignIn);
    return step;
}

QWidget *PasswordResetScreen::buildReset(QWidget *parent)
{
    auto *step = makePlain(parent);
    // Starts empty; refresh fills it with codeSentText so it shows the current trimmed ID.
    m_sentText = makeLabel({}, QStringLiteral("muted"), step);
    auto *column = stepColumn(step, QStringLiteral("Reset your password"), m_sentText);
    m_code = new CodeInput(QStringLiteral("Verification Code"), step);
    addField(column, QStringLiteral("Verification Code"), m_code);
    m_newPassword = new PasswordInput(QStringLiteral("New Password"), kPasswordRulesHint, step);
    addField(column, QStringLiteral("New Password"), m_newPassword);
    m_rules = new PasswordRulesList(step);
    column->addWidget(m_rules);
    m_confirm = new PasswordInput(QStringLiteral("Confirm Password"), QStringLiteral("Re-enter new password"), step);
    addField(column, QStringLiteral("Confirm Password"), m_confirm);

    auto *links = new QHBoxLayout;
    auto *change = makeButton(QStringLiteral("← Change user ID"), QStringLiteral("textLink"), step);
    links->addWidget(change);
    links->addStretch();
    m_resend = makeButton(QStringLiteral("Resend code"), QStringLiteral("textLink"), step);
    links->addWidget(m_resend);
    column->addLayout(links);
    m_reset = makeButton(QStringLiteral("Reset password"), QStringLiteral("primary"), step);
    m_reset->setMinimumHeight(42);
    column->addWidget(m_reset);
    column->addStretch();

    core::followText(m_code, m_model, &PasswordResetModel::setCode);
    core::followText(m_newPassword->edit(), m_model, &PasswordResetModel::setNewPassword);
    core::followText(m_confirm->edit(), m_model, &PasswordResetModel::setConfirmPassword);
    // The cast gives the initializer list one element type; it compiles because CodeInput converts
    // to QLineEdit.
    for (QLineEdit *field : {static_cast<QLineEdit *>(m_code), m_newPassword->edit(), m_confirm->edit()})
        connect(field, &QLineEdit::returnPressed, m_model, &PasswordResetModel::submit);
    connect(change, &QPushButton::clicked, m_model, &PasswordResetModel::changeUserId);
    connect(m_resend, &QPushButton::clicked, m_model, &PasswordResetModel::resendCode);
    connect(m_reset, &QPushButton::clicked, m_model, &PasswordResetModel::resetPassword);
    return step;
}

void PasswordResetScreen::refresh()
{
    // The step alone decides the page; SetPassword shows index 1 and RequestCode shows index 0.
    const bool second = m_model->step() == PasswordResetModel::Step::SetPassword;
    QWidget *wanted = m_steps->widget(second ? 1 : 0);
    // Focus moves only when the page actually changes, so refreshes caused by typing or countdown
    // ticks do not steal focus.
    if (m_steps->currentWidget() != wanted) {
        m_steps->setCurrentWidget(wanted);
        (second ? static_cast<QWidget *>(m_code) : m_userId)->setFocus();
    }
    setButtonText(m_send, m_model->sendLabel());
    m_send->setEnabled(!m_model->busy());
    m_sentText->setText(m_model->codeSentText());
    // Writes back only when the model's normalized code differs from the field, so equal text does
    // not reset the cursor and undo history that QLineEdit::setText would clear.
    if (m_code->text() != m_model->code())
        m_code->setText(m_model->code());
    // Re-evaluated on every change, so the rules list tracks the new password as it is typed.
    m_rules->showFor(m_model->newPassword());
    setButtonText(m_resend, m_model->resendLabel());
    // Stays disabled during the 30-second countdown and while any request is pending.
    m_resend->setEnabled(m_model->canResend());
    setButtonText(m_reset, m_model->resetLabel());
    // Both primary buttons disable while busy, matching the busy guard in the model's actions.
    m_reset->setEnabled(!m_model->busy());
}

} // namespace tamarel::identity
