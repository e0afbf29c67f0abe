/*
 * Edits per-module approval workflows held in ApprovalsTabModel. The constructor builds a fixed
 * frame: an intro card with the active-workflow text, a module list card on the left, an editor
 * card on the right, and a save button. Each model changed calls refresh, which clears and
 * recreates the module list and editor widgets, binding each control back to the model by module
 * key or by condition or step index. Model setters emit changed, so each edit rebuilds the view.
 * While a condition value is being typed, m_typing makes refresh skip the editor rebuild so the
 * focused line edit is not destroyed under the cursor.
 */
#include "identity/settings/ApprovalsTab.h"

#include "common/rights/RoleRules.h"
#include "core/controls/CustomSelect.h"
#include "identity/settings/ApprovalsTabModel.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::identity {

namespace {

using kit::makeButton;
using kit::makeLabel;

// Returns a label with word wrap on, for long help text in the narrow editor.
QLabel *wrapped(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = makeLabel(text, role, parent);
    label->setWordWrap(true);
    return label;
}

// Builds a checkable pill whose checked state is set from the model. A click flips it locally, but
// the changed that follows rebuilds it from model state.
QPushButton *toggle(const QString &text, bool checked, bool enabled, QWidget *parent)
{
    auto *button = makeButton(text, QStringLiteral("pill"), parent);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setEnabled(enabled);
    return button;
}

QString roleText(const QString &role)
{
    return rights::roleLabel(role);
}

// Clamps to at least one, so a count of 3 reads "3 steps", and 0 or 1 reads "1 step".
QString stepsText(qsizetype count)
{
    const auto n = std::max<qsizetype>(1, count);
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("step") : QStringLiteral("steps"));
}

} // namespace

ApprovalsTab::ApprovalsTab(ApprovalsTabModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("page"));
    // The column lives in a scrolling page; its parent widget becomes the parent for the cards and
    // the save button.
    QVBoxLayout *column = kit::makeScrollingPage(this, 1100);
    QWidget *page = column->parentWidget();

    auto *intro = new kit::Card(QStringLiteral("Approval Workflows"),
                                QStringLiteral("Per module: turn approval on, choose when it's required, and chain "
                                               "approvers. Owner & Admin can always approve."),
                                page);
    m_active = makeLabel({}, QStringLiteral("muted"), intro);
    intro->body()->addWidget(m_active);
    column->addWidget(intro);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *modulesCard = new kit::Card(QString(), {}, page);
    modulesCard->title()->hide();
    modulesCard->setMinimumWidth(220);
    modulesCard->setMaximumWidth(280);
    // Holds the body layout that fillModules clears and refills on every refresh.
    m_modules = modulesCard->body();
    row->addWidget(modulesCard, 0, Qt::AlignTop);
    auto *editorCard = new kit::Card(QString(), {}, page);
    editorCard->title()->hide();
    // Holds the body layout that fillEditor clears and refills, unless a condition value is being
    // typed.
    m_editor = editorCard->body();
    row->addWidget(editorCard, 1);
    column->addLayout(row);

    m_save = makeButton(QStringLiteral("Save Workflows"), QStringLiteral("primary"), page);
    column->addWidget(m_save, 0, Qt::AlignRight);
    column->addStretch();

    // Saving goes straight to the model; the Saving… label and the disabled state come back
    // through refresh.
    connect(m_save, &QPushButton::clicked, &m_model, &ApprovalsTabModel::save);
    connect(&m_model, &ApprovalsTabModel::changed, this, &ApprovalsTab::refresh);
    refresh();
}

void ApprovalsTab::refresh()
{
    m_active->setText(m_model.activeText());
    kit::setButtonText(m_save, m_model.saving() ? QStringLiteral("Saving…") : QStringLiteral("Save Workflows"));
    // Hidden for read-only users, but it stays visible during a save in progress so its Saving…
    // state can be seen.
    m_save->setVisible(m_model.editable() || m_model.saving());
    m_save->setEnabled(!m_model.saving());
    fillModules();
    // m_typing is true only inside the condition-value handler; skipping the rebuild there keeps
    // the focused QLineEdit alive.
    if (!m_typing)
        fillEditor();
}

