/*
 * Builds the create-organization page as a Back bar above an AuthPage card holding a heading, an
 * optional welcome line, the name and description fields and a submit button. The screen owns a
 * CreateOrganizationModel. Field edits and clicks go to that model, and the model's changed() runs
 * refresh(), which sets the button's label and enabled state from model state.
 */
#include "identity/organizations/CreateOrganizationScreen.h"
#include "app/routes/RoutePattern.h"
#include "core/controls/FollowText.h"

#include "identity/organizations/CreateOrganizationModel.h"
#include "identity/widgets/AuthPage.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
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

CreateOrganizationScreen::CreateOrganizationScreen(app::ClientContext &context, const app::RouteMatch &match)
    : CreateOrganizationScreen(context, match.location)
{
}

// The location argument is ignored, so the form always starts empty.
CreateOrganizationScreen::CreateOrganizationScreen(app::ClientContext &context, const QString &, QWidget *parent)
    : QWidget(parent)
    , m_model(new CreateOrganizationModel(context, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 16, 20, 0);
    auto *back = makeButton(QStringLiteral("Back"), QStringLiteral("ghost"), this);
    bar->addWidget(back);
    bar->addStretch();
    outer->addLayout(bar);
    auto *page = new AuthPage(this, 480);
    outer->addWidget(page, 1);
    QVBoxLayout *card = page->card();
    // Widgets placed in the card take the card layout's parent widget as their parent, so they
    // belong to the AuthPage card and not directly to this screen.
    QWidget *parentWidget = card->parentWidget();

    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(
        makeLabel(QStringLiteral("Create your organization"), QStringLiteral("authTitle"), parentWidget));
    const QString welcome = m_model->welcomeText();
    // The welcome text ends in a space, so it is trimmed for display; the line is left out
    // entirely when no user id is known.
    if (!welcome.isEmpty()) {
        auto *line = makeLabel(welcome.trimmed(), QStringLiteral("muted"), parentWidget);
        line->setWordWrap(true);
        heading->addWidget(line);
    }
    card->addLayout(heading);
    card->addSpacing(4);

    m_name = makeInput(QStringLiteral("Organization Name *"), {}, parentWidget);
    addField(card, QStringLiteral("Organization Name *"), m_name);
    m_description = makeInput(QStringLiteral("Description (optional)"),
                              QStringLiteral("What does your organization do?"), parentWidget);
    addField(card, QStringLiteral("Description (optional)"), m_description);
    m_create = makeButton(QStringLiteral("Create Organization"), QStringLiteral("primary"), parentWidget);
    m_create->setMinimumHeight(42);
    card->addWidget(m_create);

    connect(back, &QPushButton::clicked, m_model, &CreateOrganizationModel::back);
    core::followText(m_name, m_model, &CreateOrganizationModel::setName);
    core::followText(m_description, m_model, &CreateOrganizationModel::setDescription);
    // Return in either field submits just like the button; the model's busy check stops repeats
    // while a request runs.
    for (QLineEdit *field : {m_name, m_description})
        connect(field, &QLineEdit::returnPressed, m_model, &CreateOrganizationModel::create);
    connect(m_create, &QPushButton::clicked, m_model, &CreateOrganizationModel::create);
    connect(m_model, &CreateOrganizationModel::changed, this, &CreateOrganizationScreen::refresh);
    // Called once directly so the button shows the model's label and enabled state before any
    // changed() arrives.
    refresh();
}

void CreateOrganizationScreen::refresh()
{
    // While busy, the label reads "Creating..." and the button is disabled; both revert only after
    // a failed request.
    setButtonText(m_create, m_model->submitLabel());
    m_create->setEnabled(!m_model->busy());
}

} // namespace tamarel::identity
