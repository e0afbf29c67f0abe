/*
 * Builds the organization settings page as a column of cards and keeps every control in step with
 * SettingsTabModel. The constructor calls each build method once, in page order. Each build method
 * creates its card's widgets, keeps the ones refresh needs in members, and wires edits and buttons
 * directly to model setters and actions. Typing pushes text into the model as it happens. The
 * model's changed signal, and the one on its OrganizationSettingsModel, both run refresh, which
 * writes model values back into the widgets and shows, hides or disables controls by the user's
 * role and by each section's saving flag.
 */
#include "identity/settings/SettingsTab.h"

#include "common/money/Currencies.h"
#include "core/controls/FollowText.h"
#include "core/controls/SearchSelect.h"
#include "identity/settings/OrganizationSettingsModel.h"
#include "identity/settings/SettingsTabModel.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QDoubleValidator>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace tamarel::identity {

using kit::addField;
using kit::Card;
using kit::clearLayout;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;
using kit::makePlain;
using kit::makeScrollingPage;
using kit::setButtonText;
namespace {

// Lets the user pick only by the PNG and JPEG extensions. The model still checks the real format.
// getOpenFileName returns an empty string when the dialog is cancelled, and callers treat that as
// no choice.
QString chooseImage(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose an image"), {},
                                        QStringLiteral("Images (*.png *.jpg *.jpeg)"));
}

// Spin box for one letterhead pad percentage. Qt clamps typed values to 0–50. With no arrow
// buttons the value can only be typed. The accessible name repeats the label that addField shows
// beside it.
QSpinBox *percentBox(const QString &label, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(0, 50);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAccessibleName(label);
    box->setMinimumHeight(36);
    return box;
}

// Read-only fields are drawn muted; the style follows the flag.
void setReadOnly(QWidget *field, bool readOnly)
{
    // Comparing first skips the unpolish/polish pair when nothing changed, which matters because
    // refresh calls this on every model change. For QLineEdit and QPlainTextEdit "readOnly" is the
    // widget's own Qt property, so this also blocks editing. Re-polishing makes property-based
    // style rules pick up the new value, since Qt does not reapply them by itself.
    if (field->property("readOnly").toBool() == readOnly)
        return;
    field->setProperty("readOnly", readOnly);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

// Every ISO 4217 currency by code, "AED — United Arab Emirates Dirham"; a stored code the list
// does not know stays choosable as it is, so opening and saving changes nothing.
QList<core::SelectOption> currencyOptions(const QString &stored)
{
    QList<core::SelectOption> options;
    for (const money::Currency &currency : money::isoCurrencies())
        options.append({currency.code, currency.code + QStringLiteral(" — ") + currency.name});
    // Example: if the model holds a code that isCurrencyCode rejects, say XYZ, an extra entry
    // labelled just "XYZ" is added, so refresh can still select it. An empty stored value adds
    // nothing.
    if (!stored.isEmpty() && !money::isCurrencyCode(stored))
        options.append({stored, stored});
    // Sorting by code puts a kept unknown code in alphabetical order with the others rather than
    // at the end.
    std::sort(options.begin(), options.end(),
              [](const core::SelectOption &a, const core::SelectOption &b) { return a.value < b.value; });
    return options;
}

} // namespace

SettingsTab::SettingsTab(SettingsTabModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("page"));
    QVBoxLayout *column = makeScrollingPage(this, 960);
    // Every card is parented to the widget that holds the scrolling column, not to the tab itself.
    QWidget *page = column->parentWidget();
    column->addWidget(buildUpdates(page));
    column->addWidget(buildGeneral(page));
    column->addWidget(buildLetterhead(page));
    column->addWidget(buildStamp(page));
    column->addWidget(buildSalutations(page));
    column->addWidget(buildTarget(page));
    column->addWidget(buildDanger(page));
    column->addStretch();
    // Two sources can change what is shown: the tab model for drafts, images and saving flags, and
    // the settings model for role checks such as isManager and isOwner.
    connect(&m_model, &SettingsTabModel::changed, this, &SettingsTab::refresh);
    connect(&m_model.settings(), &OrganizationSettingsModel::changed, this, &SettingsTab::refresh);
    // One refresh up front fills the widgets from whatever the model already holds, before either
    // signal has fired.
    refresh();
}

