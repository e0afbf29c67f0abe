/*
 * Builds the "New Adjustment" form over an AdjustmentDraft and keeps the two in step. Each control
 * writes its edits straight into the draft through a setter. Each changed signal from the draft
 * runs refresh, which rewrites the controls from the draft's state. Item search goes through
 * fillSuggestions, which lists the draft's matches as buttons until one is chosen. Save and Enter
 * in the quantity field ask the draft to save, and the dialog closes only when the draft emits
 * saved. open must be called for each showing, because it restarts the draft.
 */
#include "inventory/stock/AdjustmentDialog.h"

#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/AdjustmentDraft.h"
#include "inventory/stock/StockTexts.h"
#include "kit/dialog/Dialog.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

const QList<std::pair<QString, QString>> &types()
{
    // Keys are the type values the draft and the service use, and labels are the pill captions.
    // refresh matches pill i to entry i, so the strip must be built from this list in this order.
    static const QList<std::pair<QString, QString>> list{{QStringLiteral("increase"), QStringLiteral("Add Stock")},
                                                         {QStringLiteral("decrease"), QStringLiteral("Remove Stock")},
                                                         {QStringLiteral("transfer"), QStringLiteral("Transfer")}};
    return list;
}

// A field row that can be shown and hidden as one.
QWidget *fieldRow(QWidget *parent, const QString &label, QWidget *control)
{
    // The row wraps label and control together, so hiding the row hides both. m_toRow relies on
    // this so that it appears only for transfers.
    auto *row = kit::makePlain(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    control->setParent(row);
    kit::addField(column, label, control);
    return row;
}

} // namespace

