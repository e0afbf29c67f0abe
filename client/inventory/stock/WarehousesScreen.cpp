/*
 * Builds the Warehouses page with Total, Active and Default cards, a table and a create-and-edit
 * dialog. The dialog is built on first use and then reused. It copies its inputs into a JSON
 * object for WarehousesModel::save or passes its id to deleteWarehouse. The model's saved and
 * deleted signals close it, and each changed signal resets its button labels and enabled states.
 * The screen's refresh, also driven by changed, rewrites the cards and rows. Loading and the
 * realtime subscription begin on the first event-loop turn.
 */
#include "inventory/stock/WarehousesScreen.h"

#include "core/controls/CustomSelect.h"
#include "core/money/MoneyText.h"
#include "inventory/stock/ListWiring.h"
#include "inventory/stock/RecordTable.h"
#include "inventory/stock/WarehousesModel.h"
#include "kit/dialog/Dialog.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/page/PageHeading.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// Must follow the order of the list that columns() returns. stretchColumn addresses Name through
// it.
enum Column { Name, Code, Location, Manager, Status };

struct Field {
    const char *key;
    const char *label;
    const char *placeholder;
};

// Each key is the JSON field that open reads into its input and that the save click writes back.
// Adding an entry adds both the input and the field.
constexpr Field kFields[] = {
    {"name", "Warehouse Name", ""},     {"code", "Code", "WH-001"}, {"location", "Location", "Dubai, UAE"},
    {"manager", "Manager", ""},         {"phone", "Phone", ""},     {"capacity", "Capacity (sq ft)", ""},
    {"description", "Description", ""},
};

// Empty text is shown as "—".
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QList<RecordTable::Column> columns()
{
    return {
        {QStringLiteral("Name"),
         [](const QJsonObject &warehouse, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return warehouse.value(u"name").toString();
             if (role == kit::StrongRole)
                 return true;
             // The tag appears only on the warehouse flagged default.
             if (role == kit::TagRole && warehouse.value(u"isDefault").toBool())
                 return QStringLiteral("DEFAULT");
             if (role == kit::SubtextRole)
                 return warehouse.value(u"description").toString();
             return {};
         }},
        textColumn(QStringLiteral("Code"), [](const QJsonObject &w) { return orDash(w.value(u"code").toString()); }),
        textColumn(QStringLiteral("Location"),
                   [](const QJsonObject &w) {
                       const QString location = w.value(u"location").toString();
                       // The pin prefix is added only when a location exists, so an empty one
                       // reads as a plain "—".
                       return location.isEmpty() ? QStringLiteral("—") : QStringLiteral("📍 ") + location;
                   }),
        textColumn(QStringLiteral("Manager"),
                   [](const QJsonObject &w) {
                       const QString manager = w.value(u"manager").toString();
                       return manager.isEmpty() ? QStringLiteral("—") : QStringLiteral("👤 ") + manager;
                   }),
        statusColumn(),
    };
}

} // namespace

// Parented to the owner, so the dialog lives as long as the screen that built it.
WarehouseDialog::WarehouseDialog(WarehousesModel &model, QWidget *owner)
    : QObject(owner)
    , m_model(model)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("New Warehouse"), 520))
{
    QWidget *card = m_dialog->card();
    for (const Field &field : kFields) {
        auto *input = kit::makeInput(QString::fromUtf8(field.label), QString::fromUtf8(field.placeholder), card);
        kit::addField(m_dialog->body(), QString::fromUtf8(field.label), input);
        m_inputs.insert(QString::fromLatin1(field.key), input);
        // Enter in any field acts like clicking the save button, going through the same model
        // checks. m_save is assigned further down, before any key can be pressed.
        connect(input, &QLineEdit::returnPressed, this, [this] { m_save->click(); });
    }
    m_status = new core::CustomSelect(card);
    m_status->setOptions({{QStringLiteral("active"), QStringLiteral("Active")},
                          {QStringLiteral("inactive"), QStringLiteral("Inactive")}});
    kit::addField(m_dialog->body(), QStringLiteral("Status"), m_status);
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_default = new QCheckBox(QStringLiteral("Set as default warehouse"), card);
    m_default->setAccessibleName(m_default->text());
    m_dialog->body()->addWidget(m_default);

    m_delete = m_dialog->addButton(QStringLiteral("Delete"), QStringLiteral("danger"));
    auto *cancel = m_dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    m_save = m_dialog->addButton(QStringLiteral("Create Warehouse"), QStringLiteral("primary"));
    connect(cancel, &QPushButton::clicked, m_dialog, &kit::Dialog::close);
    connect(m_delete, &QPushButton::clicked, this, [this] { m_model.deleteWarehouse(m_id); });
    connect(m_save, &QPushButton::clicked, this, [this] {
        QJsonObject warehouse;
        // Every input goes out as text, capacity included. The model converts capacity and checks
        // the name.
        for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
            warehouse.insert(it.key(), it.value()->text());
        warehouse.insert(QStringLiteral("status"), m_status->value());
        warehouse.insert(QStringLiteral("isDefault"), m_default->isChecked());
        m_model.save(m_id, warehouse);
    });
    // The dialog closes on any successful save, since a pending save blocks a second one.
    connect(&m_model, &WarehousesModel::saved, m_dialog, &kit::Dialog::close);
    // Closes only when the deleted warehouse is the one being edited.
    connect(&m_model, &WarehousesModel::deleted, this, [this](const QString &id) {
        if (id == m_id)
            m_dialog->close();
    });
    connect(&m_model, &WarehousesModel::changed, this, &WarehouseDialog::refresh);
}

