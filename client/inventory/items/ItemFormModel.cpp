/*
 * Backs the add/edit item form: a flat map of JSON fields keyed by the names in kFields, section
 * toggles for sales, purchase and tracking, and option lists for vendors, accounts and item groups
 * loaded by separate requests. open loads the options and, when editing, the stored item through
 * fill; setters change fields, mark the unsaved-changes guard dirty and emit changed. save
 * validates, records the errors to show, then PUTs or POSTs the whole map and, on success, returns
 * to the list after a delay through the injected scheduler.
 */
#include "inventory/items/ItemFormModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/dialog/Confirm.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/StockStatus.h"

#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

namespace tamarel::inventory {

namespace {

// Every key the form keeps and sends; fill copies exactly these from a loaded item, and save sends
// all of them.
const QStringList kFields{
    QStringLiteral("type"),
    QStringLiteral("name"),
    QStringLiteral("item_code"),
    QStringLiteral("unit"),
    QStringLiteral("category"),
    QStringLiteral("brand"),
    QStringLiteral("manufacturer"),
    QStringLiteral("length"),
    QStringLiteral("width"),
    QStringLiteral("height"),
    QStringLiteral("dimension_unit"),
    QStringLiteral("weight"),
    QStringLiteral("upc"),
    QStringLiteral("mpn"),
    QStringLiteral("ean"),
    QStringLiteral("isbn"),
    QStringLiteral("quantity"),
    QStringLiteral("reorder_point"),
    QStringLiteral("selling_price"),
    QStringLiteral("sales_account"),
    QStringLiteral("sales_description"),
    QStringLiteral("cost_price"),
    QStringLiteral("cost_account"),
    QStringLiteral("cost_description"),
    QStringLiteral("preferred_vendor"),
    QStringLiteral("inventory_account"),
    QStringLiteral("opening_stock"),
    QStringLiteral("opening_stock_rate"),
    QStringLiteral("image"),
};

const QString kListPath = QStringLiteral("/Items/Items");

// Undefined, null, empty text and numeric 0 all count as blank, so a stored price of 0 loads as an
// empty field.
bool blank(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || (value.isDouble() && value.toDouble() == 0) ||
           (value.isString() && value.toString().isEmpty());
}

// Pairs each entry's _id with the label the caller builds, keeping the list's order.
ItemFormModel::Options optionsFrom(const QJsonArray &list, const std::function<QString(const QJsonObject &)> &label)
{
    ItemFormModel::Options out;
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        out.append({entry.value(u"_id").toString(), label(entry)});
    }
    return out;
}

} // namespace