AdjustmentDialog::AdjustmentDialog(AdjustmentDraft &draft, QWidget *owner)
    : QObject(owner)
    , m_draft(draft)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("New Adjustment"), 520))
{
    QWidget *card = m_dialog->card();
    QVBoxLayout *body = m_dialog->body();

    m_type = new kit::PillStrip(card);
    for (const auto &[key, label] : types()) {
        QPushButton *pill = m_type->addPill(label, QStringLiteral("pill"));
        // A click only sets the key on the draft. The pill's checked state is then set by refresh
        // from the draft's type, not by the click itself.
        connect(pill, &QPushButton::clicked, &m_draft, [this, key] { m_draft.setType(key); });
    }
    body->addWidget(kit::makeLabel(QStringLiteral("Adjustment Type"), QStringLiteral("fieldLabel"), card));
    body->addWidget(m_type);

    m_search = kit::makeInput(QStringLiteral("Item"), QStringLiteral("Search items…"), card);
    kit::addField(body, QStringLiteral("Item"), m_search);
    // textChanged also fires on clear(), so opening the dialog or choosing an item reruns
    // fillSuggestions, which then empties the list.
    connect(m_search, &QLineEdit::textChanged, this, &AdjustmentDialog::fillSuggestions);
    m_suggestions = new QVBoxLayout;
    m_suggestions->setSpacing(2);
    body->addLayout(m_suggestions);
    // m_chosen takes the search field's place once an item is chosen; refresh swaps the visibility
    // of the two.
    m_chosen = kit::makePlain(card);
    auto *chosenLine = new QHBoxLayout(m_chosen);
    chosenLine->setContentsMargins(0, 0, 0, 0);
    auto *names = new QVBoxLayout;
    m_itemName = kit::makeLabel(QString(), QStringLiteral("factValue"), m_chosen);
    m_itemLine = kit::makeLabel(QString(), QStringLiteral("muted"), m_chosen);
    names->addWidget(m_itemName);
    names->addWidget(m_itemLine);
    chosenLine->addLayout(names, 1);
    auto *clear = kit::makeButton(QStringLiteral("Clear"), QStringLiteral("tableLink"), m_chosen);
    // Clearing the item empties the draft's item, and refresh then shows the search field again.
    connect(clear, &QPushButton::clicked, &m_draft, &AdjustmentDraft::clearItem);
    chosenLine->addWidget(clear);
    body->addWidget(m_chosen);

    m_warehouse = new core::CustomSelect;
    m_warehouse->setAccessibleName(QStringLiteral("Warehouse"));
    body->addWidget(fieldRow(card, QStringLiteral("Warehouse"), m_warehouse));
    // The warehouse options are not set here but in refresh, because the list arrives only after
    // the request made by the draft's start returns.
    connect(m_warehouse, &core::CustomSelect::changed, &m_draft, &AdjustmentDraft::setWarehouseId);
    m_toWarehouse = new core::CustomSelect;
    m_toWarehouse->setAccessibleName(QStringLiteral("To Warehouse"));
    m_toRow = fieldRow(card, QStringLiteral("To Warehouse"), m_toWarehouse);
    body->addWidget(m_toRow);
    connect(m_toWarehouse, &core::CustomSelect::changed, &m_draft, &AdjustmentDraft::setToWarehouseId);

    m_quantity = kit::makeInput(QStringLiteral("Quantity"), QStringLiteral("0.00"), card);
    kit::addField(body, QStringLiteral("Quantity"), m_quantity);
    // textEdited, unlike textChanged, is not emitted by setText, so when refresh writes the
    // draft's quantity back it does not call setQuantity again.
    connect(m_quantity, &QLineEdit::textEdited, &m_draft, &AdjustmentDraft::setQuantity);
    m_preview = kit::makeLabel(QString(), QStringLiteral("muted"), card);
    body->addWidget(m_preview);

    m_reason = new core::CustomSelect(card);
    QList<core::SelectOption> reasons;
    // The reason options are a fixed list from the draft, so they are set once here, unlike the
    // warehouses, which are reset on each refresh.
    for (const QString &reason : AdjustmentDraft::reasons())
        reasons.append({reason, AdjustmentDraft::reasonText(reason)});
    m_reason->setOptions(reasons);
    m_reason->setAccessibleName(QStringLiteral("Reason"));
    kit::addField(body, QStringLiteral("Reason"), m_reason);
    connect(m_reason, &core::CustomSelect::changed, &m_draft, &AdjustmentDraft::setReason);

    m_reference = kit::makeInput(QStringLiteral("Reference #"), QStringLiteral("Optional"), card);
    kit::addField(body, QStringLiteral("Reference #"), m_reference);
    connect(m_reference, &QLineEdit::textEdited, &m_draft, &AdjustmentDraft::setReference);
    m_date = new core::AppDatePicker(card);
    m_date->setAccessibleName(QStringLiteral("Date"));
    kit::addField(body, QStringLiteral("Date"), m_date);
    connect(m_date, &core::AppDatePicker::changed, &m_draft, &AdjustmentDraft::setDate);
    m_notes = kit::makeInput(QStringLiteral("Notes"), QString(), card);
    kit::addField(body, QStringLiteral("Notes"), m_notes);
    connect(m_notes, &QLineEdit::textEdited, &m_draft, &AdjustmentDraft::setNotes);

    auto *cancel = m_dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    // Starts as "Add Stock"; refresh replaces the text with the draft's saveText, or with
    // "Saving…" while a request is out.
    m_save = m_dialog->addButton(QStringLiteral("Add Stock"), QStringLiteral("primary"));
    connect(cancel, &QPushButton::clicked, m_dialog, &kit::Dialog::close);
    connect(m_save, &QPushButton::clicked, &m_draft, &AdjustmentDraft::save);
    connect(m_quantity, &QLineEdit::returnPressed, &m_draft, &AdjustmentDraft::save);
    // The dialog closes only after a successful save. A refused save leaves it open, and the draft
    // shows the error notice.
    connect(&m_draft, &AdjustmentDraft::saved, m_dialog, &kit::Dialog::close);
    connect(&m_draft, &AdjustmentDraft::changed, this, &AdjustmentDialog::refresh);
}

