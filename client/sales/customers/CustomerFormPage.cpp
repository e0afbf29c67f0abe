/*
 * Builds the customer form page around a CustomerFormModel and keeps the two in step. Construction
 * lays out the main sections, the detail tabs and the side preview card. Each input is wired so
 * that an edit writes to the model through setText or a list method. The model's changed signal
 * drives refresh(), which toggles sections, clears settled errors, updates the preview and
 * rebuilds the contact, tag and document lists only when they no longer match. filled and cleared
 * drive fillInputs(), which pushes model values into every input and resets the form guard;
 * refused routes the first problem to its field.
 */
#include "sales/customers/CustomerFormPage.h"

#include "app/ClientContext.h"
#include "common/money/Currencies.h"
#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/FollowText.h"
#include "core/controls/PhoneField.h"
#include "core/guard/FormGuard.h"
#include "kit/form/FormPage.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"
#include "sales/customers/CustomerFormModel.h"
#include "sales/customers/CustomerRecord.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace tamarel::sales {

using kit::addField;
using kit::Card;
using kit::makeButton;
using kit::makeLabel;

namespace {

// Turns the model's (value, label) pairs into select options, keeping their order.
QList<core::SelectOption> optionsOf(const QList<std::pair<QString, QString>> &pairs)
{
    QList<core::SelectOption> out;
    for (const auto &[value, label] : pairs)
        out.append({value, label});
    return out;
}

// Each detail tab gets a plain page with a padded column, handed back through `column` for the
// builder to fill.
QWidget *tabPage(QWidget *parent, QVBoxLayout **column)
{
    auto *page = kit::makePlain(parent);
    *column = new QVBoxLayout(page);
    (*column)->setContentsMargins(4, 16, 4, 8);
    (*column)->setSpacing(12);
    return page;
}

// A checkable button showing the title over the description. Only the title becomes its accessible
// name, and refresh() decides which card is checked.
QPushButton *typeCard(const QString &title, const QString &text, QWidget *parent)
{
    auto *card = makeButton(title + u'\n' + text, QStringLiteral("typeCard"), parent);
    card->setAccessibleName(title);
    card->setCheckable(true);
    card->setMinimumHeight(64);
    return card;
}

} // namespace

CustomerFormPage::CustomerFormPage(app::ClientContext &context, const QString &customerId, QWidget *parent)
    : QWidget(parent)
    , m_model(new CustomerFormModel(context, customerId, identity::timerSchedule(this), this))
{
    m_page = new kit::FormPage(m_model->title(), QStringLiteral("Save Customer"), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
    // Both builders must run before the connections and fillInputs below, which use the widgets
    // they create.
    buildMain();
    buildSide();

    // Clicking a card only writes the type; the checked state and the shown sections follow from
    // the model in refresh().
    connect(m_business, &QPushButton::clicked, m_model,
            [this] { m_model->setText(QStringLiteral("customerType"), QStringLiteral("business")); });
    connect(m_individual, &QPushButton::clicked, m_model,
            [this] { m_model->setText(QStringLiteral("customerType"), QStringLiteral("individual")); });
    connect(m_salutation, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setText(QStringLiteral("salutation"), value); });
    connect(m_page, &kit::FormPage::saveRequested, m_model, &CustomerFormModel::save);
    connect(m_page, &kit::FormPage::leaveRequested, m_model, &CustomerFormModel::leave);
    connect(m_model, &CustomerFormModel::refused, this, &CustomerFormPage::showProblem);
    connect(m_model, &CustomerFormModel::cleared, this, &CustomerFormPage::fillInputs);
    connect(m_model, &CustomerFormModel::filled, this, &CustomerFormPage::fillInputs);
    // Changes while the record is loading are ignored. The load's own changed arrives after
    // loading clears, and refreshes the page then.
    connect(m_model, &CustomerFormModel::changed, this, [this] {
        if (!m_model->loading())
            refresh();
    });
    // Shows the new-customer defaults at once. For an edit, filled refills the inputs when the
    // record arrives.
    fillInputs();
    // open() runs on the next event-loop turn, after construction has returned.
    QTimer::singleShot(0, m_model, &CustomerFormModel::open);
}

