/*
 * Shows the item groups page: three count cards, a search box and a table whose rows come from
 * `ItemGroupsModel::filtered`. `columns` maps each record to the table's cells, and `fillActions`
 * puts Edit and Delete buttons into the last column after every refresh. One `GroupDialog`, made
 * on first use, creates or edits a group and closes when the model reports `saved`. Deletion asks
 * for confirmation first. The model loads and subscribes only once the event loop runs.
 */
#include "inventory/groups/ItemGroupsScreen.h"

#include "core/controls/CustomSelect.h"
#include "core/dialog/Confirm.h"
#include "core/money/MoneyText.h"
#include "inventory/groups/ItemGroupsModel.h"
#include "inventory/stock/ListWiring.h"
#include "inventory/stock/RecordTable.h"
#include "kit/dialog/Dialog.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/page/PageHeading.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// Column positions; the order must match the list returned by `columns`.
enum Column { Name, Prefix, SubGroups, Status, Actions };

QList<RecordTable::Column> columns(const ItemGroupsModel &model)
{
    return {
        {QStringLiteral("Name"),
         [](const QJsonObject &group, int role) -> QVariant {
             // Four spaces per level plus "└ " below the top, so depth 2 gives eight spaces, "└ "
             // and then the name.
             if (role == Qt::DisplayRole)
                 return QString(group.value(u"depth").toInt() * 4, u' ') +
                        (group.value(u"depth").toInt() > 0 ? QStringLiteral("└ ") : QString()) +
                        group.value(u"name").toString();
             if (role == kit::SubtextRole)
                 return group.value(u"description").toString();
             // The group's stored colour, or "#3b82f6", the first palette entry, when none is
             // stored.
             if (role == Qt::DecorationRole)
                 return QColor(group.value(u"color").toString(QStringLiteral("#3b82f6")));
             // True only for top-level rows.
             if (role == kit::StrongRole)
                 return group.value(u"depth").toInt() == 0;
             return {};
         }},
        textColumn(QStringLiteral("Prefix"),
                   [](const QJsonObject &group) {
                       const QString prefix = group.value(u"prefix").toString();
                       // "ELEC" shows as "ELEC-", and a group with no prefix leaves the cell
                       // blank.
                       return prefix.isEmpty() ? QString() : prefix + u'-';
                   }),
        textColumn(QStringLiteral("Sub-groups"),
                   [&model](const QJsonObject &group) {
                       // Counted from the model each time the cell is read: 0 is blank, 1 gives "1
                       // sub-group" and 3 gives "3 sub-groups".
                       const int count = model.subGroupCount(group.value(u"_id").toString());
                       return count == 0 ? QString()
                                         : QStringLiteral("%1 %2").arg(count).arg(
                                               count == 1 ? QStringLiteral("sub-group") : QStringLiteral("sub-groups"));
                   }),
        statusColumn(),
        {QString(), [](const QJsonObject &, int) -> QVariant { return {}; }},
    };
}

} // namespace

