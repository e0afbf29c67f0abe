#pragma once

#include "inventory/stock/RecordListModel.h"

#include <QSet>

namespace tamarel::inventory {

// "/Items/item-groups": the groups as a tree (each root followed by its
// sub-groups, indented), searched by name; create, edit and delete. The
// service keeps the tree free of loops and refuses to delete a group that
// has sub-groups; its reason is what the user reads.
class ItemGroupsModel : public RecordListModel {
    Q_OBJECT
public:
    static const QStringList &colours();
    // The prefix a name suggests: its letters and digits, the first four, in capitals.
    static QString prefixFromName(const QString &name);
    // A typed prefix as stored: capitals, no spaces.
    static QString cleanPrefix(const QString &typed);

    using RecordListModel::RecordListModel;

    void load() override;
    // The tree as rows; each carries its `depth` (0 for the top level). With
    // a search every group whose name holds it is at the top level with its
    // own sub-groups under it.
    QList<QJsonObject> filtered() const override;

    int rootCount() const;
    int subGroupCount(const QString &id) const;
    QString nameOf(const QString &id) const;
    // The groups a group may hang under: the root groups other than itself.
    QList<QJsonObject> parentChoices(const QString &selfId) const;

    bool saving() const { return m_saving; }
    void save(const QString &id, const QJsonObject &group);
    bool deleting(const QString &id) const { return m_deleting.contains(id); }
    void deleteGroup(const QString &id);

Q_SIGNALS:
    void saved();
    void deleted(const QString &id);

protected:
    bool accepts(const QJsonObject &, const QString &, const QString &) const override { return true; }

private:
    void appendTree(QList<QJsonObject> &rows, const QJsonObject &group, int depth, QSet<QString> &seen) const;

    bool m_saving = false;
    QSet<QString> m_deleting;
};

} // namespace tamarel::inventory
