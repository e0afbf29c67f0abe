/*
 * Builds the price list form's widgets and ties them to a PriceListDraft. Each user edit is
 * written into the draft through setValue and the other setters. The draft's changed signal
 * redraws the derived parts, and loaded copies a stored list back into the fields. The override
 * table is a model over the draft's overrides. Each time that model resets, a price field and a
 * remove button are opened on every row.
 */
#include "inventory/pricelists/PriceListFormPage.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/guard/FormGuard.h"
#include "core/money/MoneyText.h"
#include "identity/account/Schedule.h"
#include "inventory/pricelists/PriceListDraft.h"
#include "inventory/pricelists/PriceOverrideDelegate.h"
#include "inventory/pricelists/PriceOverridesTable.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

// The title depends only on whether an id was given, before anything is loaded.
PriceListFormPage::PriceListFormPage(app::ClientContext &context, const QString &listId, QWidget *parent)
    : kit::FormPage(listId.isEmpty() ? QStringLiteral("New Price List") : QStringLiteral("Edit Price List"),
                    QStringLiteral("Save Price List"), parent)
    , m_context(context)
    , m_draft(new PriceListDraft(context, identity::timerSchedule(this), this))
{
    kit::Card *basics = addSection(QStringLiteral("Basic Information"));
    m_name = kit::makeInput(QStringLiteral("Name"), QStringLiteral("e.g. Wholesale Pricing"), basics);
    addField(basics, QStringLiteral("name"), QStringLiteral("Name"), m_name);
    m_currency = new core::CustomSelect(basics);
    m_currency->setOptions(core::textOptions(PriceListDraft::currencies()));
    m_currency->setAccessibleName(QStringLiteral("Currency"));
    addField(basics, QStringLiteral("currency"), QStringLiteral("Currency"), m_currency);
    // Only a list in another currency than the organization's states its rate.
    m_rateBox = kit::makePlain(basics);
    auto *rate = new QVBoxLayout(m_rateBox);
    rate->setContentsMargins(0, 0, 0, 0);
    m_rate = kit::makeInput(QStringLiteral("Exchange Rate"), QStringLiteral("e.g. 3.6725"), m_rateBox);
    // The hint label is kept so refresh can rewrite it when the currency changes.
    m_rateHint = kit::addField(rate, QStringLiteral("Exchange Rate"), m_rate, rateHint());
    basics->body()->addWidget(m_rateBox);
    m_description = kit::makeInput(QStringLiteral("Description"), QString(), basics);
    addField(basics, QStringLiteral("description"), QStringLiteral("Description"), m_description);

    kit::Card *adjustment = addSection(
        QStringLiteral("Global Price Adjustment"),
        QStringLiteral("Apply a percentage markup or markdown to all item base prices. You can override individual "
                       "items below."));
    m_kind = new core::CustomSelect(adjustment);
    m_kind->setOptions({{QStringLiteral("percentage"), QStringLiteral("% Markup/down")},
                        {QStringLiteral("fixed"), QStringLiteral("Fixed Amount")}});
    m_kind->setAccessibleName(QStringLiteral("Adjustment Type"));
    addField(adjustment, QStringLiteral("adjustmentType"), QStringLiteral("Adjustment Type"), m_kind);
    m_adjustment = kit::makeInput(QStringLiteral("Adjustment"), QStringLiteral("0"), adjustment);
    addField(adjustment, QStringLiteral("adjustment"), QStringLiteral("Adjustment"), m_adjustment);
    m_sentence = kit::makeLabel(QString(), QStringLiteral("muted"), adjustment);
    m_sentence->setWordWrap(true);
    adjustment->body()->addWidget(m_sentence);

    kit::Card *validity = addSection(QStringLiteral("Validity & Options"));
    m_from = new core::AppDatePicker(validity);
    m_from->setAccessibleName(QStringLiteral("Valid From"));
    addField(validity, QStringLiteral("validFrom"), QStringLiteral("Valid From"), m_from);
    m_to = new core::AppDatePicker(validity);
    m_to->setAccessibleName(QStringLiteral("Valid To"));
    addField(validity, QStringLiteral("validTo"), QStringLiteral("Valid To"), m_to);
    m_default = new QCheckBox(QStringLiteral("Set as default price list"), validity);
    m_default->setAccessibleName(m_default->text());
    validity->body()->addWidget(m_default);
    validity->body()->addWidget(
        kit::makeLabel(QStringLiteral("Used when no specific price list is assigned to a customer"),
                       QStringLiteral("muted"), validity));

    kit::Card *overrides =
        addSection(QStringLiteral("Item Price Overrides"),
                   QStringLiteral("Override specific item prices (overrides the global adjustment above)"));
    m_search = kit::makeInput(QStringLiteral("Add Item"), QStringLiteral("Search items by name or code…"), overrides);
    addField(overrides, QStringLiteral("items"), QStringLiteral("Add Item"), m_search);
    m_suggestions = new QVBoxLayout;
    m_suggestions->setSpacing(2);
    overrides->body()->addLayout(m_suggestions);
    // The table model reads the draft's override list and resets when the overrides are added,
    // removed or loaded.
    m_overrides = new PriceOverridesTable(*m_draft, this);
    m_table = new kit::DataTable(QStringLiteral("Item Price Overrides"), overrides);
    // Both the price column and the remove column use the same delegate type, one instance each.
    m_table->setItemDelegateForColumn(PriceOverridesTable::PriceColumn, new PriceOverrideDelegate(m_table));
    m_table->setItemDelegateForColumn(PriceOverridesTable::RemoveColumn, new PriceOverrideDelegate(m_table));
    m_table->setModel(m_overrides);
    m_table->stretchColumn(PriceOverridesTable::ItemColumn, 120);
    overrides->body()->addWidget(m_table);
    m_noOverrides =
        kit::makeLabel(QStringLiteral("No item overrides added. The global adjustment above will apply to all items."),
                       QStringLiteral("muted"), overrides);
    m_noOverrides->setWordWrap(true);
    overrides->body()->addWidget(m_noOverrides);

    // textEdited fires only for typing, not for setText. showStored can therefore fill the fields
    // without marking the form dirty or writing back into the draft.
    connect(m_name, &QLineEdit::textEdited, m_draft,
            [this](const QString &text) { m_draft->setValue(QStringLiteral("name"), text); });
    connect(m_rate, &QLineEdit::textEdited, m_draft,
            [this](const QString &text) { m_draft->setValue(QStringLiteral("exchangeRate"), text); });
    connect(m_description, &QLineEdit::textEdited, m_draft,
            [this](const QString &text) { m_draft->setValue(QStringLiteral("description"), text); });
    connect(m_currency, &core::CustomSelect::changed, m_draft,
            [this](const QString &value) { m_draft->setValue(QStringLiteral("currency"), value); });
    connect(m_kind, &core::CustomSelect::changed, m_draft,
            [this](const QString &value) { m_draft->setValue(QStringLiteral("adjustmentType"), value); });
    connect(m_adjustment, &QLineEdit::textEdited, m_draft,
            [this](const QString &text) { m_draft->setValue(QStringLiteral("adjustment"), text); });
    connect(m_from, &core::AppDatePicker::changed, m_draft,
            [this](const QString &date) { m_draft->setValue(QStringLiteral("validFrom"), date); });
    connect(m_to, &core::AppDatePicker::changed, m_draft,
            [this](const QString &date) { m_draft->setValue(QStringLiteral("validTo"), date); });
    connect(m_default, &QCheckBox::toggled, m_draft, &PriceListDraft::setDefault);
    // The search uses textChanged so that clearing it after a pick also empties the suggestion
    // list.
    connect(m_search, &QLineEdit::textChanged, this, &PriceListFormPage::fillSuggestions);

    // Any input marks the guard dirty, and a successful save resets it, so leaving after a save is
    // not questioned.
    connect(m_draft, &PriceListDraft::edited, this, [this] { guard().markDirty(); });
    connect(m_draft, &PriceListDraft::saved, this, [this] { guard().reset(); });
    connect(m_draft, &PriceListDraft::changed, this, &PriceListFormPage::refresh);
    // A reset drops the persistent editors, so they are opened again for the new rows.
    connect(m_overrides, &QAbstractItemModel::modelReset, this, &PriceListFormPage::showOverrides);
    connect(m_draft, &PriceListDraft::loaded, this, &PriceListFormPage::showStored);
    connect(this, &kit::FormPage::saveRequested, m_draft, &PriceListDraft::save);
    connect(this, &kit::FormPage::leaveRequested, this,
            [this] { m_context.navigator.navigate(QStringLiteral("/Items/price-lists")); });

    // Shows the defaults of a new list at once. For a stored list, the loaded signal calls
    // showStored again once the data arrives.
    m_draft->open(listId);
    showStored();
    showOverrides();
}