CustomerFormPage::~CustomerFormPage()
{
    // The model goes with the page's children; nothing it says while going
    // may rebuild parts of a page that is being taken apart.
    m_model->disconnect(this);
}

void CustomerFormPage::buildMain()
{
    auto *type = m_page->addSection(QStringLiteral("Customer Type"));
    auto *typeRow = new QHBoxLayout;
    m_business = typeCard(QStringLiteral("Business"), QStringLiteral("Company or organization"), type);
    m_individual = typeCard(QStringLiteral("Individual"), QStringLiteral("Personal customer"), type);
    typeRow->addWidget(m_business);
    typeRow->addWidget(m_individual);
    type->body()->addLayout(typeRow);

    auto *primary = m_page->addSection(QStringLiteral("Primary Contact"));
    m_individualFields = kit::makePlain(primary);
    auto *individual = new QGridLayout(m_individualFields);
    individual->setContentsMargins(0, 0, 0, 0);
    individual->setHorizontalSpacing(12);
    // m_salutation is created inside the array so it takes the first column; the array only pairs
    // labels with widgets for the loop.
    const std::pair<QString, QWidget *> people[]{
        {QStringLiteral("Salutation"), m_salutation = new core::CustomSelect(m_individualFields)},
        {QStringLiteral("First Name"), textInput(QStringLiteral("firstName"), QStringLiteral("First Name"),
                                                 QStringLiteral("First name"), m_individualFields)},
        {QStringLiteral("Last Name"), textInput(QStringLiteral("lastName"), QStringLiteral("Last Name"),
                                                QStringLiteral("Last name"), m_individualFields)}};
    m_salutation->setAccessibleName(QStringLiteral("Salutation"));
    for (int i = 0; i < 3; ++i) {
        auto *cell = new QVBoxLayout;
        addField(cell, people[i].first, people[i].second);
        individual->addLayout(cell, 0, i);
    }
    primary->body()->addWidget(m_individualFields);
    // The individual and business panels share this section, and refresh() shows exactly one of
    // them.
    m_businessFields = kit::makePlain(primary);
    auto *business = new QVBoxLayout(m_businessFields);
    business->setContentsMargins(0, 0, 0, 0);
    addField(business, QStringLiteral("Company Name"),
             textInput(QStringLiteral("companyName"), QStringLiteral("Company Name"),
                       QStringLiteral("Gulf Star Trading LLC"), m_businessFields));
    primary->body()->addWidget(m_businessFields);
    m_page->addField(primary, QStringLiteral("customerDisplayName"), QStringLiteral("Customer Display Name *"),
                     textInput(QStringLiteral("customerDisplayName"), QStringLiteral("Customer Display Name *"),
                               QStringLiteral("Name shown on documents"), primary));
    m_page->addField(primary, QStringLiteral("trnNumber"), QStringLiteral("TRN Number"),
                     textInput(QStringLiteral("trnNumber"), QStringLiteral("TRN Number"),
                               QStringLiteral("100 XXXX XXXX XXXX"), primary),
                     QStringLiteral("15 digits; required for a business, none for an individual."));

    auto *contact = m_page->addSection(QStringLiteral("Contact Information"));
    m_page->addField(contact, QStringLiteral("customerEmail"), QStringLiteral("Email Address"),
                     textInput(QStringLiteral("customerEmail"), QStringLiteral("Email Address"),
                               QStringLiteral("accounts@company.ae"), contact));
    auto *contactGrid = new QGridLayout;
    contactGrid->setHorizontalSpacing(12);
    const std::pair<QString, QString> phones[]{{QStringLiteral("customerPhone"), QStringLiteral("Customer Phone")},
                                               {QStringLiteral("mobile"), QStringLiteral("Mobile")},
                                               {QStringLiteral("workPhone"), QStringLiteral("Work Phone")}};
    // Phone fields go into m_phones rather than m_inputs, so fillInputs sets them with setValue
    // and showProblem never focuses them. With two columns, i / 2 and i % 2 put customer phone and
    // mobile on the first row and work phone alone on the second.
    for (int i = 0; i < 3; ++i) {
        auto *phone = new core::PhoneField(contact);
        phone->numberEdit()->setAccessibleName(phones[i].second);
        m_phones.insert(phones[i].first, phone);
        auto *cell = new QVBoxLayout;
        addField(cell, phones[i].second, phone);
        contactGrid->addLayout(cell, i / 2, i % 2);
        connect(phone, &core::PhoneField::changed, m_model,
                [this, key = phones[i].first](const QString &value) { m_model->setText(key, value); });
    }
    contact->body()->addLayout(contactGrid);

    // Required of every business, so shown where the business is described.
    m_licence = m_page->addSection(QStringLiteral("Trade License"));
    m_page->addField(m_licence, QStringLiteral("tradeLicenseNumber"), QStringLiteral("Trade License Number *"),
                     textInput(QStringLiteral("tradeLicenseNumber"), QStringLiteral("Trade License Number *"),
                               QStringLiteral("TL-XXXXXXXX"), m_licence));
    // Date pickers are not in m_inputs either; each reports its value through changed.
    m_registration = new core::AppDatePicker(m_licence);
    m_registration->setAccessibleName(QStringLiteral("Registration Date *"));
    m_page->addField(m_licence, QStringLiteral("registrationDate"), QStringLiteral("Registration Date *"),
                     m_registration);
    m_expiry = new core::AppDatePicker(m_licence);
    m_expiry->setAccessibleName(QStringLiteral("License Expiry Date *"));
    m_page->addField(m_licence, QStringLiteral("licenseExpiryDate"), QStringLiteral("License Expiry Date *"), m_expiry);
    connect(m_registration, &core::AppDatePicker::changed, m_model,
            [this](const QString &value) { m_model->setText(QStringLiteral("registrationDate"), value); });
    connect(m_expiry, &core::AppDatePicker::changed, m_model,
            [this](const QString &value) { m_model->setText(QStringLiteral("licenseExpiryDate"), value); });

    auto *details = m_page->addSection(QStringLiteral("Details"));
    // Tabs are addressed by index elsewhere. showProblem opens tab 2 for contact errors, and
    // refresh() retitles tabs 3 and 4 with the document and tag counts, so this order must hold.
    m_tabs = new QTabWidget(details);
    m_tabs->tabBar()->setProperty("role", QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(buildFinance(), QStringLiteral("Finance"));
    m_tabs->addTab(buildAddress(), QStringLiteral("Address"));
    m_tabs->addTab(buildContacts(), QStringLiteral("Contacts"));
    m_tabs->addTab(buildDocuments(), QStringLiteral("Documents"));
    m_tabs->addTab(buildTags(), QStringLiteral("Tags"));
    m_tabs->addTab(buildRemarks(), QStringLiteral("Remarks"));
    details->body()->addWidget(m_tabs);
}

void CustomerFormPage::buildSide()
{
    // The preview's labels, completion figure and checklist start empty and are filled by
    // refresh().
    auto *preview = new Card(QStringLiteral("Preview"), {}, m_page);
    auto *who = new QHBoxLayout;
    who->setSpacing(12);
    m_previewAvatar = kit::makeAvatar({}, 44, preview);
    who->addWidget(m_previewAvatar);
    auto *whoText = new QVBoxLayout;
    m_previewName = makeLabel({}, QStringLiteral("factValue"), preview);
    m_previewCompany = makeLabel({}, QStringLiteral("muted"), preview);
    whoText->addWidget(m_previewName);
    whoText->addWidget(m_previewCompany);
    who->addLayout(whoText, 1);
    preview->body()->addLayout(who);
    auto *completionLine = new QHBoxLayout;
    completionLine->addWidget(makeLabel(QStringLiteral("Profile completion"), QStringLiteral("muted"), preview));
    completionLine->addStretch();
    m_completion = makeLabel({}, QStringLiteral("factValue"), preview);
    completionLine->addWidget(m_completion);
    preview->body()->addLayout(completionLine);
    // Emptied and refilled from the model's checklist on every refresh.
    m_checklist = new QVBoxLayout;
    m_checklist->setSpacing(6);
    preview->body()->addLayout(m_checklist);
    m_page->side()->addWidget(preview);
    m_page->side()->addStretch();
}

void CustomerFormPage::showProblem(const FormProblem &problem)
{
    m_page->setFieldError(problem.field, problem.message);
    // Contact errors have no input of their own, so the Contacts tab is brought forward instead.
    if (problem.field == QStringLiteral("contactPersons"))
        m_tabs->setCurrentIndex(2);
    // Only keys registered through textInput can take focus; selects, phones and date pickers get
    // the error mark alone.
    if (QLineEdit *input = m_inputs.value(problem.field))
        input->setFocus();
}

QLineEdit *CustomerFormPage::textInput(const QString &key, const QString &label, const QString &placeholder,
                                       QWidget *parent)
{
    auto *input = kit::makeInput(label, placeholder, parent);
    // Registering the input lets fillInputs refill it and showProblem focus it; followText sends
    // each edit to the model under `key`.
    m_inputs.insert(key, input);
    core::followText(input, m_model, [this, key](const QString &text) { m_model->setText(key, text); });
    return input;
}

QWidget *CustomerFormPage::buildFinance()
{
    QVBoxLayout *column;
    QWidget *page = tabPage(m_tabs, &column);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    auto *limit = new QVBoxLayout;
    addField(limit, QStringLiteral("Credit Limit"),
             textInput(QStringLiteral("credit_limit"), QStringLiteral("Credit Limit"), QStringLiteral("0 = no limit"),
                       page));
    grid->addLayout(limit, 0, 0);
    auto *days = new QVBoxLayout;
    // The widget addField returns is kept as m_daysNote, which refresh() shows only while the days
    // input is disabled.
    m_daysNote =
        addField(days, QStringLiteral("No. of Days"),
                 textInput(QStringLiteral("no_of_days"), QStringLiteral("No. of Days"), QStringLiteral("30"), page),
                 QStringLiteral("(only for Custom terms)"));
    grid->addLayout(days, 0, 1);
    m_terms = new core::CustomSelect(page);
    // Stored values are the short terms such as "Net 30"; the full label is only displayed.
    m_terms->setOptions(optionsOf(CustomerFormModel::paymentTermOptions()));
    auto *terms = new QVBoxLayout;
    addField(terms, QStringLiteral("Payment Terms"), m_terms);
    grid->addLayout(terms, 1, 0);
    m_currency = new core::CustomSelect(page);
    QList<core::SelectOption> currencies;
    // Each currency is stored by its code and shown as its name followed by the code.
    for (const money::Currency &currency : money::isoCurrencies())
        currencies.append({currency.code, currency.name + QStringLiteral(" (") + currency.code + u')'});
    m_currency->setOptions(currencies);
    auto *currency = new QVBoxLayout;
    addField(currency, QStringLiteral("Currency"), m_currency);
    grid->addLayout(currency, 1, 1);
    m_action = new core::CustomSelect(page);
    m_action->setOptions(optionsOf(CustomerFormModel::creditLimitActions()));
    auto *action = new QVBoxLayout;
    addField(action, QStringLiteral("Credit Limit Action"), m_action);
    grid->addLayout(action, 2, 0, 1, 2);
    column->addLayout(grid);
    column->addStretch();
    connect(m_terms, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setText(QStringLiteral("paymentTerms"), value); });
    connect(m_currency, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setText(QStringLiteral("currency"), value); });
    connect(m_action, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setText(QStringLiteral("credit_limit_action"), value); });
    return page;
}

