#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tamarel::app {

// A sub-entry of a sidebar group.
struct SidebarLink {
    QString label;
    QString target;
    QString module; // permission key
};

// One line of the sidebar: a plain entry with a target, or a group of links.
struct SidebarEntry {
    enum class Shown { Always, SomeLink, OwnerOrAdmin, Settings };

    QString key;
    QString label;
    QString icon;
    QString tourKey;
    Shown shown = Shown::Always;
    QString target;           // plain entries; Settings and Backups get the organization's path
    QList<SidebarLink> links; // groups

    bool isGroup() const { return shown == Shown::SomeLink; }
};

// What the user may see, asked of the permissions of the current organization.
struct SidebarAccess {
    std::function<bool(QStringView module)> canAny;
    QString role;
    bool canSettings = false;
    QString orgId; // current organization, empty when none
};

// Every entry in order, before filtering.
const QList<SidebarEntry> &sidebarEntries();

// The entries the user sees: links without rights are dropped, a group without
// links is dropped, Backups only for owners and admins, Settings with
// canSettings() and the organization's settings path ("/Home" without one).
QList<SidebarEntry> visibleSidebarEntries(const SidebarAccess &access);

// The sidebar's state while the layout lives: the shown entries, the current
// path, the one expanded group and the collapsed (icon) mode.
class SidebarModel : public QObject {
    Q_OBJECT
public:
    explicit SidebarModel(QObject *parent = nullptr);

    const QList<SidebarEntry> &entries() const { return m_entries; }
    void setEntries(QList<SidebarEntry> entries);

    const QString &path() const { return m_path; }
    // A new path expands the group that holds it; without one the expanded group stays.
    void setPath(const QString &location);

    const QString &expandedGroup() const { return m_expanded; }
    // The header of the expanded group collapses it; another header expands that one instead.
    void toggleGroup(const QString &key);

    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    bool isHighlighted(const SidebarLink &link) const;
    bool isHighlighted(const SidebarEntry &entry) const;

    // Where a click on a group in the icon sidebar goes: its first shown link.
    QString firstTarget(const QString &groupKey) const;

Q_SIGNALS:
    void changed();

private:
    void expandCurrentGroup();

    QList<SidebarEntry> m_entries;
    QString m_path;
    QString m_expanded;
    bool m_collapsed = false;
};

} // namespace tamarel::app