void PriceListFormPage::showStored()
{
    m_name->setText(m_draft->value(QStringLiteral("name")));
    m_description->setText(m_draft->value(QStringLiteral("description")));
    m_currency->setValue(m_draft->value(QStringLiteral("currency")));
    m_rate->setText(m_draft->value(QStringLiteral("exchangeRate")));
    m_kind->setValue(m_draft->value(QStringLiteral("adjustmentType")));
    m_adjustment->setText(m_draft->value(QStringLiteral("adjustment")));
    m_from->setValue(m_draft->value(QStringLiteral("validFrom")));
    m_to->setValue(m_draft->value(QStringLiteral("validTo")));
    // The blocker stops setChecked from reaching setDefault, which would emit edited and dirty the
    // form.
    const QSignalBlocker quiet(m_default);
    m_default->setChecked(m_draft->isDefault());
    refresh();
}

QString PriceListFormPage::rateHint() const
{
    // For a USD list in an AED organization this reads "AED per 1 USD", the direction basePriceIn
    // divides by.
    return QStringLiteral("%1 per 1 %2").arg(m_draft->baseCurrency(), m_draft->value(QStringLiteral("currency")));
}

void PriceListFormPage::refresh()
{
    m_sentence->setText(m_draft->adjustmentSentence());
    m_sentence->setVisible(!m_sentence->text().isEmpty());
    // The rate field shows only while the list's currency differs from the base currency. A rate
    // typed earlier stays in the draft but is not sent.
    m_rateBox->setVisible(m_draft->needsRate());
    m_rateHint->setText(rateHint());
    setSaving(m_draft->saving());
    // Saving is disabled until a stored list has arrived and while a request is running.
    saveButton()->setEnabled(!m_draft->loading() && !m_draft->saving());
}