QWidget *CustomerFormPage::buildAddress()
{
    QVBoxLayout *column;
    QWidget *page = tabPage(m_tabs, &column);
    addField(column, QStringLiteral("Street Address"),
             textInput(QStringLiteral("streetAddress"), QStringLiteral("Street Address"),
                       QStringLiteral("Office 1204, Al Moosa Tower"), page));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    const std::pair<QString, QString> parts[]{{QStringLiteral("city"), QStringLiteral("City")},
                                              {QStringLiteral("postalCode"), QStringLiteral("Postal Code")},
                                              {QStringLiteral("country"), QStringLiteral("Country")}};
    for (int i = 0; i < 3; ++i) {
        auto *cell = new QVBoxLayout;
        addField(cell, parts[i].second, textInput(parts[i].first, parts[i].second, parts[i].second, page));
        grid->addLayout(cell, 0, i);
    }
    column->addLayout(grid);
    column->addStretch();
    return page;
}

QWidget *CustomerFormPage::buildContacts()
{
    QVBoxLayout *column;
    QWidget *page = tabPage(m_tabs, &column);
    m_contacts = new QVBoxLayout;
    m_contacts->setSpacing(10);
    column->addLayout(m_contacts);
    m_addContact = makeButton(QStringLiteral("Add Contact"), QString(), page);
    column->addWidget(m_addContact, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_addContact, &QPushButton::clicked, m_model, &CustomerFormModel::addContact);
    return page;
}