void ApprovalsTab::fillModules()
{
    // Every refresh discards the old buttons, so any pointer to a previous button is invalid
    // afterward.
    kit::clearLayout(m_modules);
    QWidget *parent = m_modules->parentWidget();
    QString group;
    // A group header is emitted whenever the group differs from the previous module's, so groups
    // listed A, A, B, A produce headers A, B, A; modules must be adjacent to share one header.
    for (const WorkflowModule &module : ApprovalsTabModel::modules()) {
        // The group starts as an empty string, so the first module with a non-empty group always
        // gets a header.
        if (module.group != group) {
            group = module.group;
            m_modules->addWidget(makeLabel(group, QStringLiteral("fieldLabel"), parent));
        }
        const QString summary = m_model.summaryOf(module.key);
        auto *button =
            toggle(module.label + QStringLiteral(" · ") + summary, module.key == m_model.selected(), true, parent);
        // The key is captured by value, so the handler still selects the right module after the
        // loop's reference goes out of scope.
        connect(button, &QPushButton::clicked, &m_model, [this, key = module.key] { m_model.select(key); });
        m_modules->addWidget(button);
    }
}

void ApprovalsTab::fillEditor()
{
    kit::clearLayout(m_editor);
    QWidget *parent = m_editor->parentWidget();
    // selected() must name a module listed in modules(), because the result of moduleOf is
    // dereferenced below without a check.
    const WorkflowModule *module = ApprovalsTabModel::moduleOf(m_model.selected());
    const QJsonObject policy = m_model.current();
    const bool enabled = policy.value(u"enabled").toBool();
    const bool editable = m_model.editable();

    m_editor->addWidget(makeLabel(module->group, QStringLiteral("muted"), parent));
    auto *head = new QHBoxLayout;
    head->addWidget(makeLabel(module->label, QStringLiteral("cardTitle"), parent), 1);
    auto *onOff = new QCheckBox(QStringLiteral("Approval on"), parent);
    onOff->setAccessibleName(QStringLiteral("Approval on"));
    onOff->setChecked(enabled);
    onOff->setEnabled(editable);
    // A toggle goes straight to setEnabled, whose changed rebuilds the editor into the on or off
    // form.
    connect(onOff, &QCheckBox::toggled, &m_model, &ApprovalsTabModel::setEnabled);
    head->addWidget(onOff);
    m_editor->addLayout(head);
    m_editor->addWidget(wrapped(m_model.modeText(), QStringLiteral("muted"), parent));

    // A disabled policy shows only a short prompt and a turn-on button, and returns before the
    // action, trigger and chain sections.
    if (!enabled) {
        m_editor->addWidget(makeLabel(QStringLiteral("No approval needed"), QStringLiteral("fieldLabel"), parent));
        m_editor->addWidget(
            wrapped(QStringLiteral("Turn on to require sign-off on %1 before they post.").arg(module->label.toLower()),
                    QStringLiteral("muted"), parent));
        auto *turnOn = makeButton(QStringLiteral("Turn on approval"), QStringLiteral("primary"), parent);
        turnOn->setEnabled(editable);
        connect(turnOn, &QPushButton::clicked, &m_model, [this] { m_model.setEnabled(true); });
        m_editor->addWidget(turnOn, 0, Qt::AlignLeft);
        m_editor->addStretch();
        return;
    }

    // The action chooser appears only when the module has more than one action; with a single
    // action there is nothing to choose.
    if (module->actions.size() > 1) {
        m_editor->addWidget(
            makeLabel(QStringLiteral("Which actions need approval?"), QStringLiteral("fieldLabel"), parent));
        auto *actions = new QHBoxLayout;
        const QStringList chosen = m_model.chosenActions();
        for (const QString &action : module->actions) {
            auto *button = toggle(ApprovalsTabModel::actionLabel(action), chosen.contains(action), editable, parent);
            connect(button, &QPushButton::clicked, &m_model, [this, action] { m_model.toggleAction(action); });
            actions->addWidget(button);
        }
        actions->addStretch();
        m_editor->addLayout(actions);
    }
    fillTrigger(m_editor, editable);
    fillChain(m_editor, editable);
}