Card *SettingsTab::buildUpdates(QWidget *page)
{
    auto *card = new Card(QStringLiteral("App Updates"), {}, page);
    auto *row = new QHBoxLayout;
    // The version text is read only here, once. refresh never updates it.
    m_version = makeLabel(m_model.desktopVersionText(), QStringLiteral("factValue"), card);
    row->addWidget(m_version, 1);
    auto *check = makeButton(QStringLiteral("Check for updates"), QString(), card);
    row->addWidget(check);
    card->body()->addLayout(row);
    // The model hands this to the application object. If the application is not a
    // ShellApplication, the click does nothing.
    connect(check, &QPushButton::clicked, &m_model, &SettingsTabModel::checkForUpdates);
    return card;
}

Card *SettingsTab::buildGeneral(QWidget *page)
{
    auto *card = new Card(QStringLiteral("General Settings"), {}, page);
    QVBoxLayout *body = card->body();
    m_name = makeInput(QStringLiteral("Organization Name"), {}, card);
    addField(body, QStringLiteral("Organization Name"), m_name);
    m_description = makeInput(QStringLiteral("Description"), {}, card);
    addField(body, QStringLiteral("Description"), m_description);
    m_address = new QPlainTextEdit(card);
    m_address->setAccessibleName(QStringLiteral("Address"));
    m_address->setPlaceholderText(QStringLiteral("Company address (shown on documents)"));
    m_address->setFixedHeight(84);
    m_address->setTabChangesFocus(true);
    addField(body, QStringLiteral("Address"), m_address);

    auto *pair = new QGridLayout;
    pair->setHorizontalSpacing(16);
    // Columns split 3:2, so the TRN field gets the wider share of the row.
    pair->setColumnStretch(0, 3);
    pair->setColumnStretch(1, 2);
    auto *left = new QVBoxLayout;
    m_trn = makeInput(QStringLiteral("TRN (Tax Registration Number)"), {}, card);
    addField(left, QStringLiteral("TRN (Tax Registration Number)"), m_trn,
             QStringLiteral("Shown on Purchase Orders and other printed documents."));
    // The stretches keep both fields top-aligned when their hint texts wrap to different heights.
    left->addStretch();
    auto *right = new QVBoxLayout;
    m_currency = new core::SearchSelect(QStringLiteral("Search currency…"), card);
    m_currency->setAccessibleName(QStringLiteral("Base Currency"));
    // This placeholder only shows while nothing is selected. The real fallback to AED happens in
    // the model, on load and on save.
    m_currency->setPlaceholder(QStringLiteral("AED"));
    addField(right, QStringLiteral("Base Currency"), m_currency,
             QStringLiteral("Reporting/ledger currency. Foreign-currency invoices convert to this on the books."));
    right->addStretch();
    pair->addLayout(left, 0, 0);
    pair->addLayout(right, 0, 1);
    body->addLayout(pair);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    m_saveGeneral = makeButton(QStringLiteral("Save Changes"), QStringLiteral("primary"), card);
    actions->addWidget(m_saveGeneral);
    body->addLayout(actions);

    // followText pushes each line edit's text into the matching model setter as the user types.
    // Save Changes then sends those drafts, not the widget contents.
    core::followText(m_name, &m_model, &SettingsTabModel::setName);
    core::followText(m_description, &m_model, &SettingsTabModel::setDescription);
    // QPlainTextEdit's textChanged carries no text, so the lambda reads it back. refresh only
    // calls setPlainText when the text differs, which keeps the cursor in place and stops the same
    // text bouncing between widget and model.
    connect(m_address, &QPlainTextEdit::textChanged, this, [this] { m_model.setAddress(m_address->toPlainText()); });
    core::followText(m_trn, &m_model, &SettingsTabModel::setTrn);
    // The chosen value goes to setBaseCurrency, which upper-cases it and keeps the first three
    // characters.
    connect(m_currency, &core::SearchSelect::changed, &m_model, &SettingsTabModel::setBaseCurrency);
    connect(m_saveGeneral, &QPushButton::clicked, &m_model, &SettingsTabModel::saveGeneral);
    return card;
}