// One dialog serves both create and edit, and `m_id` decides which. Its widgets are built once and
// refilled by `open`.
GroupDialog::GroupDialog(ItemGroupsModel &model, QWidget *owner)
    : QObject(owner)
    , m_model(model)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("New Group"), 480))
{
    QWidget *card = m_dialog->card();
    QVBoxLayout *body = m_dialog->body();
    m_name = kit::makeInput(QStringLiteral("Group Name"), QStringLiteral("e.g. Electronics"), card);
    kit::addField(body, QStringLiteral("Group Name"), m_name);
    m_description = kit::makeInput(QStringLiteral("Description"), QStringLiteral("Optional description"), card);
    kit::addField(body, QStringLiteral("Description"), m_description);
    m_prefix = kit::makeInput(QStringLiteral("Item Code Prefix"), QStringLiteral("e.g. ELEC, FURN, IT"), card);
    m_prefixHint = kit::addField(body, QStringLiteral("Item Code Prefix"), m_prefix,
                                 QStringLiteral("used in item codes for this group"));
    m_parent = new core::CustomSelect(card);
    m_parent->setAccessibleName(QStringLiteral("Parent Group"));
    kit::addField(body, QStringLiteral("Parent Group"), m_parent);
    m_colour = new core::CustomSelect(card);
    QList<core::SelectOption> colours;
    for (const QString &colour : ItemGroupsModel::colours())
        colours.append({colour, colour});
    m_colour->setOptions(colours);
    m_colour->setAccessibleName(QStringLiteral("Colour"));
    kit::addField(body, QStringLiteral("Colour"), m_colour);
    m_status = new core::CustomSelect(card);
    m_status->setOptions({{QStringLiteral("active"), QStringLiteral("Active")},
                          {QStringLiteral("inactive"), QStringLiteral("Inactive")}});
    m_status->setAccessibleName(QStringLiteral("Status"));
    kit::addField(body, QStringLiteral("Status"), m_status);

    auto *cancel = m_dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    m_save = m_dialog->addButton(QStringLiteral("Create Group"), QStringLiteral("primary"));
    connect(cancel, &QPushButton::clicked, m_dialog, &kit::Dialog::close);
    // `textEdited` fires only for user edits, so filling the fields in `open` leaves the prefix
    // alone. Until the prefix is typed, it follows the name: "Furniture" gives "FURN".
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &name) {
        if (!m_prefixTyped)
            m_prefix->setText(ItemGroupsModel::prefixFromName(name));
        refresh();
    });
    // Once typed, the prefix stops following the name. The `setText` here is not a user edit, so
    // it does not re-enter this handler.
    connect(m_prefix, &QLineEdit::textEdited, this, [this](const QString &typed) {
        m_prefixTyped = true;
        m_prefix->setText(ItemGroupsModel::cleanPrefix(typed));
        refresh();
    });
    // An empty `m_id` makes the model create a group; the name is sent trimmed and the other
    // fields as they stand.
    auto save = [this] {
        m_model.save(m_id, QJsonObject{{"name", m_name->text().trimmed()},
                                       {"description", m_description->text()},
                                       {"prefix", m_prefix->text()},
                                       {"parentId", m_parent->value()},
                                       {"color", m_colour->value()},
                                       {"status", m_status->value()}});
    };
    connect(m_save, &QPushButton::clicked, this, save);
    connect(m_name, &QLineEdit::returnPressed, this, save);
    // The dialog stays open on failure, keeping the input for another try.
    connect(&m_model, &ItemGroupsModel::saved, m_dialog, &kit::Dialog::close);
    connect(&m_model, &ItemGroupsModel::changed, this, &GroupDialog::refresh);
}

void GroupDialog::open(const QJsonObject &group)
{
    m_id = group.value(u"_id").toString();
    m_dialog->setTitle(m_id.isEmpty() ? QStringLiteral("New Group") : QStringLiteral("Edit Group"));
    m_name->setText(group.value(u"name").toString());
    m_description->setText(group.value(u"description").toString());
    m_prefix->setText(group.value(u"prefix").toString());
    // An existing prefix counts as typed, so renaming a group keeps its stored prefix.
    m_prefixTyped = !m_prefix->text().isEmpty();
    // The empty value means no parent, and a root group selects it.
    QList<core::SelectOption> parents{{QString(), QStringLiteral("None (root group)")}};
    for (const QJsonObject &parent : m_model.parentChoices(m_id))
        parents.append({parent.value(u"_id").toString(), parent.value(u"name").toString()});
    m_parent->setOptions(parents);
    m_parent->setValue(group.value(u"parentId").toString());
    m_colour->setValue(group.value(u"color").toString(QStringLiteral("#3b82f6")));
    m_status->setValue(statusOf(group));
    refresh();
    m_dialog->open(m_name);
}

void GroupDialog::refresh()
{
    const QString prefix = m_prefix->text();
    // A prefix of "ELEC" shows "Item codes will start with: ELEC-".
    m_prefixHint->setText(prefix.isEmpty() ? QStringLiteral("used in item codes for this group")
                                           : QStringLiteral("Item codes will start with: %1-").arg(prefix));
    const QString save = m_id.isEmpty() ? QStringLiteral("Create Group") : QStringLiteral("Update Group");
    // While a save waits, the button reads "Saving…" and is disabled.
    kit::setButtonText(m_save, m_model.saving() ? QStringLiteral("Saving…") : save);
    m_save->setEnabled(!m_model.saving());
}