void WarehouseDialog::open(const QJsonObject &warehouse)
{
    // An object without "_id", such as the empty one from New Warehouse, opens the dialog in
    // create mode.
    m_id = warehouse.value(u"_id").toString();
    m_dialog->setTitle(m_id.isEmpty() ? QStringLiteral("New Warehouse") : QStringLiteral("Edit Warehouse"));
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it) {
        const QJsonValue value = warehouse.value(it.key());
        // Numbers are shown as text, with 0 shown as empty, e.g. capacity 1500 becomes "1500" and
        // 0 becomes "". An empty capacity is saved back as 0.
        it.value()->setText(value.isDouble() ? (value.toDouble() == 0 ? QString() : QString::number(value.toDouble()))
                                             : value.toString());
    }
    m_status->setValue(statusOf(warehouse));
    m_default->setChecked(warehouse.value(u"isDefault").toBool());
    // Only an existing warehouse can be deleted from here.
    m_delete->setVisible(!m_id.isEmpty());
    refresh();
    m_dialog->open(m_inputs.value(QStringLiteral("name")));
}

void WarehouseDialog::refresh()
{
    // The label follows the mode, and "Saving…" replaces it while a save is pending.
    const QString save = m_id.isEmpty() ? QStringLiteral("Create Warehouse") : QStringLiteral("Update");
    kit::setButtonText(m_save, m_model.saving() ? QStringLiteral("Saving…") : save);
    m_save->setEnabled(!m_model.saving());
    // Delete is disabled only while this warehouse's own delete is pending.
    m_delete->setEnabled(!m_model.deleting(m_id));
}

WarehousesScreen::WarehousesScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new WarehousesModel(context, this))
    , m_rows(new RecordTable(columns(), this))
    , m_page(new kit::ListPage(QStringLiteral("Warehouses"), QStringLiteral("Manage your storage locations"), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    auto *add = m_page->heading()->addButton(QStringLiteral("New Warehouse"), QStringLiteral("primary"));
    // An empty object puts the dialog in create mode.
    connect(add, &QPushButton::clicked, this, [this] { dialog()->open({}); });
    for (const QString &caption : {QStringLiteral("Total"), QStringLiteral("Active"), QStringLiteral("Default")}) {
        QPushButton *card = m_page->addCard(caption);
        // The cards are only figures, not filters. refresh addresses them by index 0 to 2 in this
        // order.
        card->setCheckable(false);
        m_cards.append(card);
    }
    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(Name);
    // Clicking a row opens the same dialog filled with that warehouse, in edit mode.
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int) { dialog()->open(m_rows->record(row)); });
    m_model->setNoun(QStringLiteral("warehouse"), QStringLiteral("warehouses"));
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &WarehousesModel::setPage);

    connect(m_model, &WarehousesModel::changed, this, &WarehousesScreen::refresh);
    // Runs once before any data arrives, so the cards and table start in their loading state.
    refresh();
    // Deferred so construction finishes before the first request is sent.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe({QStringLiteral("warehouses_updated")});
    });
}

WarehouseDialog *WarehousesScreen::dialog()
{
    // Built once on first use. Later opens refill the same dialog.
    if (!m_dialog)
        m_dialog = new WarehouseDialog(*m_model, this);
    return m_dialog;
}

void WarehousesScreen::refresh()
{
    m_page->setCardFigure(m_cards[0], QStringLiteral("Total"), core::formatCount(m_model->records().size()));
    m_page->setCardFigure(m_cards[1], QStringLiteral("Active"), core::formatCount(m_model->activeCount()));
    // Shows the default warehouse's name, or "—" when none is flagged.
    m_page->setCardFigure(m_cards[2], QStringLiteral("Default"), m_model->defaultName());
    showRows(*m_page, *m_model, *m_rows,
             {QStringLiteral("Loading warehouses…"), QStringLiteral("Failed to load warehouses"),
              QStringLiteral("No warehouses yet"),
              QStringLiteral("Add your first storage location to start tracking inventory by warehouse.")});
}

} // namespace tamarel::inventory