Card *SettingsTab::buildLetterhead(QWidget *page)
{
    auto *card = new Card(QStringLiteral("Document Letterhead"),
                          QStringLiteral("Upload your company letterhead image (PNG or JPG, max 3 MB). It will replace "
                                         "the default header on delivery notes and printed documents."),
                          page);
    QVBoxLayout *body = card->body();
    // The preview and empty labels take turns. showPreview makes exactly one of them visible on
    // each refresh.
    m_letterheadPreview = makeLabel({}, QStringLiteral("imagePreview"), card);
    m_letterheadPreview->setAlignment(Qt::AlignCenter);
    body->addWidget(m_letterheadPreview);
    m_letterheadEmpty = makeLabel(QStringLiteral("No letterhead uploaded yet"), QStringLiteral("emptyBox"), card);
    m_letterheadEmpty->setAlignment(Qt::AlignCenter);
    m_letterheadEmpty->setMinimumHeight(88);
    auto *sizes = makeLabel(QStringLiteral("Works best at 2480 pixels wide: a full A4 page (2480 × 3508) or a header "
                                           "banner (for example 2480 × 400). It is printed across the page in its own "
                                           "proportions, never stretched."),
                            QStringLiteral("hint"), card);
    sizes->setWordWrap(true);
    body->addWidget(sizes);
    body->addWidget(m_letterheadEmpty);

    // m_pads holds both pad boxes so refresh can hide them together: when there is no letterhead,
    // or when the user is not a manager.
    m_pads = makePlain(card);
    auto *pads = new QHBoxLayout(m_pads);
    pads->setContentsMargins(0, 0, 0, 0);
    pads->setSpacing(16);
    auto *top = new QVBoxLayout;
    m_topPad = percentBox(QStringLiteral("Header height (%)"), m_pads);
    addField(top, QStringLiteral("Header height (%)"), m_topPad,
             QStringLiteral("% of letterhead taken by the header — increase if content overlaps logo"));
    top->addStretch();
    auto *bottom = new QVBoxLayout;
    m_bottomPad = percentBox(QStringLiteral("Footer height (%)"), m_pads);
    addField(bottom, QStringLiteral("Footer height (%)"), m_bottomPad,
             QStringLiteral("% of letterhead taken by the footer"));
    bottom->addStretch();
    pads->addLayout(top, 1);
    pads->addLayout(bottom, 1);
    body->addWidget(m_pads);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_uploadLetterhead = makeButton(QStringLiteral("↑ Upload Image"), QString(), card);
    actions->addWidget(m_uploadLetterhead);
    actions->addStretch();
    m_removeLetterhead = makeButton(QStringLiteral("Remove"), QStringLiteral("dangerOutline"), card);
    actions->addWidget(m_removeLetterhead);
    m_saveLetterhead = makeButton(QStringLiteral("Save Letterhead"), QStringLiteral("primary"), card);
    actions->addWidget(m_saveLetterhead);
    body->addLayout(actions);

    // valueChanged also fires when refresh calls setValue, which hands the model its own value
    // back. The comparisons in refresh keep this to real differences.
    connect(m_topPad, &QSpinBox::valueChanged, &m_model, &SettingsTabModel::setLetterheadTopPad);
    connect(m_bottomPad, &QSpinBox::valueChanged, &m_model, &SettingsTabModel::setLetterheadBottomPad);
    // A cancelled dialog gives an empty path, which is dropped. Reading, size checks and format
    // checks happen in chooseLetterhead.
    connect(m_uploadLetterhead, &QPushButton::clicked, this, [this] {
        const QString path = chooseImage(this);
        if (!path.isEmpty())
            m_model.chooseLetterhead(path);
    });
    // Saving sends the held or loaded image together with both current pad values in one request.
    connect(m_saveLetterhead, &QPushButton::clicked, &m_model, &SettingsTabModel::saveLetterhead);
    connect(m_removeLetterhead, &QPushButton::clicked, &m_model, &SettingsTabModel::removeLetterhead);
    return card;
}