void ApprovalsTab::fillTrigger(QVBoxLayout *column, bool editable)
{
    QWidget *parent = column->parentWidget();
    const QJsonObject trigger = m_model.current().value(u"trigger").toObject();
    // Only a mode of exactly "conditions" counts as conditional; a missing or different mode is
    // shown as "Every record".
    const bool conditional = trigger.value(u"mode").toString() == u"conditions";
    const QJsonArray conditions = trigger.value(u"conditions").toArray();
    column->addWidget(makeLabel(QStringLiteral("When is approval required?"), QStringLiteral("fieldLabel"), parent));
    auto *modes = new QHBoxLayout;
    auto *every = toggle(QStringLiteral("Every record"), !conditional, editable, parent);
    auto *some = toggle(QStringLiteral("Only when conditions match"), conditional, editable, parent);
    connect(every, &QPushButton::clicked, &m_model, [this] { m_model.setConditional(false); });
    connect(some, &QPushButton::clicked, &m_model, [this] { m_model.setConditional(true); });
    modes->addWidget(every);
    modes->addWidget(some);
    modes->addStretch();
    column->addLayout(modes);
    // In every-record mode, the condition rows and the add button are not shown.
    if (!conditional)
        return;
    // ALL/ANY shows only with two or more conditions. Any match value other than "any", including
    // a missing one, is shown as ALL.
    if (conditions.size() > 1) {
        const bool all = trigger.value(u"match").toString() != u"any";
        auto *match = new QHBoxLayout;
        match->addWidget(makeLabel(QStringLiteral("Match"), {}, parent));
        auto *allButton = toggle(QStringLiteral("ALL"), all, editable, parent);
        auto *anyButton = toggle(QStringLiteral("ANY"), !all, editable, parent);
        connect(allButton, &QPushButton::clicked, &m_model, [this] { m_model.setMatchAll(true); });
        connect(anyButton, &QPushButton::clicked, &m_model, [this] { m_model.setMatchAll(false); });
        match->addWidget(allButton);
        match->addWidget(anyButton);
        match->addWidget(makeLabel(QStringLiteral("of these:"), {}, parent));
        match->addStretch();
        column->addLayout(match);
    }
    const WorkflowModule *module = ApprovalsTabModel::moduleOf(m_model.selected());
    // Each row's handlers capture the row index, so after removeCondition the rebuild renumbers
    // the remaining rows to match the model's array.
    for (int index = 0; index < conditions.size(); ++index) {
        const QJsonObject condition = conditions.at(index).toObject();
        const QString field = condition.value(u"field").toString();
        auto *line = new QHBoxLayout;
        auto *fieldSelect = new core::CustomSelect(parent);
        QList<core::SelectOption> fields;
        for (const QString &each : module->fields)
            fields.append({each, ApprovalsTabModel::fieldLabel(each)});
        fieldSelect->setOptions(fields);
        fieldSelect->setValue(field);
        fieldSelect->setAccessibleName(QStringLiteral("Field"));
        fieldSelect->setEnabled(editable);
        connect(fieldSelect, &core::CustomSelect::changed, &m_model,
                [this, index](const QString &value) { m_model.setConditionField(index, value); });
        auto *opSelect = new core::CustomSelect(parent);
        QList<core::SelectOption> ops;
        // Operators depend on the row's current field; choosing a different field rebuilds the row
        // with that field's operators.
        for (const auto &[key, symbol] : ApprovalsTabModel::operatorsOf(field))
            ops.append({key, symbol});
        opSelect->setOptions(ops);
        opSelect->setValue(condition.value(u"op").toString());
        opSelect->setAccessibleName(QStringLiteral("Operator"));
        opSelect->setEnabled(editable);
        connect(opSelect, &core::CustomSelect::changed, &m_model,
                [this, index](const QString &value) { m_model.setConditionOp(index, value); });
        const bool money = ApprovalsTabModel::isMoney(field);
        // Money fields get a "0" placeholder and other fields get "value"; the stored text is put
        // back with setText.
        auto *value =
            kit::makeInput(QStringLiteral("Value"), money ? QStringLiteral("0") : QStringLiteral("value"), parent);
        value->setText(condition.value(u"value").toString());
        // Read-only users can still see and select the text; only editing is blocked.
        value->setReadOnly(!editable);
        // m_typing brackets the setter because changed reaches refresh synchronously. Without it,
        // fillEditor would delete this QLineEdit in the middle of its own textEdited signal and
        // drop focus after each keystroke.
        connect(value, &QLineEdit::textEdited, &m_model, [this, index](const QString &text) {
            m_typing = true;
            m_model.setConditionValue(index, text);
            m_typing = false;
        });
        auto *remove = makeButton(QStringLiteral("✕"), QStringLiteral("ghost"), parent);
        remove->setAccessibleName(QStringLiteral("Remove condition"));
        remove->setEnabled(editable);
        connect(remove, &QPushButton::clicked, &m_model, [this, index] { m_model.removeCondition(index); });
        line->addWidget(fieldSelect);
        line->addWidget(opSelect);
        line->addWidget(value, 1);
        line->addWidget(remove);
        column->addLayout(line);
    }
    auto *add = makeButton(QStringLiteral("+ Add condition"), QStringLiteral("ghost"), parent);
    add->setEnabled(editable);
    connect(add, &QPushButton::clicked, &m_model, &ApprovalsTabModel::addCondition);
    column->addWidget(add, 0, Qt::AlignLeft);
}