void PriceListFormPage::fillSuggestions()
{
    // Old buttons are removed first, so each keystroke shows a fresh list of at most eight.
    kit::clearLayout(m_suggestions);
    QWidget *section = m_search->parentWidget();
    const QString currency = m_draft->value(QStringLiteral("currency"));
    for (const PriceOverride &hit : m_draft->suggestions(m_search->text())) {
        // The shown price is the base price in the list's currency, with fils turned back into an
        // amount for display.
        const QString text = hit.itemName + QStringLiteral(" · ") + hit.itemCode + QStringLiteral(" · ") +
                             core::formatMoney(double(hit.basePrice) / 100, currency);
        auto *choice = kit::makeButton(text, QStringLiteral("ghost"), section);
        // The id is captured by value, since the hit list is a temporary.
        connect(choice, &QPushButton::clicked, this, [this, id = hit.itemId] {
            m_draft->addItem(id);
            // Clearing fires textChanged, which refills the list from empty text and so removes
            // the suggestions.
            m_search->clear();
        });
        m_suggestions->addWidget(choice);
    }
}

// The table holds a field and a button open on every row; the empty text
// stands in for it while there are none.
void PriceListFormPage::showOverrides()
{
    // Editors are opened for every row on each call, because a reset drops the earlier ones.
    const int rows = m_overrides->rowCount();
    for (int row = 0; row < rows; ++row) {
        m_table->openPersistentEditor(m_overrides->index(row, PriceOverridesTable::PriceColumn));
        m_table->openPersistentEditor(m_overrides->index(row, PriceOverridesTable::RemoveColumn));
    }
    m_table->setVisible(rows > 0);
    m_noOverrides->setVisible(rows == 0);
}

} // namespace tamarel::inventory