// Same preview, empty box and button layout as the letterhead card, but without pad controls. Its
// preview height limit in refresh is smaller.
Card *SettingsTab::buildStamp(QWidget *page)
{
    auto *card =
        new Card(QStringLiteral("Company Stamp / Seal"),
                 QStringLiteral("Upload your company stamp (transparent PNG recommended, max 2 MB). It appears "
                                "in the signature area of delivery notes."),
                 page);
    QVBoxLayout *body = card->body();
    m_stampPreview = makeLabel({}, QStringLiteral("imagePreview"), card);
    m_stampPreview->setAlignment(Qt::AlignCenter);
    body->addWidget(m_stampPreview);
    m_stampEmpty = makeLabel(QStringLiteral("No stamp uploaded yet"), QStringLiteral("emptyBox"), card);
    m_stampEmpty->setAlignment(Qt::AlignCenter);
    m_stampEmpty->setMinimumHeight(88);
    body->addWidget(m_stampEmpty);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_uploadStamp = makeButton(QStringLiteral("↑ Upload Stamp"), QString(), card);
    actions->addWidget(m_uploadStamp);
    actions->addStretch();
    m_removeStamp = makeButton(QStringLiteral("Remove"), QStringLiteral("dangerOutline"), card);
    actions->addWidget(m_removeStamp);
    m_saveStamp = makeButton(QStringLiteral("Save Stamp"), QStringLiteral("primary"), card);
    actions->addWidget(m_saveStamp);
    body->addLayout(actions);
    // Same pattern as the letterhead upload. The model applies its own smaller size limit.
    connect(m_uploadStamp, &QPushButton::clicked, this, [this] {
        const QString path = chooseImage(this);
        if (!path.isEmpty())
            m_model.chooseStamp(path);
    });
    connect(m_saveStamp, &QPushButton::clicked, &m_model, &SettingsTabModel::saveStamp);
    connect(m_removeStamp, &QPushButton::clicked, &m_model, &SettingsTabModel::removeStamp);
    return card;
}

Card *SettingsTab::buildSalutations(QWidget *page)
{
    m_salutationsCard =
        new Card(QStringLiteral("Salutations"),
                 QStringLiteral("Manage the salutation options available when creating customers."), page);
    QVBoxLayout *body = m_salutationsCard->body();
    // fillSalutations empties and rebuilds this row on every refresh.
    m_chips = new QHBoxLayout;
    m_chips->setSpacing(8);
    body->addLayout(m_chips);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_newSalutation =
        makeInput(QStringLiteral("New salutation"), QStringLiteral("e.g. Prof., Engr."), m_salutationsCard);
    m_newSalutation->setMaximumWidth(320);
    row->addWidget(m_newSalutation);
    m_addSalutation = makeButton(QStringLiteral("+ Add"), QString(), m_salutationsCard);
    row->addWidget(m_addSalutation);
    row->addStretch();
    body->addLayout(row);
    // Enter and the Add button both call addSalutation, which reads the text that followText
    // already pushed into the model, not the line edit.
    core::followText(m_newSalutation, &m_model, &SettingsTabModel::setNewSalutation);
    connect(m_newSalutation, &QLineEdit::returnPressed, &m_model, &SettingsTabModel::addSalutation);
    connect(m_addSalutation, &QPushButton::clicked, &m_model, &SettingsTabModel::addSalutation);
    return m_salutationsCard;
}

Card *SettingsTab::buildTarget(QWidget *page)
{
    m_targetCard = new Card(QStringLiteral("Yearly Sales Target"),
                            QStringLiteral("Org-wide sales target for the year. Shown as the progress goal on each "
                                           "sales rep's dashboard."),
                            page);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_target = makeInput(QStringLiteral("Yearly Sales Target"), QStringLiteral("0"), m_targetCard);
    // Accepts 0 to 1e15 with at most two decimals. StandardNotation rejects exponent forms such as
    // 1e6. The model still turns anything it cannot parse, or that is not positive, into 0 when
    // saving.
    auto *validator = new QDoubleValidator(0, 1e15, 2, m_target);
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_target->setValidator(validator);
    m_target->setMaximumWidth(240);
    row->addWidget(m_target);
    m_saveTarget = makeButton(QStringLiteral("Save"), QString(), m_targetCard);
    row->addWidget(m_saveTarget);
    row->addStretch();
    m_targetCard->body()->addLayout(row);
    core::followText(m_target, &m_model, &SettingsTabModel::setSalesTarget);
    // Enter saves at once, exactly like the Save button.
    connect(m_target, &QLineEdit::returnPressed, &m_model, &SettingsTabModel::saveSalesTarget);
    connect(m_saveTarget, &QPushButton::clicked, &m_model, &SettingsTabModel::saveSalesTarget);
    return m_targetCard;
}

