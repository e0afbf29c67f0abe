#pragma once

#include "core/dialog/Confirm.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

// "/organizations/:id/settings": the organization record, its members and
// pending invitations, and the settings document, shared by the tabs.
class OrganizationSettingsModel : public QObject {
    Q_OBJECT
public:
    // Asks a yes/no question; the screen's is the shared confirmation dialog.
    using Ask = std::function<void(const core::ConfirmOptions &, std::function<void(bool)>)>;

    OrganizationSettingsModel(app::ClientContext &context, const QString &location, Ask ask = {},
                              QObject *parent = nullptr);

    app::ClientContext &context() { return m_context; }
    const QString &orgId() const { return m_orgId; }
    void ask(const core::ConfirmOptions &options, std::function<void(bool)> answer) const;

    // Reads record, members and invitations, and the settings document the
    // first time; the screen calls it once it is shown.
    void load();
    // After a change: record, members and invitations again.
    void reload();

    bool loading() const { return m_loading; }
    const QJsonObject &record() const { return m_record; }
    const QJsonArray &members() const { return m_members; }
    const QJsonArray &invitations() const { return m_invitations; }
    const QJsonObject &settingsDocument() const { return m_settings; }

    QString orgName() const { return m_record.value(u"name").toString(); }
    QString yourRole() const;
    bool hasAccess() const;
    bool isManager() const;
    bool isOwner() const;
    bool isActiveOrganization() const;
    QStringList customRoles() const;
    QString memberCountText() const;

    static const QStringList &tabs();
    const QString &currentTab() const { return m_tab; }
    void setCurrentTab(const QString &tab);

    void backToHome();

Q_SIGNALS:
    void changed();
    // Fresh data arrived: the tabs refill their forms.
    void loaded();

private:
    void read(bool withSettings);

    app::ClientContext &m_context;
    QString m_orgId;
    Ask m_ask;
    bool m_loading = true;
    int m_outstanding = 0;
    bool m_failed = false;
    QJsonObject m_record;
    QJsonArray m_members;
    QJsonArray m_invitations;
    QJsonObject m_settings;
    QString m_tab = QStringLiteral("members");
};

} // namespace tamarel::identity
