#include "inventory/pricelists/PriceListFormScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/guard/FormGuard.h"
#include "core/money/MoneyText.h"
#include "identity/account/Schedule.h"
#include "inventory/items/StockStatus.h"
#include "inventory/pricelists/PriceListDraft.h"
#include "kit/form/FormPage.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

PriceListFormScreen::PriceListFormScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_draft(new PriceListDraft(context, identity::timerSchedule(this), this))
    , m_page(new kit::FormPage(QStringLiteral("New Price List"), QStringLiteral("Save Price List"), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    kit::Card *basics = m_page->addSection(QStringLiteral("Basic Information"));
    m_name = kit::makeInput(QStringLiteral("Name"), QStringLiteral("e.g. Wholesale Pricing"), basics);
    m_page->addField(basics, QStringLiteral("name"), QStringLiteral("Name"), m_name);
    m_currency = new core::CustomSelect(basics);
    m_currency->setOptions(core::textOptions(PriceListDraft::currencies()));
    m_currency->setAccessibleName(QStringLiteral("Currency"));
    m_page->addField(basics, QStringLiteral("currency"), QStringLiteral("Currency"), m_currency);
    m_description = kit::makeInput(QStringLiteral("Description"), QString(), basics);
    m_page->addField(basics, QStringLiteral("description"), QStringLiteral("Description"), m_description);

    kit::Card *adjustment = m_page->addSection(
        QStringLiteral("Global Price Adjustment"),
        QStringLiteral("Apply a percentage markup or markdown to all item base prices. You can override individual "
                       "items below."));
    m_kind = new core::CustomSelect(adjustment);
    m_kind->setOptions({{QStringLiteral("percentage"), QStringLiteral("% Markup/down")},
                        {QStringLiteral("fixed"), QStringLiteral("Fixed Amount")}});
    m_kind->setAccessibleName(QStringLiteral("Adjustment Type"));
    m_page->addField(adjustment, QStringLiteral("adjustmentType"), QStringLiteral("Adjustment Type"), m_kind);
    m_adjustment = kit::makeInput(QStringLiteral("Adjustment"), QStringLiteral("0"), adjustment);
    m_page->addField(adjustment, QStringLiteral("adjustment"), QStringLiteral("Adjustment"), m_adjustment);
    m_sentence = kit::makeLabel(QString(), QStringLiteral("muted"), adjustment);
    m_sentence->setWordWrap(true);
    adjustment->body()->addWidget(m_sentence);

    kit::Card *validity = m_page->addSection(QStringLiteral("Validity & Options"));
    m_from = new core::AppDatePicker(validity);
    m_from->setAccessibleName(QStringLiteral("Valid From"));
    m_page->addField(validity, QStringLiteral("validFrom"), QStringLiteral("Valid From"), m_from);
    m_to = new core::AppDatePicker(validity);
    m_to->setAccessibleName(QStringLiteral("Valid To"));
    m_page->addField(validity, QStringLiteral("validTo"), QStringLiteral("Valid To"), m_to);
    m_default = new QCheckBox(QStringLiteral("Set as default price list"), validity);
    m_default->setAccessibleName(m_default->text());
    validity->body()->addWidget(m_default);
    validity->body()->addWidget(
        kit::makeLabel(QStringLiteral("Used when no specific price list is assigned to a customer"),
                       QStringLiteral("muted"), validity));

    kit::Card *overrides =
        m_page->addSection(QStringLiteral("Item Price Overrides"),
                           QStringLiteral("Override specific item prices (overrides the global adjustment above)"));
    m_search = kit::makeInput(QStringLiteral("Add Item"), QStringLiteral("Search items by name or code…"), overrides);
    m_page->addField(overrides, QStringLiteral("items"), QStringLiteral("Add Item"), m_search);
    m_suggestions = new QVBoxLayout;
    m_suggestions->setSpacing(2);
    overrides->body()->addLayout(m_suggestions);
    m_overrides = new QVBoxLayout;
    m_overrides->setSpacing(6);
    overrides->body()->addLayout(m_overrides);

    connect(m_name, &QLineEdit::textEdited, m_draft,
            [this](const QString &text) { m_draft->setValue(QStringLiteral("name"), text); });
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
    connect(m_search, &QLineEdit::textChanged, this, &PriceListFormScreen::fillSuggestions);

    connect(m_draft, &PriceListDraft::edited, this, [this] { m_page->guard().markDirty(); });
    connect(m_draft, &PriceListDraft::saved, this, [this] { m_page->guard().reset(); });
    connect(m_draft, &PriceListDraft::changed, this, &PriceListFormScreen::refresh);
    connect(m_page, &kit::FormPage::saveRequested, m_draft, &PriceListDraft::save);
    connect(m_page, &kit::FormPage::leaveRequested, this,
            [this] { m_context.navigator.navigate(QStringLiteral("/Items/price-lists")); });

    m_draft->open();
    m_currency->setValue(m_draft->value(QStringLiteral("currency")));
    m_kind->setValue(m_draft->value(QStringLiteral("adjustmentType")));
    refresh();
}

void PriceListFormScreen::refresh()
{
    m_sentence->setText(m_draft->adjustmentSentence());
    m_sentence->setVisible(!m_sentence->text().isEmpty());
    m_page->setSaving(m_draft->saving());
    if (m_shownOverrides != m_draft->overrides().size())
        fillOverrides();
}

void PriceListFormScreen::fillSuggestions()
{
    kit::clearLayout(m_suggestions);
    QWidget *section = m_search->parentWidget();
    for (const QJsonObject &item : m_draft->suggestions(m_search->text())) {
        const QString text = item.value(u"name").toString() + QStringLiteral(" · ") +
                             item.value(u"item_code").toString() + QStringLiteral(" · ") +
                             core::formatAed(decimalOf(item.value(u"selling_price")));
        auto *choice = kit::makeButton(text, QStringLiteral("ghost"), section);
        const QString id = item.value(u"_id").toString();
        connect(choice, &QPushButton::clicked, this, [this, id] {
            m_draft->addItem(id);
            m_search->clear();
        });
        m_suggestions->addWidget(choice);
    }
}

void PriceListFormScreen::fillOverrides()
{
    kit::clearLayout(m_overrides);
    QWidget *section = m_search->parentWidget();
    const auto &entries = m_draft->overrides();
    m_shownOverrides = int(entries.size());
    if (entries.isEmpty()) {
        auto *empty = kit::makeLabel(
            QStringLiteral("No item overrides added. The global adjustment above will apply to all items."),
            QStringLiteral("muted"), section);
        empty->setWordWrap(true);
        m_overrides->addWidget(empty);
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        const PriceOverride &entry = entries[i];
        auto *line = new QHBoxLayout;
        line->addWidget(kit::makeLabel(entry.itemName, QStringLiteral("factValue"), section), 1);
        line->addWidget(
            kit::makeLabel(QStringLiteral("Base Price ") + core::formatAmount(double(entry.basePrice) / 100),
                           QStringLiteral("muted"), section));
        auto *price = kit::makeInput(QStringLiteral("Override Price"), QString(), section);
        price->setText(QString::number(double(entry.price) / 100, 'f', 2));
        price->setMaximumWidth(110);
        connect(price, &QLineEdit::textEdited, m_draft,
                [this, i](const QString &text) { m_draft->setOverridePrice(i, text); });
        line->addWidget(price);
        auto *remove = kit::makeButton(QStringLiteral("Remove"), QStringLiteral("tableLink"), section);
        connect(remove, &QPushButton::clicked, m_draft, [this, i] { m_draft->removeOverride(i); });
        line->addWidget(remove);
        m_overrides->addLayout(line);
    }
}

} // namespace tamarel::inventory