void ApprovalsTab::fillChain(QVBoxLayout *column, bool editable)
{
    QWidget *parent = column->parentWidget();
    // Steps are stored in order; the index in this array is the step number minus one.
    const QJsonArray steps = m_model.current().value(u"steps").toArray();
    auto *head = new QHBoxLayout;
    head->addWidget(makeLabel(QStringLiteral("Approval chain"), QStringLiteral("fieldLabel"), parent));
    head->addWidget(makeLabel(stepsText(steps.size()), QStringLiteral("muted"), parent));
    head->addStretch();
    column->addLayout(head);
    column->addWidget(wrapped(QStringLiteral("Steps run top to bottom. Each clears before the next begins."),
                              QStringLiteral("muted"), parent));
    column->addWidget(wrapped(m_model.sentence(), {}, parent));
    // An empty chain shows a note in place of step cards.
    if (steps.isEmpty())
        column->addWidget(wrapped(QStringLiteral("No steps — only Owner / Admin can approve. Add a step to delegate to "
                                                 "other roles."),
                                  QStringLiteral("muted"), parent));
    // Read once, then used for both the role pills and the delegate choices of every step.
    const QStringList available = m_model.availableRoles();
    for (int index = 0; index < steps.size(); ++index) {
        const QJsonObject step = steps.at(index).toObject();
        // Only a mode of exactly "quorum" makes a group step; anything else is shown as a single
        // approver.
        const bool quorum = step.value(u"mode").toString() == u"quorum";
        QStringList roles;
        for (const QJsonValue &role : step.value(u"roles").toArray())
            roles << role.toString();
        auto *box =
            new kit::Card(QStringLiteral("Step %1").arg(index + 1),
                          quorum ? QStringLiteral("Group approval") : QStringLiteral("Single approver"), parent);
        auto *controls = new QHBoxLayout;
        auto *one = toggle(QStringLiteral("One role"), !quorum, editable, box);
        auto *group = toggle(QStringLiteral("Any of group"), quorum, editable, box);
        connect(one, &QPushButton::clicked, &m_model, [this, index] { m_model.setStepQuorum(index, false); });
        connect(group, &QPushButton::clicked, &m_model, [this, index] { m_model.setStepQuorum(index, true); });
        controls->addWidget(one);
        controls->addWidget(group);
        controls->addStretch();
        // One loop builds both move buttons with by set to -1 or +1. A button is enabled only if
        // index + by stays in range, so the first step cannot move up and the last cannot move
        // down.
        for (const auto &[text, name, by] :
             {std::tuple{"↑", "Move step up", -1}, std::tuple{"↓", "Move step down", 1}}) {
            auto *move = makeButton(QString::fromUtf8(text), QStringLiteral("ghost"), box);
            move->setAccessibleName(QString::fromUtf8(name));
            move->setEnabled(editable && index + by >= 0 && index + by < steps.size());
            // The model gets the current position and the offset; the rebuild after changed
            // redraws the steps in their new order.
            connect(move, &QPushButton::clicked, &m_model, [this, index, by] { m_model.moveStep(index, by); });
            controls->addWidget(move);
        }
        auto *remove = makeButton(QStringLiteral("✕"), QStringLiteral("ghost"), box);
        remove->setAccessibleName(QStringLiteral("Remove step"));
        remove->setEnabled(editable);
        connect(remove, &QPushButton::clicked, &m_model, [this, index] { m_model.removeStep(index); });
        controls->addWidget(remove);
        box->body()->addLayout(controls);

        box->body()->addWidget(
            makeLabel(quorum ? QStringLiteral("Approvers — any of these roles") : QStringLiteral("Approver role"),
                      QStringLiteral("fieldLabel"), box));
        auto *roleRow = new QHBoxLayout;
        for (const QString &role : available) {
            // Each available role appears as a pill, checked when the step already lists it; a
            // click toggles that role for this step by index.
            auto *button = toggle(roleText(role), roles.contains(role), editable, box);
            connect(button, &QPushButton::clicked, &m_model,
                    [this, index, role] { m_model.toggleStepRole(index, role); });
            roleRow->addWidget(button);
        }
        roleRow->addStretch();
        box->body()->addLayout(roleRow);

        if (quorum) {
            // A missing "n" counts as 1 required approval.
            const int needed = step.value(u"n").toInt(1);
            // k is the number of roles chosen for the step, but at least 1. For example, with 3
            // roles and 2 needed, both − and + are enabled; at 3 needed, + is disabled.
            const auto k = std::max<qsizetype>(1, roles.size());
            auto *count = new QHBoxLayout;
            count->addWidget(makeLabel(QStringLiteral("Require"), {}, box));
            auto *less = makeButton(QStringLiteral("−"), QStringLiteral("ghost"), box);
            less->setAccessibleName(QStringLiteral("Fewer approvals"));
            less->setEnabled(editable && needed > 1);
            connect(less, &QPushButton::clicked, &m_model,
                    [this, index, needed] { m_model.setStepNeeded(index, needed - 1); });
            auto *more = makeButton(QStringLiteral("+"), QStringLiteral("ghost"), box);
            more->setAccessibleName(QStringLiteral("More approvals"));
            more->setEnabled(editable && needed < k);
            connect(more, &QPushButton::clicked, &m_model,
                    [this, index, needed] { m_model.setStepNeeded(index, needed + 1); });
            count->addWidget(less);
            count->addWidget(makeLabel(QString::number(needed), QStringLiteral("fieldLabel"), box));
            count->addWidget(more);
            count->addWidget(makeLabel(QStringLiteral("of %1 %2").arg(k).arg(k == 1 ? "role" : "roles"), {}, box));
            count->addWidget(makeLabel(QStringLiteral("to approve"), {}, box));
            count->addStretch();
            box->body()->addLayout(count);
        }
        auto *delegate = new core::CustomSelect(box);
        // The empty value means "No backup". Roles already listed in the step are left out, so a
        // step cannot delegate to its own approvers.
        QList<core::SelectOption> options{{QString(), QStringLiteral("No backup")}};
        for (const QString &role : available) {
            if (!roles.contains(role))
                options.append({role, roleText(role)});
        }
        delegate->setOptions(options);
        // A missing delegate reads as an empty string, which selects "No backup".
        delegate->setValue(step.value(u"delegate").toString());
        delegate->setEnabled(editable);
        connect(delegate, &core::CustomSelect::changed, &m_model,
                [this, index](const QString &role) { m_model.setStepDelegate(index, role); });
        kit::addField(box->body(), QStringLiteral("If unavailable, delegate to"), delegate);
        column->addWidget(box);
    }
    // Closing label marking the end of the chain, shown even when there are no steps.
    column->addWidget(makeLabel(QStringLiteral("Approved & posted"), QStringLiteral("muted"), parent));
    auto *add = makeButton(QStringLiteral("+ Add approval step"), QStringLiteral("ghost"), parent);
    add->setEnabled(editable);
    connect(add, &QPushButton::clicked, &m_model, &ApprovalsTabModel::addStep);
    column->addWidget(add, 0, Qt::AlignLeft);
}

} // namespace tamarel::identity
