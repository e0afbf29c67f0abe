/*
 * Holds the account form's values and errors as maps keyed by field name. It loads an existing
 * account in edit mode, checks the required fields, and puts or posts the six fields to the
 * accounts service. A non-empty account id means edit mode everywhere. The changed signal follows
 * every state change. The filled signal fires only when values come from the service. The saved
 * signal follows a successful write, after which the injected schedule navigates back to the
 * accounts list once kReturnDelayMs has passed.
 */
#include "finance/accounts/AccountFormModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

#include <QTimer>

namespace tamarel::finance {

AccountFormModel::AccountFormModel(app::ClientContext &context, const QString &accountId, Schedule schedule,
                                   QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_id(accountId)
    , m_schedule(std::move(schedule))
{
    // Without an injected schedule, a single-shot timer is used with the model as its context
    // object, so the callback is dropped if the model is destroyed first.
    if (!m_schedule)
        m_schedule = [this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); };
    // A new account starts as active.
    m_values.insert(QStringLiteral("status"), QStringLiteral("active"));
}

// The order matters twice: validate reports the first error in this order as a notice, and save
// sends the fields in it.
QStringList AccountFormModel::fields()
{
    return {QStringLiteral("accountCode"), QStringLiteral("accountName"), QStringLiteral("accountType"),
            QStringLiteral("subType"),     QStringLiteral("description"), QStringLiteral("status")};
}

void AccountFormModel::load()
{
    // A new account has nothing to fetch, so this returns at once.
    if (!editing())
        return;
    m_loading = true;
    Q_EMIT changed();
    m_context.service.get(QStringLiteral("/api/accounts/") + m_id, this, [this](const core::ServiceReply &reply) {
        m_loading = false;
        if (!reply.ok()) {
            core::notify().error(QStringLiteral("Failed to load account"));
            Q_EMIT changed();
            return;
        }
        // The account is taken from the reply's data object when there is one, and from the whole
        // body otherwise.
        const QJsonObject account = reply.data().isObject() ? reply.data().toObject() : reply.body;
        // Every field is overwritten. A field missing from the account becomes an empty string, so
        // nothing typed before the reply survives.
        for (const QString &field : fields())
            m_values.insert(field, account.value(field).toString());
        if (m_values.value(QStringLiteral("status")).isEmpty())
            m_values.insert(QStringLiteral("status"), QStringLiteral("active"));
        // System accounts lock the code.
        m_system = account.value(u"isSystem").toBool();
        // Filled comes before changed so the screen copies the values into its inputs before
        // redrawing.
        Q_EMIT filled();
        Q_EMIT changed();
    });
}

void AccountFormModel::setValue(const QString &field, const QString &value)
{
    // An unchanged value returns without a signal. The echo from the screen's own setText calls
    // therefore stops here.
    if (m_values.value(field) == value)
        return;
    m_values.insert(field, value);
    m_errors.remove(field);
    // Changing the type empties the sub-type, since sub-types belong to one type.
    if (field == u"accountType")
        m_values.insert(QStringLiteral("subType"), QString());
    Q_EMIT changed();
}

QString AccountFormModel::title() const
{
    return editing() ? QStringLiteral("Edit Account") : QStringLiteral("New Account");
}

QString AccountFormModel::saveText() const
{
    return editing() ? QStringLiteral("Update Account") : QStringLiteral("Save Account");
}

bool AccountFormModel::validate()
{
    // Errors are rebuilt from scratch on every check.
    m_errors.clear();
    if (value(QStringLiteral("accountCode")).trimmed().isEmpty())
        m_errors.insert(QStringLiteral("accountCode"), QStringLiteral("Account code is required"));
    if (value(QStringLiteral("accountName")).trimmed().isEmpty())
        m_errors.insert(QStringLiteral("accountName"), QStringLiteral("Account name is required"));
    // The type is not trimmed, as it comes from a list of options.
    if (value(QStringLiteral("accountType")).isEmpty())
        m_errors.insert(QStringLiteral("accountType"), QStringLiteral("Account type is required"));
    // If both code and name are empty, both messages are stored, but only "Account code is
    // required" appears as a notice.
    for (const QString &field : fields()) {
        if (m_errors.contains(field)) {
            core::notify().error(m_errors.value(field));
            break;
        }
    }
    Q_EMIT changed();
    return m_errors.isEmpty();
}

void AccountFormModel::save()
{
    // A second save while one is running, for example Enter pressed twice, is ignored, as is one
    // that fails validation.
    if (m_saving || !validate())
        return;
    QJsonObject body;
    // All six fields are sent, empty ones as empty strings.
    for (const QString &field : fields())
        body.insert(field, value(field));
    m_saving = true;
    Q_EMIT changed();
    auto done = [this](const core::ServiceReply &reply) {
        m_saving = false;
        if (!reply.ok()) {
            // The service's error text is preferred. Otherwise the text reads, for example,
            // "Failed to update account".
            core::notify().error(
                reply.errorText(QStringLiteral("Failed to %1 account")
                                    .arg(editing() ? QStringLiteral("update") : QStringLiteral("create"))));
            Q_EMIT changed();
            return;
        }
        core::notify().success(editing() ? QStringLiteral("Account updated successfully!")
                                         : QStringLiteral("Account created successfully!"));
        Q_EMIT saved();
        Q_EMIT changed();
        // Navigation waits kReturnDelayMs, 1200 ms, after saved and the success toast.
        m_schedule(kReturnDelayMs, [this] { m_context.navigator.navigate(QStringLiteral("/Finance/Accounts")); });
    };
    // Edit mode replaces the account at its id; otherwise a new one is created.
    if (editing())
        m_context.service.put(QStringLiteral("/api/accounts/") + m_id, body, this, done);
    else
        m_context.service.post(QStringLiteral("/api/accounts/"), body, this, done);
}

void AccountFormModel::leave()
{
    m_context.navigator.navigate(QStringLiteral("/Finance/Accounts"));
}

} // namespace tamarel::finance