void AdjustmentDialog::open()
{
    // start resets the draft, but refresh never writes the search, reference or notes fields back,
    // so those line edits are cleared here. The refresh call shows the reset state before the
    // catalogue and warehouses arrive.
    m_draft.start();
    m_search->clear();
    m_quantity->clear();
    m_reference->clear();
    m_notes->clear();
    refresh();
    m_dialog->open(m_search);
}

void AdjustmentDialog::fillSuggestions()
{
    kit::clearLayout(m_suggestions);
    // No list is shown while the search is blank or an item is already chosen. The layout is
    // cleared first either way, so the old buttons go, and fit resizes the dialog to the new
    // contents.
    if (m_search->text().trimmed().isEmpty() || !m_draft.item().isEmpty()) {
        m_dialog->fit();
        return;
    }
    // The draft returns at most eight items. Each one is shown as "name · code · Qty: q", for
    // example "Bolt · ITM-001 · Qty: 12".
    for (const QJsonObject &item : m_draft.suggestions(m_search->text())) {
        const QString text = item.value(u"name").toString() + QStringLiteral(" · ") +
                             item.value(u"item_code").toString() + QStringLiteral(" · Qty: ") +
                             quantityText(decimalOf(item.value(u"quantity")));
        auto *choice = kit::makeButton(text, QStringLiteral("ghost"), m_dialog->card());
        const QString id = item.value(u"_id").toString();
        // The id is captured by value for the button. Clearing the search after choosing triggers
        // fillSuggestions again, which now returns early because an item is set.
        connect(choice, &QPushButton::clicked, this, [this, id] {
            m_draft.chooseItem(id);
            m_search->clear();
        });
        m_suggestions->addWidget(choice);
    }
    m_dialog->fit();
}

void AdjustmentDialog::refresh()
{
    // Exactly one pill is checked: the one whose key equals the draft's type.
    for (int i = 0; i < types().size(); ++i)
        m_type->pill(i)->setChecked(types()[i].first == m_draft.type());
    const bool chosen = !m_draft.item().isEmpty();
    m_chosen->setVisible(chosen);
    m_search->setVisible(!chosen);
    m_itemName->setText(m_draft.item().value(u"name").toString());
    m_itemLine->setText(m_draft.itemLine());
    QList<core::SelectOption> warehouses;
    for (const QJsonObject &warehouse : m_draft.warehouses())
        warehouses.append({warehouse.value(u"_id").toString(), warehouse.value(u"name").toString()});
    m_warehouse->setOptions(warehouses);
    // setOptions replaces the whole list on every refresh, so the selected value has to be set
    // again after it, for both selects.
    m_warehouse->setValue(m_draft.warehouseId());
    m_toWarehouse->setOptions(warehouses);
    m_toWarehouse->setValue(m_draft.toWarehouseId());
    m_toRow->setVisible(m_draft.type() == u"transfer");
    // The field is written only when it differs, which leaves the caret alone while the user
    // types. On open, the draft's empty quantity clears the field.
    if (m_quantity->text() != m_draft.quantity())
        m_quantity->setText(m_draft.quantity());
    const QString preview = m_draft.preview();
    // With no item chosen, the draft's preview is empty, and so is the label; otherwise it reads,
    // for example, "Preview: 12 → 7.00 pcs".
    m_preview->setText(preview.isEmpty() ? QString() : QStringLiteral("Preview: ") + preview);
    m_reason->setValue(m_draft.reason());
    m_date->setValue(m_draft.date());
    // While saving, the button reads "Saving…" and is disabled. A second save from the Enter key
    // is still ignored by the draft's own m_saving check.
    kit::setButtonText(m_save, m_draft.saving() ? QStringLiteral("Saving…") : m_draft.saveText());
    m_save->setEnabled(!m_draft.saving());
    // With an item chosen, fillSuggestions only clears any buttons left over from the search.
    if (chosen)
        fillSuggestions();
    m_dialog->fit();
}

} // namespace tamarel::inventory
