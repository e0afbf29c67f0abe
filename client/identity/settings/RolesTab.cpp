/*
 * Builds the permissions tab widget from two cards. The first holds the custom role chips, shown
 * after the built-in owner and admin, and an add-role row. The second holds the role pills, the
 * quick-template buttons, a module-by-action checkbox matrix with all/own scope choices, a
 * Settings-access checkbox and a save button. The constructor lays out the fixed widgets once and
 * wires user input straight to RolesTabModel calls. The model's changed signal drives refresh,
 * which clears and rebuilds the chips, pills and matrix from the model, then sets visibility and
 * enabled states by the user's rights and the busy flags.
 */
#include "identity/settings/RolesTab.h"

#include "common/rights/ModuleKeys.h"
#include "identity/settings/RolesTabModel.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::Card;
using kit::clearLayout;
using kit::makeButton;
using kit::makeInput;
using kit::makeLabel;
using kit::makeScrollingPage;
using kit::setButtonText;

namespace {

// The chip frame carries the "chip" role property for styling. The muted note label is added only
// when note is non-empty, so custom roles, which are passed an empty note, show their label alone.
QFrame *roleChip(const QString &text, const QString &note, QWidget *parent)
{
    auto *chip = new QFrame(parent);
    chip->setProperty("role", QStringLiteral("chip"));
    auto *line = new QHBoxLayout(chip);
    line->setContentsMargins(12, 4, 8, 4);
    line->setSpacing(6);
    line->addWidget(makeLabel(text, QStringLiteral("chipText"), chip));
    if (!note.isEmpty())
        line->addWidget(makeLabel(note, QStringLiteral("muted"), chip));
    return chip;
}

// A checkable pill whose checked state marks the current choice; it is used both for the role tabs
// and for the all/own scope buttons.
QPushButton *pillButton(const QString &text, bool checked, QWidget *parent)
{
    auto *button = makeButton(text, QStringLiteral("pill"), parent);
    button->setCheckable(true);
    button->setChecked(checked);
    return button;
}

} // namespace

RolesTab::RolesTab(RolesTabModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("page"));
    // The widget that owns the returned column becomes the parent of both cards.
    QVBoxLayout *column = makeScrollingPage(this, 960);
    QWidget *page = column->parentWidget();

    auto *roles = new Card(QStringLiteral("Roles"),
                           QStringLiteral("Create your own roles. Owner & Admin are built-in (full access)."), page);
    // Only the slot is placed here; fillRoles fills this row on every refresh.
    m_chips = new QHBoxLayout;
    m_chips->setSpacing(8);
    roles->body()->addLayout(m_chips);
    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(10);
    m_newRole = makeInput(QStringLiteral("New role name (e.g. accountant)"),
                          QStringLiteral("New role name (e.g. accountant)"), roles);
    // The same limit that setNewRole enforces with left(), so the field and the model never
    // disagree on length.
    m_newRole->setMaxLength(RolesTabModel::kMaxRoleLength);
    addRow->addWidget(m_newRole, 1);
    m_addRole = makeButton(QStringLiteral("Add Role"), QStringLiteral("primary"), roles);
    addRow->addWidget(m_addRole);
    roles->body()->addLayout(addRow);
    column->addWidget(roles);

    auto *access = new Card(QStringLiteral("Access Per Role"),
                            QStringLiteral("Pick a role to set its module access & approvals. Owner & Admin always "
                                           "have full access."),
                            page);
    m_roleTabs = new QHBoxLayout;
    m_roleTabs->setSpacing(6);
    access->body()->addLayout(m_roleTabs);

    // The template strip is a widget of its own, so refresh can hide it as a whole for
    // non-managers.
    m_templates = kit::makePlain(access);
    auto *templateColumn = new QVBoxLayout(m_templates);
    templateColumn->setContentsMargins(0, 6, 0, 6);
    auto *templateRow = new QHBoxLayout;
    templateRow->setSpacing(8);
    templateRow->addWidget(makeLabel(QStringLiteral("Quick template:"), QStringLiteral("fieldLabel"), m_templates));
    for (const RoleTemplate &preset : RolesTabModel::templates()) {
        auto *button = makeButton(preset.label, QStringLiteral("ghost"), m_templates);
        button->setToolTip(preset.title);
        button->setAccessibleDescription(preset.title);
        // The preset key is captured by value, so each button applies its own template. The model
        // is the connection's context, so the connection goes away with the model.
        connect(button, &QPushButton::clicked, &m_model, [this, key = preset.key] { m_model.applyTemplate(key); });
        templateRow->addWidget(button);
    }
    templateRow->addStretch();
    templateColumn->addLayout(templateRow);
    templateColumn->addWidget(
        makeLabel(QStringLiteral("Fills the matrix below — review & Save."), QStringLiteral("muted"), m_templates));
    access->body()->addWidget(m_templates);

    access->body()->addWidget(makeLabel(QStringLiteral("Module Access"), QStringLiteral("cardTitle"), access));
    auto *explain = makeLabel(
        QStringLiteral("View = read · Add = create · Edit = change · Delete = remove · Export = download/print. "
                       "Combine freely; none ticked = no access. All / Own next to View, Edit and Delete sets "
                       "whether that action applies to every record or only the user's own. Add has no scope "
                       "(creating a new record)."),
        QStringLiteral("muted"), access);
    explain->setWordWrap(true);
    access->body()->addWidget(explain);
    // Holds one group heading and one grid per module group; fillAccess clears and refills it.
    m_matrix = new QVBoxLayout;
    m_matrix->setSpacing(4);
    access->body()->addLayout(m_matrix);

    access->body()->addWidget(makeLabel(QStringLiteral("Settings Access"), QStringLiteral("cardTitle"), access));
    m_settingsAccess = new QCheckBox(QStringLiteral("Can open organization Settings"), access);
    m_settingsAccess->setAccessibleName(m_settingsAccess->text());
    access->body()->addWidget(m_settingsAccess);
    // Shown by refresh only to users who are not the owner.
    m_ownerOnly =
        makeLabel(QStringLiteral("Only the owner can grant Settings access."), QStringLiteral("muted"), access);
    access->body()->addWidget(m_ownerOnly);

    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_save = makeButton(QStringLiteral("Save Permissions"), QStringLiteral("primary"), access);
    saveRow->addWidget(m_save);
    access->body()->addLayout(saveRow);
    column->addWidget(access);
    column->addStretch();

    // Each keystroke is pushed into the model at once. Add Role is enabled only for text that is
    // not blank after trimming, and only while no role request is running; for example "  " trims
    // to empty, so the button stays disabled.
    connect(m_newRole, &QLineEdit::textChanged, &m_model, [this](const QString &text) {
        m_model.setNewRole(text);
        m_addRole->setEnabled(!text.trimmed().isEmpty() && !m_model.roleBusy());
    });
    // Enter and the button both call addRole, which itself rejects non-managers, a busy state, and
    // blank or reserved names.
    connect(m_newRole, &QLineEdit::returnPressed, &m_model, &RolesTabModel::addRole);
    connect(m_addRole, &QPushButton::clicked, &m_model, &RolesTabModel::addRole);
    connect(m_settingsAccess, &QCheckBox::toggled, &m_model, &RolesTabModel::setSettingsAccess);
    connect(m_save, &QPushButton::clicked, &m_model, &RolesTabModel::savePermissions);
    // Every model change rebuilds the tab. The first refresh call paints whatever state the model
    // already holds.
    connect(&m_model, &RolesTabModel::changed, this, &RolesTab::refresh);
    refresh();
}

