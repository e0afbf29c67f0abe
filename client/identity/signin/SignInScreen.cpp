/*
 * Lays out the sign-in page: the BrandPanel on the left, and on the right a scrollable side with a
 * form at most 380 pixels wide, centred in both directions. The form holds a QStackedWidget whose
 * index 0 is the credentials step; the code step is added as index 1 the first time the model
 * reaches Step::Code. The widgets pass edits and clicks to SignInModel. refresh runs on every
 * changed signal and copies the model's state back into the widgets, guarding each write so that
 * writing back neither loops nor moves the cursor. resizeEvent swaps the panel for a compact row
 * with the mark once the screen gets narrow.
 */
#include "identity/signin/SignInScreen.h"
#include "app/routes/RoutePattern.h"
#include "core/controls/FollowText.h"

#include "identity/signin/BrandPanel.h"
#include "identity/signin/SignInModel.h"
#include "identity/widgets/AuthPage.h"
#include "identity/widgets/CodeInput.h"
#include "identity/widgets/PasswordInput.h"
#include "identity/widgets/PromptLink.h"
#include "kit/widgets/Controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::addField;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;
using kit::makePlain;
using kit::setButtonText;

// Passes an empty schedule, so the model falls back to its own timer.
SignInScreen::SignInScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent)
    : SignInScreen(context, match.location, {}, parent)
{
}

namespace {

// Compared with a strict greater-than against this widget's width, so a width of exactly 900 gets
// the compact layout.
constexpr int kPanelBreakpoint = 900;

QVBoxLayout *stepColumn(QWidget *step)
{
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return column;
}

} // namespace

