#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

namespace tamarel::identity {

class OrganizationSettingsModel;

// A module that can carry an approval workflow, as the editor lists it.
struct WorkflowModule {
    QString group;
    QString key;
    QString label;
    QStringList actions;
    QStringList fields; // "amount" (money) and text fields
};

// The "approvals" tab: per module, approval on or off, which actions need it,
// when (every record, or conditions all/any), and the chain of steps. The
// whole map is edited here and saved at once; managers may change it.
class ApprovalsTabModel : public QObject {
    Q_OBJECT
public:
    explicit ApprovalsTabModel(OrganizationSettingsModel &settings, QObject *parent = nullptr);

    static const QList<WorkflowModule> &modules();
    static const WorkflowModule *moduleOf(const QString &key);
    static QString actionLabel(const QString &action);
    static QString actionSentence(const QString &action);
    static QString fieldLabel(const QString &field);
    static bool isMoney(const QString &field);
    // The operators of a field's type, as {key, symbol}.
    static QList<QPair<QString, QString>> operatorsOf(const QString &field);

    bool editable() const;
    const QJsonObject &policies() const { return m_policies; }
    QJsonObject policy(const QString &module) const;
    QString activeText() const;
    // "Off", or "{n} step" / "{n} steps" (none counts as 1).
    QString summaryOf(const QString &module) const;
    // "owner", "admin", then the custom roles.
    QStringList availableRoles() const;

    const QString &selected() const { return m_selected; }
    void select(const QString &module);
    QJsonObject current() const { return policy(m_selected); }
    QString modeText() const;
    QString sentence() const;
    QStringList chosenActions() const;

    void setEnabled(bool enabled);
    // The last chosen action cannot be switched off.
    void toggleAction(const QString &action);
    void setConditional(bool conditional);
    void setMatchAll(bool all);
    void addCondition();
    void removeCondition(int index);
    void setConditionField(int index, const QString &field);
    void setConditionOp(int index, const QString &op);
    void setConditionValue(int index, const QString &value);
    void addStep();
    void removeStep(int index);
    void moveStep(int index, int by);
    void setStepQuorum(int index, bool quorum);
    void toggleStepRole(int index, const QString &role);
    void setStepNeeded(int index, int needed);
    void setStepDelegate(int index, const QString &role);

    bool saving() const { return m_saving; }
    void save();

Q_SIGNALS:
    void changed();

private:
    void fill();
    void change(const std::function<void(QJsonObject &)> &edit);
    QJsonArray conditions() const;
    QJsonArray steps() const;
    QString newId(const QString &prefix) const;

    OrganizationSettingsModel &m_settings;
    QJsonObject m_policies;
    QString m_selected = QStringLiteral("bills");
    bool m_saving = false;
};

} // namespace tamarel::identity