// Owner and admin are always listed first as built-in, followed by each custom role. The remove
// button is added only for managers, and it is disabled while a role request is in flight.
void RolesTab::fillRoles()
{
    clearLayout(m_chips);
    // The Roles card is reached through the input's parent, so the chips belong to that card.
    QWidget *card = m_newRole->parentWidget();
    for (const QString &builtIn : {QStringLiteral("owner"), QStringLiteral("admin")})
        m_chips->addWidget(roleChip(builtIn, QStringLiteral("built-in"), card));
    for (const QString &role : m_model.roles()) {
        QFrame *chip = roleChip(RolesTabModel::roleLabel(role), {}, card);
        if (m_model.isManager()) {
            auto *remove = makeButton(QStringLiteral("×"), QStringLiteral("chipClose"), chip);
            remove->setAccessibleDescription(QStringLiteral("Remove %1").arg(role));
            remove->setEnabled(!m_model.roleBusy());
            // The role is captured by value because the chips are rebuilt on each refresh;
            // removeRole asks for confirmation before it patches anything.
            connect(remove, &QPushButton::clicked, &m_model, [this, role] { m_model.removeRole(role); });
            chip->layout()->addWidget(remove);
        }
        m_chips->addWidget(chip);
    }
    // The trailing stretch keeps the chips packed to the left.
    m_chips->addStretch();
}

