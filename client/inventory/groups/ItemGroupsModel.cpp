/*
 * Turns the flat list of item groups from the service into an indented tree, and sends create,
 * update and delete requests. `filtered` walks from each top-level group through `appendTree`,
 * which scans every record for children. The counts and parent choices read the same records.
 * `save` and `deleteGroup` mark their work in flight and emit `changed`; on success they notify,
 * emit their signal and reload.
 */
#include "inventory/groups/ItemGroupsModel.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

namespace tamarel::inventory {

namespace {

QString parentOf(const QJsonObject &group)
{
    // An empty string means the group has no parent.
    return group.value(u"parentId").toString();
}

} // namespace

const QStringList &ItemGroupsModel::colours()
{
    static const QStringList list{QStringLiteral("#3b82f6"), QStringLiteral("#10b981"), QStringLiteral("#f59e0b"),
                                  QStringLiteral("#ef4444"), QStringLiteral("#8b5cf6"), QStringLiteral("#06b6d4"),
                                  QStringLiteral("#ec4899"), QStringLiteral("#84cc16")};
    return list;
}

// "Office & IT" gives "OFFI", and "a-b c" gives "ABC"; only letters and digits count toward the
// four.
QString ItemGroupsModel::prefixFromName(const QString &name)
{
    QString prefix;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            prefix += c;
        if (prefix.size() == 4)
            break;
    }
    return prefix.toUpper();
}

QString ItemGroupsModel::cleanPrefix(const QString &typed)
{
    QString prefix = typed.toUpper();
    // " el ec " becomes "ELEC"; other characters are kept as typed.
    prefix.remove(QRegularExpression(QStringLiteral("\\s")));
    return prefix;
}

void ItemGroupsModel::load()
{
    fetch(
        QStringLiteral("/api/item-groups"),
        [](const core::ServiceReply &reply) { return objectsOf(reply.data().toObject().value(u"groups")); },
        QStringLiteral("Failed to load item groups"));
}

void ItemGroupsModel::appendTree(QList<QJsonObject> &rows, const QJsonObject &group, int depth,
                                 QSet<QString> &seen) const
{
    const QString id = group.value(u"_id").toString();
    // A loop the service let through would otherwise never end.
    if (seen.contains(id))
        return;
    seen.insert(id);
    QJsonObject row = group;
    // The added `depth` drives the indent in the table; the stored record has no such field.
    row.insert(QStringLiteral("depth"), depth);
    rows.append(row);
    // Every level scans all records, so the cost grows with the square of the group count.
    for (const QJsonObject &child : records()) {
        if (parentOf(child) == id)
            appendTree(rows, child, depth + 1, seen);
    }
}

QList<QJsonObject> ItemGroupsModel::filtered() const
{
    QList<QJsonObject> rows;
    // Ids present in the list; a group whose parent is not among them is shown as a root rather
    // than dropped.
    QSet<QString> known;
    for (const QJsonObject &group : records())
        known.insert(group.value(u"_id").toString());
    for (const QJsonObject &group : records()) {
        // Without a search, a group is top-level when it has no parent or an unknown one. With a
        // search, any group whose name holds the text, ignoring case, is top-level, so "cab"
        // matches "Cables".
        const bool top = search().isEmpty() ? parentOf(group).isEmpty() || !known.contains(parentOf(group))
                                            : group.value(u"name").toString().contains(search(), Qt::CaseInsensitive);
        if (!top)
            continue;
        // A fresh set per top row, so the loop guard of one tree does not hide groups from
        // another.
        QSet<QString> seen;
        appendTree(rows, group, 0, seen);
    }
    return rows;
}

int ItemGroupsModel::rootCount() const
{
    int count = 0;
    // Only an empty `parentId` counts here, unlike `filtered`, which also treats groups with a
    // missing parent as roots.
    for (const QJsonObject &group : records())
        count += parentOf(group).isEmpty();
    return count;
}

int ItemGroupsModel::subGroupCount(const QString &id) const
{
    int count = 0;
    for (const QJsonObject &group : records())
        count += parentOf(group) == id;
    return count;
}

QString ItemGroupsModel::nameOf(const QString &id) const
{
    return record(id).value(u"name").toString();
}

QList<QJsonObject> ItemGroupsModel::parentChoices(const QString &selfId) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &group : records()) {
        // Only root groups are offered, so from this dialog a group can sit at most one level
        // below a root.
        if (parentOf(group).isEmpty() && group.value(u"_id").toString() != selfId)
            out.append(group);
    }
    return out;
}

void ItemGroupsModel::save(const QString &id, const QJsonObject &group)
{
    // One save at a time; a second request while one is waiting is dropped.
    if (m_saving)
        return;
    if (group.value(u"name").toString().trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Name is required"));
        return;
    }
    m_saving = true;
    Q_EMIT changed();
    // Whether this was a create is captured now for the success message.
    auto done = [this, creating = id.isEmpty()](const core::ServiceReply &reply) {
        m_saving = false;
        if (!reply.ok()) {
            core::notify().error(reply.errorText(QStringLiteral("Failed to save group")));
            Q_EMIT changed();
            return;
        }
        core::notify().success(creating ? QStringLiteral("Group created") : QStringLiteral("Group updated"));
        Q_EMIT saved();
        load();
    };
    // No id means a new group (POST); otherwise the group is sent to its own path (PUT).
    if (id.isEmpty())
        m_context.service.post(QStringLiteral("/api/item-groups"), group, this, done);
    else
        m_context.service.put(QStringLiteral("/api/item-groups/") + id, group, this, done);
}

void ItemGroupsModel::deleteGroup(const QString &id)
{
    // Tracked per id, so different groups can be deleted at once, but one group only once until
    // its reply arrives.
    if (m_deleting.contains(id))
        return;
    m_deleting.insert(id);
    Q_EMIT changed();
    m_context.service.remove(QStringLiteral("/api/item-groups/") + id, this,
                             [this, id](const core::ServiceReply &reply) {
                                 m_deleting.remove(id);
                                 if (!reply.ok()) {
                                     // The service says why: the group still has sub-groups.
                                     core::notify().error(reply.errorText(QStringLiteral("Failed to delete group")));
                                     Q_EMIT changed();
                                     return;
                                 }
                                 core::notify().success(QStringLiteral("Group deleted"));
                                 Q_EMIT deleted(id);
                                 load();
                             });
}

} // namespace tamarel::inventory
