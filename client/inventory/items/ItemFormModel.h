#pragma once

#include "identity/account/Schedule.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <utility>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

struct FieldError {
    QString field;
    QString message;
};

// The item form at "/Items/Items/New" and "/Items/Items/Edit/:id". Values are
// kept as sent: typed text, or the value loaded for editing.
class ItemFormModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kReturnDelayMs = 1500;
    using Options = QList<std::pair<QString, QString>>; // (value, label)

    ItemFormModel(app::ClientContext &context, QString itemId, identity::Schedule schedule, QObject *parent = nullptr);

    // Vendors, accounts, groups and, when editing, the item.
    void open();
    // The item as it came from the service (tests and the edit screen).
    void fill(const QJsonObject &item);

    bool editing() const { return !m_id.isEmpty(); }
    bool saving() const { return m_saving; }
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    const QJsonObject &record() const { return m_fields; }

    const Options &vendors() const { return m_vendors; }
    // The accounts each list offers: revenue accounts for sales, expense and
    // cost accounts for purchases, inventory asset accounts for stock.
    const Options &salesAccounts() const { return m_salesAccounts; }
    const Options &costAccounts() const { return m_costAccounts; }
    const Options &inventoryAccounts() const { return m_inventoryAccounts; }
    // The chart as GET /api/accounts answers it (`_id`, `accountCode`, `accountName`, `accountType`, `subType`).
    void setAccounts(const QJsonArray &accounts);
    // A service: no stock, no physical data.
    bool isService() const;
    const Options &groups() const { return m_groups; }
    void setGroups(const QList<QJsonObject> &groups);

    // Picking a group: its prefix may replace the code (see prefixTakesOver).
    void chooseGroup(const QString &groupId);
    QString prefix() const; // of the chosen group, empty when none
    QString codeSuffix() const;
    void setCodeSuffix(const QString &suffix);
    // The code may be replaced by a prefix when empty, equal to "PREFIX-", or an
    // untouched prefix of another group (capital letters and one hyphen).
    static bool prefixTakesOver(const QString &code, const QString &prefix);

    bool sales() const { return m_sales; }
    bool purchase() const { return m_purchase; }
    bool tracking() const { return m_tracking; }
    void setSales(bool on);
    void setPurchase(bool on);
    void setTracking(bool on);

    // Name, code, unit — in this order, under their fields.
    QList<FieldError> errors() const;
    const QHash<QString, QString> &shownErrors() const { return m_shownErrors; }
    void save();
    void cancel();

    // The profitability strip, when both prices are in and both sections on.
    bool showsProfit() const;
    double grossProfit() const;
    double margin() const; // percent of selling
    double markup() const; // percent of cost
    int completeness() const;
    QString initials() const;

Q_SIGNALS:
    void changed();
    // The first error's field, to focus.
    void focusField(const QString &field);

private:
    void loadOptions();

    app::ClientContext &m_context;
    QString m_id;
    identity::Schedule m_schedule;
    QJsonObject m_fields;
    Options m_vendors;
    Options m_salesAccounts;
    Options m_costAccounts;
    Options m_inventoryAccounts;
    Options m_groups;
    QHash<QString, QString> m_prefixes;
    QHash<QString, QString> m_shownErrors;
    bool m_sales = true;
    bool m_purchase = true;
    bool m_tracking = false;
    bool m_saving = false;
};

} // namespace tamarel::inventory
