/*
 * Builds the account form page around an AccountFormModel. One section holds type, code, name,
 * sub-type, description and status, and a side card lists each type's suggested code range. Every
 * input writes into the model through setValue. The model's changed signal redraws the errors, the
 * sub-type list, the code lock and the saving state, while filled copies service values back into
 * the inputs. The page's guard is reset whenever the model reports filled or saved. The load is
 * deferred to the event loop so it runs after the page is built.
 */
#include "finance/accounts/AccountFormScreen.h"

#include "app/routes/RoutePattern.h"
#include "core/controls/CustomSelect.h"
#include "core/guard/FormGuard.h"
#include "finance/accounts/AccountFormModel.h"
#include "finance/accounts/AccountTypes.h"
#include "kit/form/FormPage.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::finance {

using kit::makeLabel;

// The route's id parameter decides the mode: absent or empty means a new account.
AccountFormScreen::AccountFormScreen(app::ClientContext &context, const app::RouteMatch &match)
    : m_model(new AccountFormModel(context, match.params.value(QStringLiteral("id")), {}, this))
{
    m_page = new kit::FormPage(m_model->title(), m_model->saveText(), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    kit::Card *section = m_page->addSection(QStringLiteral("Account"));
    m_type = new core::CustomSelect(section);
    QList<core::SelectOption> types;
    // Each type's key serves as both the option value and its label.
    for (const AccountType &type : accountTypes())
        types.append({type.key, type.key});
    m_type->setOptions(types);
    m_page->addField(section, QStringLiteral("accountType"), QStringLiteral("Account Type"), m_type);
    m_code = kit::makeInput(QStringLiteral("Account Code *"), QStringLiteral("e.g. 1000"), section);
    m_page->addField(section, QStringLiteral("accountCode"), QStringLiteral("Account Code *"), m_code);
    // The warning stays hidden until refresh finds the code locked.
    m_codeLocked = makeLabel(QStringLiteral("System account — code locked (used by automatic postings)."),
                             QStringLiteral("warningText"), section);
    m_codeLocked->setWordWrap(true);
    m_codeLocked->hide();
    section->body()->addWidget(m_codeLocked);
    m_name = kit::makeInput(QStringLiteral("Account Name *"), QStringLiteral("e.g. Cash in Hand"), section);
    m_page->addField(section, QStringLiteral("accountName"), QStringLiteral("Account Name *"), m_name);
    m_subType = new core::CustomSelect(section);
    m_page->addField(section, QStringLiteral("subType"), QStringLiteral("Sub-type"), m_subType);
    m_description = kit::makeInput(QStringLiteral("Description"), QStringLiteral("Optional description…"), section);
    m_page->addField(section, QStringLiteral("description"), QStringLiteral("Description"), m_description);
    m_status = new core::CustomSelect(section);
    m_status->setOptions(core::textOptions({QStringLiteral("active"), QStringLiteral("inactive")}));
    m_page->addField(section, QStringLiteral("status"), QStringLiteral("Status"), m_status);

    auto *guide = new kit::Card(QStringLiteral("Suggested code ranges"), {}, m_page);
    for (const AccountType &type : accountTypes()) {
        // Each guide line is the type's code range, two spaces, then its plural name.
        auto *line = makeLabel(type.codeRange + QStringLiteral("  ") + type.plural, QStringLiteral("muted"), guide);
        guide->body()->addWidget(line);
    }
    m_page->side()->addWidget(guide);
    m_page->side()->addStretch();

    // The model is the connection context, so these forwards stop if the model is destroyed.
    connect(m_type, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setValue(QStringLiteral("accountType"), value); });
    connect(m_subType, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setValue(QStringLiteral("subType"), value); });
    connect(m_status, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setValue(QStringLiteral("status"), value); });
    const QList<std::pair<QLineEdit *, QString>> texts{{m_code, QStringLiteral("accountCode")},
                                                       {m_name, QStringLiteral("accountName")},
                                                       {m_description, QStringLiteral("description")}};
    // Before C++20 a structured binding cannot be captured directly, so the field name is copied
    // in by an init-capture.
    for (const auto &[edit, field] : texts)
        connect(edit, &QLineEdit::textChanged, m_model,
                [this, field = field](const QString &text) { m_model->setValue(field, text); });
    // Enter in any of the three text inputs saves, just like the page's save button.
    for (QLineEdit *edit : {m_code, m_name, m_description})
        connect(edit, &QLineEdit::returnPressed, m_model, &AccountFormModel::save);
    connect(m_page, &kit::FormPage::saveRequested, m_model, &AccountFormModel::save);
    connect(m_page, &kit::FormPage::leaveRequested, m_model, &AccountFormModel::leave);
    // After values arrive from the service, the inputs are refilled first and the guard reset
    // next.
    connect(m_model, &AccountFormModel::filled, this, [this] {
        fill();
        m_page->guard().reset();
    });
    connect(m_model, &AccountFormModel::saved, this, [this] { m_page->guard().reset(); });
    connect(m_model, &AccountFormModel::changed, this, &AccountFormScreen::refresh);
    // The first fill and refresh show the defaults, such as status "active", before any load.
    fill();
    refresh();
    // A zero-delay timer starts the load once control returns to the event loop; in new-account
    // mode load returns at once.
    QTimer::singleShot(0, m_model, &AccountFormModel::load);
}

// The sub-type is left out here, because refresh sets it once that type's options are in place.
void AccountFormScreen::fill()
{
    m_code->setText(m_model->value(QStringLiteral("accountCode")));
    m_name->setText(m_model->value(QStringLiteral("accountName")));
    m_description->setText(m_model->value(QStringLiteral("description")));
    m_type->setValue(m_model->value(QStringLiteral("accountType")));
    m_status->setValue(m_model->value(QStringLiteral("status")));
}

void AccountFormScreen::refresh()
{
    const QString type = m_model->value(QStringLiteral("accountType"));
    QList<core::SelectOption> subTypes;
    // An empty or unknown type finds no entry and leaves the sub-type list empty.
    if (const AccountType *known = accountType(type)) {
        for (const SubType &subType : known->subTypes)
            subTypes.append({subType.value, subType.label});
    }
    m_subType->setOptions(subTypes);
    // With no type chosen, the sub-type stays disabled and its placeholder asks for a type first.
    m_subType->setEnabled(!type.isEmpty());
    m_subType->setPlaceholder(type.isEmpty() ? QStringLiteral("Select account type first")
                                             : QStringLiteral("Select sub-type…"));
    // The model's sub-type is applied after the options for the current type are set.
    m_subType->setValue(m_model->value(QStringLiteral("subType")));
    // System accounts show the code read-only and display the locked-code warning.
    m_code->setReadOnly(m_model->codeLocked());
    m_codeLocked->setVisible(m_model->codeLocked());
    // Each field receives its message or an empty string, so fixed fields lose their old error.
    for (const QString &field : AccountFormModel::fields())
        m_page->setFieldError(field, m_model->error(field));
    m_page->setSaving(m_model->saving());
}

} // namespace tamarel::finance