ItemGroupsScreen::ItemGroupsScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new ItemGroupsModel(context, this))
    , m_rows(new RecordTable(columns(*m_model), this))
    , m_page(new kit::ListPage(QStringLiteral("Item Groups"),
                               QStringLiteral("Organise your items into groups and sub-groups"), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    auto *add = m_page->heading()->addButton(QStringLiteral("New Group"), QStringLiteral("primary"));
    // An empty object opens the dialog for a new group.
    connect(add, &QPushButton::clicked, this, [this] { dialog()->open({}); });
    for (const QString &caption :
         {QStringLiteral("Total Groups"), QStringLiteral("Root Groups"), QStringLiteral("Sub-groups")}) {
        QPushButton *card = m_page->addCard(caption);
        // Not checkable: these cards only display figures.
        card->setCheckable(false);
        m_cards.append(card);
    }
    QLineEdit *search = m_page->addSearch(QStringLiteral("Search groups…"));
    // Each text change goes to the model's search.
    connect(search, &QLineEdit::textChanged, m_model, &ItemGroupsModel::setSearch);

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(Name);
    // A fixed 140-pixel section holds the Edit and Delete buttons.
    table->horizontalHeader()->setSectionResizeMode(Actions, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(Actions, 140);
    // A click in any column but Actions opens the dialog with the stored record, looked up by id,
    // so the row's added `depth` is not sent back.
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int column) {
        if (column != Actions)
            dialog()->open(m_model->record(m_rows->record(row).value(u"_id").toString()));
    });
    m_model->setNoun(QStringLiteral("group"), QStringLiteral("groups"));
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &ItemGroupsModel::setPage);

    connect(m_model, &ItemGroupsModel::changed, this, &ItemGroupsScreen::refresh);
    refresh();
    // A zero timer defers loading and the `item_groups_updated` subscription until after
    // construction returns.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe({QStringLiteral("item_groups_updated")});
    });
}

GroupDialog *ItemGroupsScreen::dialog()
{
    // Built on first use and reused for every later open.
    if (!m_dialog)
        m_dialog = new GroupDialog(*m_model, this);
    return m_dialog;
}

void ItemGroupsScreen::refresh()
{
    const int total = int(m_model->records().size());
    m_page->setCardFigure(m_cards[0], QStringLiteral("Total Groups"), core::formatCount(total));
    m_page->setCardFigure(m_cards[1], QStringLiteral("Root Groups"), core::formatCount(m_model->rootCount()));
    // Every group not counted as a root is a sub-group, so 10 groups with 3 roots shows 7.
    m_page->setCardFigure(m_cards[2], QStringLiteral("Sub-groups"), core::formatCount(total - m_model->rootCount()));
    // Passes the loading, failure and empty-state texts for the model's current state.
    showRows(*m_page, *m_model, *m_rows,
             {QStringLiteral("Loading…"), QStringLiteral("Failed to load item groups"),
              QStringLiteral("No item groups yet"),
              QStringLiteral("Create your first group to start organising items.")});
    // Run after the rows are placed, because the buttons bind to the current row indices.
    fillActions();
}

void ItemGroupsScreen::fillActions()
{
    kit::DataTable *table = m_page->table();
    // Cells are rebuilt on every refresh, so each one reflects the current row order and delete
    // state.
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        // Edit opens the stored record, which has no `depth` field from the table.
        const QJsonObject group = m_model->record(m_rows->record(row).value(u"_id").toString());
        auto *cell = kit::makePlain(table);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(4, 0, 8, 0);
        line->addStretch();
        auto *edit = kit::makeButton(QStringLiteral("Edit"), QStringLiteral("tableLink"), cell);
        connect(edit, &QPushButton::clicked, this, [this, group] { dialog()->open(group); });
        line->addWidget(edit);
        auto *remove = kit::makeButton(QStringLiteral("Delete"), QStringLiteral("tableLink"), cell);
        // Disabled while this group's delete request is pending.
        remove->setEnabled(!m_model->deleting(group.value(u"_id").toString()));
        connect(remove, &QPushButton::clicked, this, [this, group] { askDelete(group); });
        line->addWidget(remove);
        // The table deletes any earlier widget at this index, so repeated refreshes do not pile up
        // cells.
        table->setIndexWidget(m_rows->index(row, Actions), cell);
    }
}

void ItemGroupsScreen::askDelete(const QJsonObject &group)
{
    core::ConfirmOptions options;
    options.title = QStringLiteral("Delete group?");
    options.message = QStringLiteral("This will permanently remove the group. Items inside it will not be deleted, "
                                     "but will lose this grouping.");
    options.confirmLabel = QStringLiteral("Delete");
    // Marks the confirmation as destructive.
    options.danger = true;
    const QString id = group.value(u"_id").toString();
    // Only the id is captured, and the delete runs only on a yes.
    core::confirm(options, [this, id](bool yes) {
        if (yes)
            m_model->deleteGroup(id);
    });
}

} // namespace tamarel::inventory