SignInScreen::SignInScreen(app::ClientContext &context, const QString &location, Schedule schedule, QWidget *parent)
    : QWidget(parent)
    , m_model(new SignInModel(context, location, std::move(schedule), this))
{
    setProperty("role", QStringLiteral("authPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_brand = new BrandPanel(this);
    // With both parts shown, the stretch factors 11 and 9 split a 1000-pixel width roughly into
    // 550 for the panel and 450 for the form side, within the widgets' size hints.
    row->addWidget(m_brand, 11);

    auto *scroll = new QScrollArea(this);
    // The side widget fills the viewport, so the stretches above and below the form centre it
    // vertically until the window is shorter than the form.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The form scrolls in a short window, but the area itself is no stop for Tab.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *side = new QWidget(scroll);
    side->setProperty("role", QStringLiteral("authPage"));
    scroll->setWidget(side);
    row->addWidget(scroll, 9);

    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(32, 40, 32, 40);
    sideColumn->addStretch(1);
    auto *form = makePlain(side);
    form->setMaximumWidth(380);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(24);

    // Hidden while the wide panel shows; resizeEvent switches between the two.
    m_compactBrand = makePlain(form);
    auto *brandRow = new QHBoxLayout(m_compactBrand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(10);
    auto *mark = new QLabel(m_compactBrand);
    mark->setPixmap(productMark(36));
    brandRow->addWidget(mark);
    brandRow->addWidget(makeLabel(QStringLiteral("Tamarel"), QStringLiteral("brandName"), m_compactBrand));
    brandRow->addStretch();
    formColumn->addWidget(m_compactBrand);

    m_steps = new QStackedWidget(form);
    m_steps->setProperty("role", QStringLiteral("plain"));
    // The code step is built when a sign-in first asks for a code: most sign-ins never do.
    m_steps->addWidget(buildCredentials());
    formColumn->addWidget(m_steps);

    auto *centre = new QHBoxLayout;
    centre->addStretch();
    // The stretches on either side have factor 0, so the form takes the spare width up to its
    // 380-pixel maximum and the stretches share what is left, centring it.
    centre->addWidget(form, 100);
    centre->addStretch();
    sideColumn->addLayout(centre);
    sideColumn->addStretch(1);

    connect(m_model, &SignInModel::changed, this, &SignInScreen::refresh);
    // Runs once at the end so the widgets start from the model's state; every field refresh
    // touches exists by now.
    refresh();
}

QWidget *SignInScreen::buildCredentials()
{
    auto *step = makePlain(m_steps);
    auto *column = stepColumn(step);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(makeLabel(QStringLiteral("Welcome back"), QStringLiteral("authTitle"), step));
    heading->addWidget(makeLabel(QStringLiteral("Sign in to your Tamarel account."), QStringLiteral("muted"), step));
    column->addLayout(heading);
    column->addSpacing(4);

    m_userId = makeInput(QStringLiteral("User ID or Email"), QStringLiteral("Enter your user ID or email"), step);
    // Shows the remembered id, if the model loaded one.
    m_userId->setText(m_model->userId());
    addField(column, QStringLiteral("User ID or Email"), m_userId);
    m_password = new PasswordInput(QStringLiteral("Password"), QStringLiteral("Enter your password"), step);
    addField(column, QStringLiteral("Password"), m_password);

    auto *options = new QHBoxLayout;
    m_keep = new QCheckBox(QStringLiteral("Keep me logged in"), step);
    m_keep->setAccessibleName(m_keep->text());
    options->addWidget(m_keep);
    options->addStretch();
    auto *forgot = makeButton(QStringLiteral("Forgot password?"), QStringLiteral("textLink"), step);
    options->addWidget(forgot);
    column->addLayout(options);

    m_signIn = makeButton(QStringLiteral("Sign In"), QStringLiteral("primary"), step);
    m_signIn->setMinimumHeight(42);
    column->addWidget(m_signIn);
    column->addSpacing(4);
    auto *create = addPromptLink(column, QStringLiteral("Don't have an account?"), QStringLiteral("Create one"));

    // Hands each field's text to the matching model setter.
    core::followText(m_userId, m_model, &SignInModel::setUserId);
    core::followText(m_password->edit(), m_model, &SignInModel::setPassword);
    connect(m_keep, &QCheckBox::toggled, m_model, &SignInModel::setKeepLoggedIn);
    // Enter in either field runs submit, which acts for the current step. The button calls signIn
    // directly.
    connect(m_userId, &QLineEdit::returnPressed, m_model, &SignInModel::submit);
    connect(m_password->edit(), &QLineEdit::returnPressed, m_model, &SignInModel::submit);
    connect(m_signIn, &QPushButton::clicked, m_model, &SignInModel::signIn);
    connect(forgot, &QPushButton::clicked, m_model, &SignInModel::forgotPassword);
    connect(create, &QPushButton::clicked, m_model, &SignInModel::createAccount);
    return step;
}

QWidget *SignInScreen::buildCode()
{
    auto *step = makePlain(m_steps);
    auto *column = stepColumn(step);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(makeLabel(QStringLiteral("Check your email"), QStringLiteral("authTitle"), step));
    m_codeSent = makeLabel({}, QStringLiteral("muted"), step);
    m_codeSent->setWordWrap(true);
    heading->addWidget(m_codeSent);
    column->addLayout(heading);
    column->addSpacing(4);

    m_code = new CodeInput(QStringLiteral("Verification Code"), step);
    addField(column, QStringLiteral("Verification Code"), m_code);
    m_verify = makeButton(QStringLiteral("Verify & Sign In"), QStringLiteral("primary"), step);
    m_verify->setMinimumHeight(42);
    column->addWidget(m_verify);

    auto *links = new QHBoxLayout;
    auto *back = makeButton(QStringLiteral("← Back to login"), QStringLiteral("textLink"), step);
    links->addWidget(back);
    links->addStretch();
    m_resend = makeButton(QStringLiteral("Resend code"), QStringLiteral("textLink"), step);
    links->addWidget(m_resend);
    column->addLayout(links);
    column->addStretch();

    // The model drops letters and anything past six digits, and refresh writes the result back.
    core::followText(m_code, m_model, &SignInModel::setCode);
    connect(m_code, &QLineEdit::returnPressed, m_model, &SignInModel::submit);
    connect(m_verify, &QPushButton::clicked, m_model, &SignInModel::verify);
    connect(back, &QPushButton::clicked, m_model, &SignInModel::backToLogin);
    connect(m_resend, &QPushButton::clicked, m_model, &SignInModel::resendCode);
    return step;
}

void SignInScreen::refresh()
{
    const bool code = m_model->step() == SignInModel::Step::Code;
    // m_code stays null until the code step exists, which also marks whether index 1 exists.
    if (code && m_code == nullptr)
        m_steps->addWidget(buildCode());
    QWidget *wanted = m_steps->widget(code ? 1 : 0);
    if (m_steps->currentWidget() != wanted) {
        m_steps->setCurrentWidget(wanted);
        (code ? static_cast<QWidget *>(m_code) : m_password->edit())->setFocus();
    }
    // The compare avoids setText on every refresh, which would move the cursor to the end and
    // report the text again to the model.
    if (m_userId->text() != m_model->userId())
        m_userId->setText(m_model->userId());
    // After finish clears the model's password, this empties the field.
    m_password->setText(m_model->password());
    // setChecked emits toggled, which calls setKeepLoggedIn, which emits changed and runs refresh
    // again; the check stops that loop.
    if (m_keep->isChecked() != m_model->keepLoggedIn())
        m_keep->setChecked(m_model->keepLoggedIn());
    setButtonText(m_signIn, m_model->submitLabel());
    m_signIn->setEnabled(!m_model->busy());

    // The code step's controls do not exist until a code is first asked for.
    if (m_code == nullptr)
        return;
    m_codeSent->setText(m_model->codeSentText());
    // Typing a letter leaves the model's digits unchanged, so the field is rewritten without the
    // letter.
    if (m_code->text() != m_model->code())
        m_code->setText(m_model->code());
    setButtonText(m_verify, m_model->submitLabel());
    m_verify->setEnabled(!m_model->busy());
    setButtonText(m_resend, m_model->resendLabel());
    // Disabled while the countdown runs or a request is outstanding.
    m_resend->setEnabled(m_model->canResend());
}

void SignInScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Uses the new width from the event, so the layout switch applies on this resize.
    const bool wide = event->size().width() > kPanelBreakpoint;
    m_brand->setVisible(wide);
    m_compactBrand->setVisible(!wide);
}

void SignInScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    (m_model->userId().isEmpty() ? m_userId : m_password->edit())->setFocus();
}

} // namespace tamarel::identity