Card *SettingsTab::buildDanger(QWidget *page)
{
    m_danger = new Card(QStringLiteral("Danger Zone"),
                        QStringLiteral("Permanently delete this organization and all its data. This action cannot be "
                                       "undone."),
                        page);
    m_danger->setProperty("tone", QStringLiteral("danger"));
    auto *row = new QHBoxLayout;
    auto *remove = makeButton(QStringLiteral("Delete Organization"), QStringLiteral("danger"), m_danger);
    row->addWidget(remove);
    row->addStretch();
    m_danger->body()->addLayout(row);
    // deleteOrganization asks the user to confirm and checks ownership before any request is sent.
    connect(remove, &QPushButton::clicked, &m_model, &SettingsTabModel::deleteOrganization);
    return m_danger;
}

// An empty or undecodable data URL yields a null image: the empty label shows, and the preview
// stays hidden with its previous pixmap. Otherwise the scaled image replaces the pixmap.
void SettingsTab::showPreview(QLabel *preview, QLabel *empty, const QString &dataUrl, int maxHeight)
{
    const QImage image = imageFromDataUrl(dataUrl);
    preview->setVisible(!image.isNull());
    empty->setVisible(image.isNull());
    if (image.isNull())
        return;
    // Fits inside 600 wide by maxHeight, keeping proportions. A 2480 × 400 banner with maxHeight
    // 220 is bound by width and becomes about 600 × 97. A 2480 × 3508 page is bound by height and
    // becomes about 156 × 220.
    const QImage scaled = image.scaled(QSize(600, maxHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The preview never widens the page; on a narrow window its sides are cut.
    preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The label's height follows each new image plus a fixed margin, so a shorter image shrinks
    // the box.
    preview->setFixedHeight(scaled.height() + 18);
    preview->setPixmap(QPixmap::fromImage(scaled));
}

void SettingsTab::fillSalutations()
{
    // The whole row is rebuilt from the model's list, so chips for removed salutations disappear
    // and new ones appear in list order.
    clearLayout(m_chips);
    const bool manager = m_model.settings().isManager();
    for (const QString &salutation : m_model.salutations()) {
        auto *chip = new QFrame(m_salutationsCard);
        chip->setProperty("role", QStringLiteral("chip"));
        auto *line = new QHBoxLayout(chip);
        line->setContentsMargins(12, 4, 6, 4);
        line->setSpacing(4);
        line->addWidget(makeLabel(salutation, QString(), chip));
        auto *remove = makeButton(QStringLiteral("×"), QStringLiteral("chipClose"), chip);
        remove->setAccessibleDescription(QStringLiteral("Remove %1").arg(salutation));
        // Remove is disabled for non-managers and while a salutations save is in flight. The model
        // ignores removal during a save anyway.
        remove->setEnabled(manager && !m_model.savingSalutations());
        // The salutation is captured by value, so each chip removes its own entry even after the
        // list changes.
        connect(remove, &QPushButton::clicked, &m_model, [this, salutation] { m_model.removeSalutation(salutation); });
        line->addWidget(remove);
        m_chips->addWidget(chip);
    }
    // The trailing stretch keeps the chips packed to the left.
    m_chips->addStretch();
}

// Runs after every changed signal from either model, so each write here has to be harmless when
// nothing changed. Comparisons guard the writes that would emit signals or move the cursor.
void SettingsTab::refresh()
{
    OrganizationSettingsModel &settings = m_model.settings();
    const bool manager = settings.isManager();
    const auto &general = m_model.general();
    core::fillText(m_name, general.name);
    core::fillText(m_description, general.description);
    // setPlainText would reset the cursor and emit textChanged, sending the same text back to the
    // model. Skipping it when equal avoids both.
    if (m_address->toPlainText() != general.address)
        m_address->setPlainText(general.address);
    core::fillText(m_trn, general.trn);
    // Options are built on first fill, and rebuilt when the selection differs from the model, so a
    // stored unknown code gets its entry before setValue selects it. Example: model holds XYZ and
    // the selection shows AED, so the options are rebuilt with XYZ added and then XYZ is selected.
    if (m_currency->options().isEmpty() || m_currency->value() != general.baseCurrency)
        m_currency->setOptions(currencyOptions(general.baseCurrency));
    m_currency->setValue(general.baseCurrency);
    m_currency->setEnabled(manager);
    // For non-managers these text fields become read-only and muted. The currency picker is
    // disabled instead.
    for (QWidget *field : std::initializer_list<QWidget *>{m_name, m_description, m_address, m_trn})
        setReadOnly(field, !manager);
    // Save is hidden from non-managers. The model also refuses to save for them.
    m_saveGeneral->setVisible(manager);
    setButtonText(m_saveGeneral,
                  m_model.savingGeneral() ? QStringLiteral("Saving...") : QStringLiteral("Save Changes"));
    m_saveGeneral->setEnabled(!m_model.savingGeneral());

    const bool hasLetterhead = !m_model.letterheadImage().isEmpty();
    showPreview(m_letterheadPreview, m_letterheadEmpty, m_model.letterheadImage(), 220);
    // Pad boxes only appear once there is an image to pad, and only for managers.
    m_pads->setVisible(manager && hasLetterhead);
    // Guarded so setValue does not emit valueChanged and send the same value back to the model on
    // every refresh.
    if (m_topPad->value() != m_model.letterheadTopPad())
        m_topPad->setValue(m_model.letterheadTopPad());
    if (m_bottomPad->value() != m_model.letterheadBottomPad())
        m_bottomPad->setValue(m_model.letterheadBottomPad());
    setButtonText(m_uploadLetterhead,
                  hasLetterhead ? QStringLiteral("↑ Replace Image") : QStringLiteral("↑ Upload Image"));
    setButtonText(m_saveLetterhead,
                  m_model.savingLetterhead() ? QStringLiteral("Saving…") : QStringLiteral("Save Letterhead"));
    for (QPushButton *button : {m_uploadLetterhead, m_saveLetterhead})
        button->setVisible(manager);
    // Remove only appears when there is an image to remove.
    m_removeLetterhead->setVisible(manager && hasLetterhead);
    // Save and remove share one saving flag and both go through patchLetterhead, so both are
    // disabled during either request.
    m_saveLetterhead->setEnabled(!m_model.savingLetterhead());
    m_removeLetterhead->setEnabled(!m_model.savingLetterhead());

    const bool hasStamp = !m_model.stampImage().isEmpty();
    showPreview(m_stampPreview, m_stampEmpty, m_model.stampImage(), 140);
    setButtonText(m_uploadStamp, hasStamp ? QStringLiteral("↑ Replace Stamp") : QStringLiteral("↑ Upload Stamp"));
    setButtonText(m_saveStamp, m_model.savingStamp() ? QStringLiteral("Saving…") : QStringLiteral("Save Stamp"));
    for (QPushButton *button : {m_uploadStamp, m_saveStamp})
        button->setVisible(manager);
    // As with the letterhead, Remove appears only when a stamp exists, and both actions are
    // disabled while a stamp request is in flight.
    m_removeStamp->setVisible(manager && hasStamp);
    m_saveStamp->setEnabled(!m_model.savingStamp());
    m_removeStamp->setEnabled(!m_model.savingStamp());

    // The Salutations and Yearly Sales Target cards are shown only to managers. The Danger Zone
    // card below is shown only to owners.
    m_salutationsCard->setVisible(manager);
    fillSalutations();
    core::fillText(m_newSalutation, m_model.newSalutation());
    // The label and the disabled state both follow the salutations saving flag, so a second add
    // cannot be sent while one is pending.
    setButtonText(m_addSalutation, m_model.savingSalutations() ? QStringLiteral("Saving…") : QStringLiteral("+ Add"));
    m_addSalutation->setEnabled(!m_model.savingSalutations());

    m_targetCard->setVisible(manager);
    core::fillText(m_target, m_model.salesTarget());
    setButtonText(m_saveTarget, m_model.savingTarget() ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_saveTarget->setEnabled(!m_model.savingTarget());

    m_danger->setVisible(settings.isOwner());
}

} // namespace tamarel::identity