QWidget *CustomerFormPage::buildDocuments()
{
    QVBoxLayout *column;
    QWidget *page = tabPage(m_tabs, &column);
    m_documents = new QVBoxLayout;
    m_documents->setSpacing(10);
    column->addLayout(m_documents);
    column->addStretch();
    return page;
}

QWidget *CustomerFormPage::buildTags()
{
    QVBoxLayout *column;
    QWidget *page = tabPage(m_tabs, &column);
    auto *row = new QHBoxLayout;
    auto *input = kit::makeInput(QStringLiteral("Tag"), QStringLiteral("Type a tag and press Enter"), page);
    auto *add = makeButton(QStringLiteral("Add Tag"), QString(), page);
    row->addWidget(input, 1);
    row->addWidget(add);
    column->addLayout(row);
    m_tagChips = new QVBoxLayout;
    m_tagChips->setSpacing(6);
    column->addLayout(m_tagChips);
    column->addStretch();
    // Shared by the button and Enter. The box is cleared even when the model drops a blank tag.
    auto addTag = [this, input] {
        m_model->addTag(input->text());
        input->clear();
    };
    connect(add, &QPushButton::clicked, this, addTag);
    connect(input, &QLineEdit::returnPressed, this, addTag);
    return page;
}

QWidget *CustomerFormPage::buildRemarks()
{
    QVBoxLayout *column;
    QWidget *page = tabPage(m_tabs, &column);
    m_remarks = new QPlainTextEdit(page);
    m_remarks->setPlaceholderText(QStringLiteral("Internal notes about this customer"));
    m_remarks->setMinimumHeight(140);
    addField(column, QStringLiteral("Remarks"), m_remarks);
    column->addStretch();
    // Every keystroke writes the whole text. fillInputs blocks this signal while it sets the
    // loaded text.
    connect(m_remarks, &QPlainTextEdit::textChanged, m_model,
            [this] { m_model->setText(QStringLiteral("remarks"), m_remarks->toPlainText()); });
    return page;
}