ItemFormModel::ItemFormModel(app::ClientContext &context, QString itemId, identity::Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_id(std::move(itemId))
    , m_schedule(std::move(schedule))
{
    // Every field starts as an empty string, then type and dimension unit get their defaults.
    for (const QString &key : kFields)
        m_fields.insert(key, QString());
    m_fields.insert(QStringLiteral("type"), QStringLiteral("goods"));
    m_fields.insert(QStringLiteral("dimension_unit"), QStringLiteral("cm"));
}

void ItemFormModel::open()
{
    // Options load whether the form is new or editing; only editing also reads the item.
    loadOptions();
    if (!editing())
        return;
    m_context.service.get(QStringLiteral("/api/stocks/") + m_id, this, [this](const core::ServiceReply &reply) {
        if (reply.ok())
            fill(reply.data().toObject());
        else
            core::notify().error(QStringLiteral("Failed to load item"));
    });
}

void ItemFormModel::loadOptions()
{
    auto &service = m_context.service;
    service.get(QStringLiteral("/api/vendors?limit=500"), this, [this](const core::ServiceReply &reply) {
        if (!reply.ok())
            return;
        // Vendors are taken from inside data first, then from the body's top level, so either
        // reply shape fills the list.
        QJsonArray list = reply.data().toObject().value(u"vendors").toArray();
        if (list.isEmpty())
            list = reply.body.value(u"vendors").toArray();
        m_vendors = optionsFrom(list, [](const QJsonObject &v) {
            // The label is the first non-empty of displayName, name and companyName, else
            // "Unknown".
            for (QStringView key : {u"displayName", u"name", u"companyName"}) {
                if (!v.value(key).toString().isEmpty())
                    return v.value(key).toString();
            }
            return QStringLiteral("Unknown");
        });
        Q_EMIT changed();
    });
    service.get(QStringLiteral("/api/accounts?limit=500&status=active"), this, [this](const core::ServiceReply &reply) {
        if (!reply.ok())
            return;
        setAccounts(reply.data().toObject().value(u"accounts").toArray());
    });
    service.get(QStringLiteral("/api/item-groups?status=active"), this, [this](const core::ServiceReply &reply) {
        if (!reply.ok())
            return;
        QList<QJsonObject> groups;
        for (const QJsonValue &value : reply.data().toObject().value(u"groups").toArray())
            groups << value.toObject();
        setGroups(groups);
    });
}

void ItemFormModel::setAccounts(const QJsonArray &accounts)
{
    // Filters accounts by type and subtype and labels each as "[code] name", e.g. "[4000] Sales".
    const auto of = [&accounts](const std::function<bool(const QString &type, const QString &subType)> &fits) {
        QJsonArray chosen;
        for (const QJsonValue &value : accounts) {
            const QJsonObject account = value.toObject();
            if (fits(account.value(u"accountType").toString(), account.value(u"subType").toString()))
                chosen.append(account);
        }
        return optionsFrom(chosen, [](const QJsonObject &a) {
            return QStringLiteral("[%1] %2").arg(a.value(u"accountCode").toString(),
                                                 a.value(u"accountName").toString());
        });
    };
    // Sales offers income accounts, cost offers expense accounts, and inventory offers only assets
    // whose subtype is inventory.
    m_salesAccounts = of([](const QString &type, const QString &) { return type == u"income"; });
    m_costAccounts = of([](const QString &type, const QString &) { return type == u"expense"; });
    m_inventoryAccounts =
        of([](const QString &type, const QString &subType) { return type == u"asset" && subType == u"inventory"; });
    Q_EMIT changed();
}

bool ItemFormModel::isService() const
{
    return text(QStringLiteral("type")) == u"service";
}

void ItemFormModel::setGroups(const QList<QJsonObject> &groups)
{
    m_groups.clear();
    m_prefixes.clear();
    for (const QJsonObject &group : groups) {
        const QString id = group.value(u"_id").toString();
        m_groups.append({id, group.value(u"name").toString()});
        // The category field stores a group id; prefix() looks that id up here.
        m_prefixes.insert(id, group.value(u"prefix").toString());
    }
    Q_EMIT changed();
}

void ItemFormModel::fill(const QJsonObject &item)
{
    for (const QString &key : kFields)
        m_fields.insert(key, blank(item.value(key)) ? QJsonValue(QString()) : item.value(key));
    if (text(QStringLiteral("type")).isEmpty())
        m_fields.insert(QStringLiteral("type"), QStringLiteral("goods"));
    if (text(QStringLiteral("dimension_unit")).isEmpty())
        m_fields.insert(QStringLiteral("dimension_unit"), QStringLiteral("cm"));
    // A section opens when any of its fields has a value; an item with only a reorder point opens
    // tracking.
    auto has = [this](const char *key) { return !text(QString::fromLatin1(key)).isEmpty(); };
    m_sales = has("selling_price") || has("sales_account");
    m_purchase = has("cost_price") || has("cost_account");
    m_tracking = has("inventory_account") || has("opening_stock") || has("reorder_point");
    Q_EMIT changed();
}

QString ItemFormModel::text(const QString &key) const
{
    const QJsonValue value = m_fields.value(key);
    // Numbers print with up to 15 significant digits, so 12.5 reads "12.5".
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

void ItemFormModel::setText(const QString &key, const QString &value)
{
    m_fields.insert(key, value);
    // Only this field's shown error is cleared; the others stay until the next save.
    m_shownErrors.remove(key);
    core::unsavedChanges().setDirty(true);
    Q_EMIT changed();
}

QString ItemFormModel::prefix() const
{
    return m_prefixes.value(text(QStringLiteral("category")));
}

// The code gives way when empty, equal to the new "PREFIX-", or any capitals followed by a dash:
// "ELC-" becomes "FUR-", but "ELC-001" is kept.
bool ItemFormModel::prefixTakesOver(const QString &code, const QString &prefix)
{
    static const QRegularExpression untouched(QStringLiteral("^[A-Z]+-$"));
    return code.isEmpty() || code == prefix + u'-' || untouched.match(code).hasMatch();
}

void ItemFormModel::chooseGroup(const QString &groupId)
{
    m_fields.insert(QStringLiteral("category"), groupId);
    const QString newPrefix = m_prefixes.value(groupId);
    // A group without a prefix leaves the code untouched.
    if (!newPrefix.isEmpty() && prefixTakesOver(text(QStringLiteral("item_code")), newPrefix))
        m_fields.insert(QStringLiteral("item_code"), newPrefix + u'-');
    core::unsavedChanges().setDirty(true);
    Q_EMIT changed();
}

QString ItemFormModel::codeSuffix() const
{
    const QString code = text(QStringLiteral("item_code"));
    const QString lead = prefix() + u'-';
    // With prefix FUR, "FUR-012" gives "012"; a code not starting with "FUR-" is returned whole.
    return !prefix().isEmpty() && code.startsWith(lead) ? code.mid(lead.size()) : code;
}

void ItemFormModel::setCodeSuffix(const QString &suffix)
{
    // Without a prefix the suffix becomes the whole code.
    setText(QStringLiteral("item_code"), prefix().isEmpty() ? suffix : prefix() + u'-' + suffix);
}

void ItemFormModel::setSales(bool on)
{
    // Toggling a section changes neither the fields nor the dirty flag.
    m_sales = on;
    Q_EMIT changed();
}

void ItemFormModel::setPurchase(bool on)
{
    m_purchase = on;
    Q_EMIT changed();
}

void ItemFormModel::setTracking(bool on)
{
    m_tracking = on;
    Q_EMIT changed();
}

QList<FieldError> ItemFormModel::errors() const
{
    QList<FieldError> out;
    if (text(QStringLiteral("name")).trimmed().isEmpty())
        out.append({QStringLiteral("name"), QStringLiteral("Item name is required")});
    // With a prefix the part after "PREFIX-" must be non-blank; without one the code is only
    // checked for being non-empty.
    if (prefix().isEmpty() ? text(QStringLiteral("item_code")).isEmpty() : codeSuffix().trimmed().isEmpty())
        out.append({QStringLiteral("item_code"),
                    prefix().isEmpty() ? QStringLiteral("Item code is required")
                                       : QStringLiteral("Enter a code after the \"%1-\" prefix").arg(prefix())});
    if (text(QStringLiteral("unit")).isEmpty())
        out.append({QStringLiteral("unit"), QStringLiteral("Unit of measure is required")});
    return out;
}

void ItemFormModel::save()
{
    // A second save while one is in flight is ignored.
    if (m_saving)
        return;
    const QList<FieldError> found = errors();
    // Shown errors are replaced wholesale by this run's findings, so fixed fields drop their
    // message.
    m_shownErrors.clear();
    for (const FieldError &error : found)
        m_shownErrors.insert(error.field, error.message);
    if (!found.isEmpty()) {
        core::notify().error(found.first().message);
        Q_EMIT changed();
        // Focus moves to the first failing field after 50 ms; the QPointer drops the call if the
        // model is gone by then.
        m_schedule(50, [self = QPointer<ItemFormModel>(this), field = found.first().field] {
            if (self)
                Q_EMIT self->focusField(field);
        });
        return;
    }
    m_saving = true;
    Q_EMIT changed();
    auto done = [this](const core::ServiceReply &reply) {
        // m_saving is reset for either outcome, so a failed save can be retried.
        m_saving = false;
        if (!reply.ok()) {
            // The transport error, when present, becomes the fallback text passed to
            // errorTextErrorFirst.
            const QString fallback =
                reply.transportError.isEmpty() ? QStringLiteral("Failed to save item") : reply.transportError;
            core::notify().error(reply.errorTextErrorFirst(fallback));
            Q_EMIT changed();
            return;
        }
        core::notify().success(editing() ? QStringLiteral("Item updated successfully!")
                                         : QStringLiteral("Item created successfully!"));
        // The dirty flag is cleared before the delayed return to the list.
        core::unsavedChanges().setDirty(false);
        Q_EMIT changed();
        m_schedule(kReturnDelayMs, [this] { m_context.navigator.navigate(kListPath); });
    };
    // Editing PUTs to the item's path and a new item POSTs to additem; both send the whole field
    // map.
    if (editing())
        m_context.service.put(QStringLiteral("/api/stocks/") + m_id, m_fields, this, done);
    else
        m_context.service.post(QStringLiteral("/api/stocks/additem"), m_fields, this, done);
}

void ItemFormModel::cancel()
{
    core::confirm({QStringLiteral("Discard this item?"), QStringLiteral("All unsaved data will be permanently lost."),
                   QStringLiteral("Yes, discard"), QStringLiteral("Keep editing"), true},
                  [self = QPointer<ItemFormModel>(this)](bool discard) {
                      // "Keep editing", or a model destroyed while the question was open, leaves
                      // everything as it is.
                      if (!discard || !self)
                          return;
                      core::unsavedChanges().setDirty(false);
                      self->m_context.navigator.navigate(kListPath);
                  });
}

bool ItemFormModel::showsProfit() const
{
    // Both sections must be on and both prices filled.
    return m_sales && m_purchase && !text(QStringLiteral("selling_price")).isEmpty() &&
           !text(QStringLiteral("cost_price")).isEmpty();
}

double ItemFormModel::grossProfit() const
{
    return decimalOf(m_fields.value(u"selling_price")) - decimalOf(m_fields.value(u"cost_price"));
}

double ItemFormModel::margin() const
{
    const double selling = decimalOf(m_fields.value(u"selling_price"));
    // Profit over selling price: sell 100, cost 60 gives 40%; a zero selling price gives 0.
    return selling == 0 ? 0 : grossProfit() / selling * 100;
}

double ItemFormModel::markup() const
{
    const double cost = decimalOf(m_fields.value(u"cost_price"));
    // Profit over cost: the same prices give 40 / 60, about 66.7%; a zero cost gives 0.
    return cost == 0 ? 0 : grossProfit() / cost * 100;
}

int ItemFormModel::completeness() const
{
    int filled = 0;
    for (const char *key : {"name", "item_code", "unit", "quantity", "selling_price", "image"})
        filled += text(QString::fromLatin1(key)).trimmed().isEmpty() ? 0 : 1;
    // Six fields, each worth a sixth: four filled gives 66.67, rounded to 67.
    return int(std::lround(filled * 100.0 / 6));
}

QString ItemFormModel::initials() const
{
    const QString name = text(QStringLiteral("name"));
    return name.isEmpty() ? QStringLiteral("??") : name.left(2).toUpper();
}

} // namespace tamarel::inventory
