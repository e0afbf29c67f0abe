#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::finance {

// "/Finance/Accounts/New" and "/Finance/Accounts/:id/edit": the six fields of a
// ledger account, their checks and the save.
class AccountFormModel : public QObject {
    Q_OBJECT
public:
    // Runs `then` after `ms`; tests hand in their own clock.
    using Schedule = std::function<void(int ms, std::function<void()> then)>;
    static constexpr int kReturnDelayMs = 1200;

    AccountFormModel(app::ClientContext &context, const QString &accountId, Schedule schedule = {},
                     QObject *parent = nullptr);

    static QStringList fields(); // accountCode, accountName, accountType, subType, description, status

    bool editing() const { return !m_id.isEmpty(); }
    // Edit mode: the account afresh.
    void load();
    bool loading() const { return m_loading; }
    bool codeLocked() const { return m_system; }

    QString value(const QString &field) const { return m_values.value(field); }
    // Clears the field's message; a new type empties the sub-type.
    void setValue(const QString &field, const QString &value);
    QString error(const QString &field) const { return m_errors.value(field); }

    QString title() const;
    QString saveText() const;
    bool saving() const { return m_saving; }
    // Checks every field at once; false when one failed (the first also as a notice).
    bool validate();
    void save();
    void leave();

Q_SIGNALS:
    void changed();
    // A field's value changed from the service (edit mode), not from typing.
    void filled();
    // The service took the account; the screen leaves 1.2 seconds later.
    void saved();

private:
    app::ClientContext &m_context;
    QString m_id;
    Schedule m_schedule;
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_errors;
    bool m_system = false;
    bool m_loading = false;
    bool m_saving = false;
};

} // namespace tamarel::finance