void CustomerFormPage::fillInputs()
{
    // Text inputs are refilled through core::fillText, and the selects and pickers through
    // setValue. Because setText ignores unchanged values, anything echoed back does not mark the
    // form dirty.
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
        core::fillText(it.value(), m_model->text(it.key()));
    for (auto it = m_phones.begin(); it != m_phones.end(); ++it)
        it.value()->setValue(m_model->text(it.key()));
    m_terms->setValue(m_model->text(QStringLiteral("paymentTerms")));
    m_currency->setValue(m_model->text(QStringLiteral("currency")));
    m_action->setValue(m_model->text(QStringLiteral("credit_limit_action")));
    m_registration->setValue(m_model->text(QStringLiteral("registrationDate")));
    m_expiry->setValue(m_model->text(QStringLiteral("licenseExpiryDate")));
    // Blocked so the loaded remarks are not written straight back into the model.
    const QSignalBlocker quiet(m_remarks);
    m_remarks->setPlainText(m_model->text(QStringLiteral("remarks")));
    // Reset only after every input holds the model's values, so the guard treats this state as
    // unchanged.
    m_page->guard().reset();
    refresh();
}

void CustomerFormPage::refresh()
{
    // The title and save text follow editing(), and the save button's busy state follows saving().
    m_page->title()->setText(m_model->title());
    m_page->setSaveText(m_model->editing() ? QStringLiteral("Update Customer") : QStringLiteral("Save Customer"));
    m_page->setSaving(m_model->saving());
    const bool business = m_model->isBusiness();
    m_business->setChecked(business);
    m_individual->setChecked(!business);
    m_businessFields->setVisible(business);
    m_individualFields->setVisible(!business);
    m_licence->setVisible(business);
    // A shown refusal goes once its field is put right.
    const auto problem = m_model->problem();
    // Keys other than the current problem's lose their mark. Say an email error is shown: fixing
    // the email makes problem() return another field or nothing, so the email mark is cleared. A
    // field still at fault keeps its mark.
    for (const QString &key : {QStringLiteral("customerDisplayName"), QStringLiteral("trnNumber"),
                               QStringLiteral("customerEmail"), QStringLiteral("tradeLicenseNumber"),
                               QStringLiteral("registrationDate"), QStringLiteral("licenseExpiryDate")}) {
        if (!problem || problem->field != key)
            m_page->setFieldError(key, {});
    }
    // Options are replaced only when their count changes, so a refresh does not rebuild the select
    // each time; the current value is set every time.
    QList<core::SelectOption> salutations = core::textOptions(m_model->salutations());
    if (m_salutation->options().size() != salutations.size())
        m_salutation->setOptions(salutations);
    m_salutation->setValue(m_model->text(QStringLiteral("salutation")));
    // The days input is enabled only while the terms are "Custom".
    m_inputs.value(QStringLiteral("no_of_days"))->setEnabled(m_model->daysEnabled());
    m_daysNote->setVisible(!m_model->daysEnabled());
    m_tabs->setTabText(3, QStringLiteral("Documents (%1)").arg(m_model->documents().size()));
    m_tabs->setTabText(4, QStringLiteral("Tags (%1)").arg(m_model->tags().size()));

    const QString name = m_model->text(QStringLiteral("customerDisplayName"));
    // A blank name shows "?" in the avatar and a placeholder name; otherwise the avatar shows
    // customerInitials of the name.
    m_previewAvatar->setText(name.trimmed().isEmpty() ? QStringLiteral("?") : customerInitials(name));
    m_previewName->setText(name.trimmed().isEmpty() ? QStringLiteral("Customer name") : name);
    const QString company = m_model->text(QStringLiteral("companyName"));
    m_previewCompany->setText(company.isEmpty() ? QStringLiteral("—") : company);
    m_completion->setText(QString::number(m_model->profileCompletion()) + u'%');
    // The checklist lines are recreated each time, parented to the preview card that holds
    // m_completion.
    kit::clearLayout(m_checklist);
    for (const auto &[label, done] : m_model->checklist()) {
        auto *line =
            makeLabel((done ? QStringLiteral("✓  ") : QStringLiteral("○  ")) + label,
                      done ? QStringLiteral("currentDevice") : QStringLiteral("muted"), m_completion->parentWidget());
        m_checklist->addWidget(line);
    }
    // Contacts and tags are rebuilt only when their count differs. Editing a contact keeps the
    // count, so the cards being typed in stay untouched. An add or remove rebuilds and renumbers
    // them.
    if (m_contacts->count() != m_model->contacts().size())
        fillContacts();
    if (m_tagChips->count() != m_model->tags().size())
        fillTags();
    // Documents are compared by content, since a settling upload replaces an entry without
    // changing the count. The section-count check forces the first build, when no sections exist
    // yet.
    if (m_shownDocuments != m_model->documents() || m_documents->count() != documentKinds().size())
        fillDocuments();
}