void RolesTab::fillAccess()
{
    clearLayout(m_roleTabs);
    // Pills and matrix cells are parented to the Access card, which is the parent of the template
    // strip.
    QWidget *card = m_templates->parentWidget();
    for (const QString &role : m_model.roles()) {
        // Only the pill of the selected role starts checked; clicking another pill selects it in
        // the model, and the changed signal that follows rebuilds the pills.
        auto *tab = pillButton(RolesTabModel::roleLabel(role), role == m_model.selectedRole(), card);
        connect(tab, &QPushButton::clicked, &m_model, [this, role] { m_model.selectRole(role); });
        m_roleTabs->addWidget(tab);
    }
    m_roleTabs->addStretch();

    clearLayout(m_matrix);
    const bool manager = m_model.isManager();
    QString group;
    QGridLayout *grid = nullptr;
    int row = 0;
    // Modules are walked in moduleKeys order, and a new heading and grid start whenever the group
    // differs from the previous module's. Modules of one group therefore need to be adjacent to
    // share a grid.
    for (const auto &module : rights::moduleKeys()) {
        if (group != QString(module.group)) {
            group = QString(module.group);
            m_matrix->addSpacing(8);
            m_matrix->addWidget(makeLabel(group, QStringLiteral("fieldLabel"), card));
            grid = new QGridLayout;
            grid->setHorizontalSpacing(14);
            grid->setVerticalSpacing(2);
            grid->setColumnStretch(0, 1);
            int column = 1;
            for (const auto action : rights::kActions) {
                // Room for the scope buttons, so that every group's columns line up.
                const bool scoped = action != QLatin1String("add") && action != QLatin1String("export");
                // Scoped columns (view, edit, delete) get 134 pixels to fit the tick and two
                // 50-pixel scope buttons. Add and export get 44 pixels for the tick alone, so the
                // columns of every group line up.
                grid->setColumnMinimumWidth(column, scoped ? 134 : 44);
                grid->addWidget(makeLabel(QString(action), QStringLiteral("muted"), card), 0, column++);
            }
            m_matrix->addLayout(grid);
            // Row 0 holds the action headers, so module rows start at 1.
            row = 1;
        }
        const QString key(module.key);
        grid->addWidget(makeLabel(QString(module.label), QString(), card), row, 0);
        int column = 1;
        for (const auto actionView : rights::kActions) {
            const QString action(actionView);
            auto *cell = kit::makePlain(card);
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(3);
            auto *tick = new QCheckBox(cell);
            // The tick shows the role's effective actions and is read-only for non-managers.
            tick->setChecked(m_model.has(key, action));
            tick->setEnabled(manager);
            tick->setAccessibleName(action);
            tick->setAccessibleDescription(QString(module.label));
            // This uses clicked rather than toggled, so the setChecked call above does not fire a
            // model toggle while the matrix is built.
            connect(tick, &QCheckBox::clicked, &m_model, [this, key, action] { m_model.toggle(key, action); });
            line->addWidget(tick);
            // Scope buttons appear only for scoped actions that are ticked; an unticked view, edit
            // or delete shows the tick alone.
            if (action != u"add" && action != u"export" && tick->isChecked()) {
                // The model's current scope decides which of the two pills starts checked.
                const QString scope = m_model.scope(key, action);
                for (const QString &choice : {QStringLiteral("all"), QStringLiteral("own")}) {
                    auto *button = pillButton(choice, scope == choice, cell);
                    // Two small buttons share a cell with the tick: the pill's padding, trimmed.
                    button->setStyleSheet(QStringLiteral("padding: 3px 6px;"));
                    button->setFixedWidth(50);
                    button->setAccessibleDescription(QStringLiteral("%1 %2").arg(QString(module.label), action));
                    button->setEnabled(manager);
                    connect(button, &QPushButton::clicked, &m_model,
                            [this, key, action, choice] { m_model.setScope(key, action, choice); });
                    line->addWidget(button);
                }
            }
            line->addStretch();
            grid->addWidget(cell, row, column++);
        }
        ++row;
    }
}

// Rebuilds both dynamic areas, then hides the add row, the templates and the save button from
// non-managers.
void RolesTab::refresh()
{
    const bool manager = m_model.isManager();
    fillRoles();
    fillAccess();
    m_newRole->setVisible(manager);
    m_addRole->setVisible(manager);
    m_addRole->setEnabled(!m_model.roleBusy() && !m_model.newRole().trimmed().isEmpty());
    // The text is written only when it differs. Otherwise the field would reset its cursor while
    // the user types; after a successful add the model clears its value and this empties the
    // field.
    if (m_newRole->text() != m_model.newRole())
        m_newRole->setText(m_model.newRole());
    m_templates->setVisible(manager);
    const bool hasRole = !m_model.selectedRole().isEmpty();
    {
        // toggled is blocked during the sync, so checking the box in code does not call
        // setSettingsAccess and mark the working copy dirty.
        const QSignalBlocker quiet(m_settingsAccess);
        m_settingsAccess->setChecked(m_model.settingsAccess());
    }
    // Only the owner may change Settings access, and only when a role is selected.
    m_settingsAccess->setEnabled(m_model.isOwner() && hasRole);
    m_ownerOnly->setVisible(!m_model.isOwner());
    m_save->setVisible(manager);
    m_save->setEnabled(!m_model.saving());
    // The button is disabled and reads "Saving…" until the save reply arrives.
    setButtonText(m_save, m_model.saving() ? QStringLiteral("Saving…") : QStringLiteral("Save Permissions"));
}

} // namespace tamarel::identity