void CustomerFormPage::fillContacts()
{
    kit::clearLayout(m_contacts);
    // Cards take the Contacts tab page as parent, found through the add button.
    QWidget *parent = m_addContact->parentWidget();
    const QList<ContactPerson> &contacts = m_model->contacts();
    for (int i = 0; i < contacts.size(); ++i) {
        auto *card = new QFrame(parent);
        card->setProperty("role", QStringLiteral("inset"));
        auto *grid = new QGridLayout(card);
        grid->setContentsMargins(12, 10, 12, 12);
        grid->setHorizontalSpacing(10);
        QLineEdit *inputs[3];
        const QString labels[]{QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Phone")};
        const QString values[]{contacts[i].name, contacts[i].email, contacts[i].phone};
        for (int f = 0; f < 3; ++f) {
            inputs[f] = kit::makeInput(labels[f], labels[f], card);
            core::fillText(inputs[f], values[f]);
            auto *cell = new QVBoxLayout;
            addField(cell, labels[f], inputs[f]);
            grid->addLayout(cell, 0, f);
        }
        auto *remove = makeButton(QStringLiteral("Remove"), QStringLiteral("dangerOutline"), card);
        grid->addWidget(remove, 0, 3, Qt::AlignBottom);
        // All three inputs share one handler that reads all three and writes the whole contact at
        // index i.
        for (QLineEdit *input : inputs) {
            core::followText(input, m_model,
                             [this, i, name = inputs[0], email = inputs[1], phone = inputs[2]](const QString &) {
                                 m_model->setContact(i, {name->text(), email->text(), phone->text()});
                             });
        }
        // Indexes are captured at build time. A removal changes the count, so refresh() rebuilds
        // and renumbers the cards.
        connect(remove, &QPushButton::clicked, m_model, [this, i] { m_model->removeContact(i); });
        m_contacts->addWidget(card);
    }
    // The button reads "Add Another Contact" once at least one contact exists.
    kit::setButtonText(m_addContact,
                       contacts.isEmpty() ? QStringLiteral("Add Contact") : QStringLiteral("Add Another Contact"));
}

void CustomerFormPage::fillTags()
{
    kit::clearLayout(m_tagChips);
    const QStringList &tags = m_model->tags();
    for (int i = 0; i < tags.size(); ++i) {
        auto *chip = new QFrame(m_tabs);
        chip->setProperty("role", QStringLiteral("chip"));
        auto *line = new QHBoxLayout(chip);
        line->setContentsMargins(12, 4, 6, 4);
        line->addWidget(makeLabel(tags[i], QStringLiteral("chipText"), chip));
        auto *close = makeButton(QStringLiteral("×"), QStringLiteral("chipClose"), chip);
        close->setAccessibleName(QStringLiteral("Remove ") + tags[i]);
        line->addWidget(close);
        // Each chip removes its tag by the index captured here; the count change that follows
        // rebuilds the chips.
        connect(close, &QPushButton::clicked, m_model, [this, i] { m_model->removeTag(i); });
        m_tagChips->addWidget(chip, 0, Qt::AlignLeft);
    }
}

void CustomerFormPage::fillDocuments()
{
    kit::clearLayout(m_documents);
    // Remembered so refresh() can tell when the model's list has changed.
    m_shownDocuments = m_model->documents();
    // One section per document kind, each listing the documents whose type equals the kind's key.
    for (const DocumentKind &kind : documentKinds()) {
        auto *section = new QFrame(m_tabs);
        section->setProperty("role", QStringLiteral("inset"));
        auto *line = new QVBoxLayout(section);
        line->setContentsMargins(12, 10, 12, 10);
        auto *head = new QHBoxLayout;
        head->addWidget(makeLabel(kind.formLabel, QStringLiteral("factValue"), section));
        head->addStretch();
        head->addWidget(makeLabel(kind.required ? QStringLiteral("Required") : QStringLiteral("Optional"),
                                  QStringLiteral("hint"), section));
        auto *upload = makeButton(QStringLiteral("Upload"), QString(), section);
        upload->setAccessibleName(QStringLiteral("Upload ") + kind.formLabel);
        head->addWidget(upload);
        line->addLayout(head);
        connect(upload, &QPushButton::clicked, this, [this, key = kind.key] {
            // A cancelled dialog gives no names, and files that cannot be opened are skipped; the
            // size limit is checked by the model.
            const QStringList names = QFileDialog::getOpenFileNames(
                this, QStringLiteral("Upload"), QString(),
                QStringLiteral("Documents (*.pdf *.jpg *.jpeg *.png *.doc *.docx *.xls *.xlsx)"));
            QList<std::pair<QString, QByteArray>> files;
            for (const QString &path : names) {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    files.append({QFileInfo(path).fileName(), file.readAll()});
            }
            if (!files.isEmpty())
                m_model->addFiles(key, files);
        });
        int count = 0;
        // i is the position in the whole documents array, not within this kind, which is the index
        // removeDocument and downloadDocument expect.
        for (int i = 0; i < m_shownDocuments.size(); ++i) {
            const QJsonObject document = m_shownDocuments[i].toObject();
            if (document.value(u"type").toString() != kind.key)
                continue;
            ++count;
            auto *row = new QHBoxLayout;
            const bool uploading = document.value(u"status").toString() == QStringLiteral("uploading");
            // Settled entries show their size in whole KB, so 51200 bytes gives "50 KB".
            row->addWidget(
                makeLabel(document.value(u"name").toString() + QStringLiteral(" · ") +
                              (uploading ? QStringLiteral("Uploading…")
                                         : QString::number(document.value(u"size").toDouble() / 1024, 'f', 0) +
                                               QStringLiteral(" KB")),
                          QStringLiteral("muted"), section),
                1);
            // Download is offered only for settled entries that name a service file; an entry with
            // only an outside address gets none.
            if (!uploading && !CustomerDocuments::fileIdOf(document).isEmpty()) {
                auto *download = makeButton(QStringLiteral("Download"), QString(), section);
                row->addWidget(download);
                connect(download, &QPushButton::clicked, this, [this, i] {
                    m_model->downloadDocument(i, [](const QByteArray &bytes, const QString &name) {
                        // The bytes and the document's name go to Qt's save dialog.
                        QFileDialog::saveFileContent(bytes, name);
                    });
                });
            }
            auto *remove = makeButton(QStringLiteral("Remove"), QString(), section);
            row->addWidget(remove);
            connect(remove, &QPushButton::clicked, m_model, [this, i] { m_model->removeDocument(i); });
            line->addLayout(row);
        }
        // A kind with no matching entries shows a placeholder line.
        if (count == 0)
            line->addWidget(makeLabel(QStringLiteral("No file attached"), QStringLiteral("hint"), section));
        m_documents->addWidget(section);
    }
}

} // namespace tamarel::sales
