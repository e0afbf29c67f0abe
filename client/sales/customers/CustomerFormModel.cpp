/*
 * Holds the state of the customer create and edit form and moves it between the service's record
 * and the inputs. Text values live in one JSON object keyed by record name. Contacts, tags and
 * documents have their own lists. Fields the form never edits are kept aside in m_carried, so a
 * save sends them back. open() fetches the salutations and, when there is an id, the record, which
 * fill() maps into that state. Edits go through setText or a list method that marks the
 * unsaved-changes guard dirty. save() checks problem(), sends toWire() by PUT or POST, and
 * schedules the return to the list.
 */
#include "sales/customers/CustomerFormModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "common/checks/ContactChecks.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

#include <cmath>

namespace tamarel::sales {

namespace {

// Keys copied one to one between the record and m_fields on load, and sent back by toWire. Payment
// terms, days, credit limit, custom fields and tags are absent here because their wire names or
// shapes differ.
const QStringList kTextFields{
    QStringLiteral("customerType"), QStringLiteral("salutation"),    QStringLiteral("firstName"),
    QStringLiteral("lastName"),     QStringLiteral("companyName"),   QStringLiteral("customerDisplayName"),
    QStringLiteral("trnNumber"),    QStringLiteral("customerEmail"), QStringLiteral("customerPhone"),
    QStringLiteral("mobile"),       QStringLiteral("workPhone"),     QStringLiteral("streetAddress"),
    QStringLiteral("city"),         QStringLiteral("postalCode"),    QStringLiteral("country"),
    QStringLiteral("currency"),     QStringLiteral("remarks"),       QStringLiteral("credit_limit_action"),
};
// Keys stored under the record's custom_fields object rather than at its top level.
const QStringList kCustomFields{QStringLiteral("tradeLicenseNumber"), QStringLiteral("registrationDate"),
                                QStringLiteral("licenseExpiryDate")};

// Where both leave() and a successful save, after its delay, navigate.
const QString kListPath = QStringLiteral("/Sales/Customers");

// Free text read as a number, 0 when it is none.
double numberOrZero(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored. Text that is not a number, and any non-finite result,
    // becomes 0: " 30 " gives 30 and "abc" gives 0.
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// Works in the form's direction. A JSON number becomes its text with up to 15 significant digits,
// so 2500 gives "2500". Zero becomes empty, so the input shows its placeholder. A string passes
// through unchanged.
QString numberText(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble() == 0 ? QString() : QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace

// m_salutations starts with a built-in list that open() may replace. reset() runs last so the
// defaults are in place before the page reads any field.
CustomerFormModel::CustomerFormModel(app::ClientContext &context, QString customerId, identity::Schedule schedule,
                                     QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_id(std::move(customerId))
    , m_schedule(std::move(schedule))
    , m_salutations{QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Ms."), QStringLiteral("Miss"),
                    QStringLiteral("Dr.")}
    , m_files(context.service, this)
{
    reset();
}

void CustomerFormModel::reset()
{
    // Defaults of a new customer. Every other key is absent and reads as an empty string through
    // text().
    m_fields = {{QStringLiteral("customerType"), QStringLiteral("business")},
                {QStringLiteral("currency"), QStringLiteral("AED")},
                {QStringLiteral("paymentTerms"), QStringLiteral("Due on Receipt")},
                {QStringLiteral("credit_limit_action"), QStringLiteral("warn")}};
    m_contacts.clear();
    m_tags.clear();
    // Cleared so that a later fill(), or the fresh form after a save, starts without the documents
    // or carried fields of the previous record.
    m_documents = {};
    m_carried = {};
}

void CustomerFormModel::open()
{
    // Sent for both new and existing customers. The built-in salutations stay when the reply fails
    // or holds none.
    m_context.service.get(QStringLiteral("/api/org/settings"), this, [this](const core::ServiceReply &reply) {
        QStringList list;
        for (const QJsonValue &value : reply.data().toObject().value(u"salutations").toArray())
            list << value.toString();
        if (reply.ok() && !list.isEmpty()) {
            m_salutations = list;
            Q_EMIT changed();
        }
    });
    if (!editing())
        return;
    // While this is set, the page ignores changed signals, including one from the salutation
    // reply, until the record arrives or fails.
    m_loading = true;
    m_context.service.get(QStringLiteral("/api/customers/") + m_id, this, [this](const core::ServiceReply &reply) {
        // Cleared before any signal, so the changed emitted below reaches the page's refresh
        // whether or not loading succeeded.
        m_loading = false;
        if (reply.ok()) {
            fill(reply.data().toObject());
            Q_EMIT filled();
        } else {
            core::notify().error(QStringLiteral("Failed to load customer"));
        }
        Q_EMIT changed();
    });
}

void CustomerFormModel::fill(const QJsonObject &record)
{
    // Starts from the defaults, so fields missing from the record keep them, except the keys set
    // unconditionally below.
    reset();
    for (const QString &key : kTextFields) {
        if (record.contains(key))
            m_fields.insert(key, record.value(key).toString());
    }
    // A TRN that checks::trnDigits can read is shown in checks::groupedTrn's form; anything else
    // stays as stored.
    const QString trn = text(QStringLiteral("trnNumber"));
    if (const auto digits = checks::trnDigits(trn))
        m_fields.insert(QStringLiteral("trnNumber"), checks::groupedTrn(*digits));
    // A record without a type, or with an empty one, is treated as a business.
    if (m_fields.value(u"customerType").toString().isEmpty())
        m_fields.insert(QStringLiteral("customerType"), QStringLiteral("business"));
    // This key, days, credit limit and the three custom fields are set even when absent from the
    // record. A missing payment_terms therefore replaces the "Due on Receipt" default with an
    // empty string.
    m_fields.insert(QStringLiteral("paymentTerms"), record.value(u"payment_terms").toString());
    m_fields.insert(QStringLiteral("no_of_days"), numberText(record.value(u"no_of_days")));
    m_fields.insert(QStringLiteral("credit_limit"), numberText(record.value(u"credit_limit")));
    const QJsonObject custom = record.value(u"custom_fields").toObject();
    for (const QString &key : kCustomFields)
        m_fields.insert(key, custom.value(key).toString());
    for (const QJsonValue &value : record.value(u"contactPersons").toArray()) {
        const QJsonObject person = value.toObject();
        m_contacts << ContactPerson{person.value(u"name").toString(), person.value(u"email").toString(),
                                    person.value(u"phone").toString()};
    }
    for (const QJsonValue &value : record.value(u"reporting_tags").toArray())
        m_tags << value.toString();
    // Entries are kept as the service sent them. removeDocument and the upload callbacks edit this
    // array in place.
    m_documents = record.value(u"documents").toArray();
    // Values the form never shows, held so toWire can send them back. custom_fields is kept whole
    // so keys other than the three edited ones survive a save.
    m_carried = {{QStringLiteral("legalForm"), record.value(u"legalForm")},
                 {QStringLiteral("credit_used"), record.value(u"credit_used").toDouble()},
                 {QStringLiteral("custom_fields"), custom}};
}

QString CustomerFormModel::title() const
{
    return editing() ? QStringLiteral("Edit Customer") : QStringLiteral("New Customer");
}

QString CustomerFormModel::text(const QString &key) const
{
    return m_fields.value(key).toString();
}

void CustomerFormModel::setText(const QString &key, const QString &value)
{
    // Writing the same value again is a no-op, so refilling the inputs from the model marks
    // nothing dirty.
    if (text(key) == value)
        return;
    m_fields.insert(key, value);
    markDirty();
}

// Every edit path ends here except setContact, which marks the guard dirty without emitting
// changed.
void CustomerFormModel::markDirty()
{
    core::unsavedChanges().setDirty(true);
    Q_EMIT changed();
}

const QList<std::pair<QString, QString>> &CustomerFormModel::paymentTermOptions()
{
    // Built once, on the first call. The stored value is the part of each label before " — ". "Net
    // 30 — due in 30 days" stores "Net 30", and a label without the separator stores itself.
    // "Custom — specify No. of Days" stores the "Custom" that daysEnabled looks for.
    static const QList<std::pair<QString, QString>> options = [] {
        const QStringList labels{QStringLiteral("Due on Receipt"),
                                 QStringLiteral("Net 7 — due in 7 days"),
                                 QStringLiteral("Net 15 — due in 15 days"),
                                 QStringLiteral("Net 30 — due in 30 days"),
                                 QStringLiteral("Net 45 — due in 45 days"),
                                 QStringLiteral("Net 60 — due in 60 days"),
                                 QStringLiteral("Net 90 — due in 90 days"),
                                 QStringLiteral("50% Advance — balance on delivery"),
                                 QStringLiteral("100% Advance — full payment upfront"),
                                 QStringLiteral("Custom — specify No. of Days")};
        QList<std::pair<QString, QString>> out;
        for (const QString &label : labels)
            out.append(std::pair{label.section(QStringLiteral(" — "), 0, 0), label});
        return out;
    }();
    return options;
}

const QList<std::pair<QString, QString>> &CustomerFormModel::creditLimitActions()
{
    static const QList<std::pair<QString, QString>> options{
        {QStringLiteral("warn"), QStringLiteral("Warn only — allow order with warning")},
        {QStringLiteral("block"), QStringLiteral("Block — reject order when limit exceeded")}};
    return options;
}

void CustomerFormModel::addContact()
{
    m_contacts.append(ContactPerson{});
    markDirty();
}

void CustomerFormModel::removeContact(int index)
{
    if (index >= 0 && index < m_contacts.size())
        m_contacts.removeAt(index);
    markDirty();
}

// An out-of-range index is ignored. No changed is emitted, so typing in a contact card does not
// trigger the page's refresh.
void CustomerFormModel::setContact(int index, const ContactPerson &person)
{
    if (index < 0 || index >= m_contacts.size())
        return;
    m_contacts[index] = person;
    core::unsavedChanges().setDirty(true);
}

void CustomerFormModel::addTag(const QString &tag)
{
    const QString trimmed = tag.trimmed();
    // Blank or whitespace-only tags are dropped; duplicates are kept.
    if (trimmed.isEmpty())
        return;
    m_tags << trimmed;
    markDirty();
}

void CustomerFormModel::removeTag(int index)
{
    if (index >= 0 && index < m_tags.size())
        m_tags.removeAt(index);
    markDirty();
}

void CustomerFormModel::removeDocument(int index)
{
    if (index >= 0 && index < m_documents.size())
        m_documents.removeAt(index);
    markDirty();
}

void CustomerFormModel::addFiles(const QString &kindKey, const QList<std::pair<QString, QByteArray>> &files)
{
    for (const auto &[name, bytes] : files) {
        // Only oversized files are skipped, each with its own error toast; the rest of the batch
        // still goes out.
        if (bytes.size() > CustomerDocuments::kMaxBytes) {
            core::notify().error(name + QStringLiteral(" exceeds 10 MB limit"));
            continue;
        }
        // Local numbers start at 1 and only grow, so a callback finds its placeholder by number
        // even after other entries were removed and indexes shifted. Loaded entries have no
        // _upload and read as 0, which never matches.
        const int upload = ++m_uploads;
        // Placeholder listed as uploading until the reply comes back. toWire leaves it out of any
        // save made meanwhile.
        m_documents.append(QJsonObject{{QStringLiteral("name"), name},
                                       {QStringLiteral("type"), kindKey},
                                       {QStringLiteral("size"), double(bytes.size())},
                                       {QStringLiteral("status"), QStringLiteral("uploading")},
                                       {QStringLiteral("_upload"), upload}});
        m_files.upload(kindKey, name, bytes, [this, upload, name](const std::optional<QJsonObject> &uploaded) {
            if (!uploaded) {
                core::notify().error(QStringLiteral("Failed to upload ") + name);
                settleUpload(upload, std::nullopt);
                return;
            }
            // For a new customer, the uploaded entry only joins the list and reaches the service
            // with the record on save.
            if (!editing()) {
                core::notify().success(name + QStringLiteral(" uploaded"));
                settleUpload(upload, uploaded);
                return;
            }
            // For an existing customer, the entry is attached at once. If attaching yields
            // nothing, the uploaded entry still replaces the placeholder.
            m_files.attach(m_id, *uploaded, [this, upload, name, uploaded](const std::optional<QJsonObject> &saved) {
                if (!saved)
                    core::notify().success(name + QStringLiteral(" uploaded"));
                settleUpload(upload, saved ? saved : uploaded);
            });
        });
    }
    // One changed for the whole batch shows all placeholders before any reply arrives.
    markDirty();
}

int CustomerFormModel::indexOfUpload(int upload) const
{
    for (int i = 0; i < m_documents.size(); ++i) {
        if (m_documents[i].toObject().value(u"_upload").toInt() == upload)
            return i;
    }
    return -1;
}

void CustomerFormModel::settleUpload(int upload, const std::optional<QJsonObject> &entry)
{
    const int index = indexOfUpload(upload);
    if (index < 0)
        return; // removed from the form meanwhile
    // A successful upload swaps the placeholder for the service's entry at the same position; a
    // failed one drops it.
    if (entry)
        m_documents.replace(index, *entry);
    else
        m_documents.removeAt(index);
    Q_EMIT changed();
}

void CustomerFormModel::downloadDocument(int index, std::function<void(const QByteArray &, const QString &)> save)
{
    if (index < 0 || index >= m_documents.size())
        return;
    m_files.downloadToSave(m_documents[index].toObject(), std::move(save));
}

int CustomerFormModel::profileCompletion() const
{
    // Six keys, each worth a sixth. With four filled, 400 / 6 = 66.67, which rounds to 67.
    const QString keys[]{QStringLiteral("customerDisplayName"), QStringLiteral("companyName"),
                         QStringLiteral("customerEmail"),       QStringLiteral("customerPhone"),
                         QStringLiteral("streetAddress"),       QStringLiteral("city")};
    int filled = 0;
    for (const QString &key : keys)
        filled += text(key).trimmed().isEmpty() ? 0 : 1;
    return int(std::lround(filled * 100.0 / 6));
}

QList<std::pair<QString, bool>> CustomerFormModel::checklist() const
{
    // Address counts as filled when either the street or the city is set.
    auto has = [this](const char *key) { return !text(QString::fromLatin1(key)).trimmed().isEmpty(); };
    return {{QStringLiteral("Display name set"), has("customerDisplayName")},
            {QStringLiteral("Email provided"), has("customerEmail")},
            {QStringLiteral("Phone number added"), has("customerPhone")},
            {QStringLiteral("Address filled"), has("streetAddress") || has("city")},
            {QStringLiteral("Documents uploaded"), !m_documents.isEmpty()}};
}

std::optional<FormProblem> CustomerFormModel::problem() const
{
    // Checks run in a fixed order and only the first failure is returned, so the page shows one
    // error at a time.
    auto empty = [this](const char *key) { return text(QString::fromLatin1(key)).trimmed().isEmpty(); };
    if (empty("customerDisplayName"))
        return FormProblem{QStringLiteral("Customer display name is required"), QStringLiteral("customerDisplayName")};
    // An individual has no TRN to give; a business is invoiced under its own.
    if (const auto trn = checks::trnProblem(text(QStringLiteral("trnNumber")), isBusiness()))
        return FormProblem{*trn, QStringLiteral("trnNumber")};
    if (const auto email = checks::emailProblem(text(QStringLiteral("customerEmail")), QStringLiteral("Email Address")))
        return FormProblem{*email, QStringLiteral("customerEmail")};
    // Every contact's email is checked. An error points at the contacts list as a whole, not at
    // one card.
    for (const ContactPerson &person : m_contacts) {
        if (const auto email = checks::emailProblem(person.email, QStringLiteral("Contact person's email")))
            return FormProblem{*email, QStringLiteral("contactPersons")};
    }
    // The three licence fields are required only of a business; an individual passes once the
    // checks above do.
    if (!isBusiness())
        return std::nullopt;
    if (empty("tradeLicenseNumber"))
        return FormProblem{QStringLiteral("Trade License Number is required"), QStringLiteral("tradeLicenseNumber")};
    if (empty("registrationDate"))
        return FormProblem{QStringLiteral("Registration Date is required"), QStringLiteral("registrationDate")};
    if (empty("licenseExpiryDate"))
        return FormProblem{QStringLiteral("License Expiry Date is required"), QStringLiteral("licenseExpiryDate")};
    return std::nullopt;
}

QJsonObject CustomerFormModel::toWire() const
{
    QJsonObject out;
    // Fields go out as typed, blanks included; the lines below then overwrite some of them.
    for (const QString &key : kTextFields)
        out.insert(key, text(key));
    // Sent as bare digits, or empty when the text cannot be read as a TRN.
    out.insert(QStringLiteral("trnNumber"), checks::trnDigits(text(QStringLiteral("trnNumber"))).value_or(QString()));
    out.insert(QStringLiteral("legalForm"), m_carried.value(u"legalForm").toString());
    out.insert(QStringLiteral("credit_used"), m_carried.value(u"credit_used").toDouble());
    // An emptied currency is sent as "UAE Dirham"; a non-empty one goes as selected.
    if (text(QStringLiteral("currency")).isEmpty())
        out.insert(QStringLiteral("currency"), QStringLiteral("UAE Dirham"));
    const QString terms = text(QStringLiteral("paymentTerms"));
    out.insert(QStringLiteral("payment_terms"), terms.isEmpty() ? QStringLiteral("Due on Receipt") : terms);
    // Free text becomes a number here, 0 for blank or invalid input. numberText turns that 0 back
    // into an empty field on the next load.
    out.insert(QStringLiteral("no_of_days"), numberOrZero(text(QStringLiteral("no_of_days"))));
    out.insert(QStringLiteral("credit_limit"), numberOrZero(text(QStringLiteral("credit_limit"))));
    QJsonArray contacts;
    for (const ContactPerson &person : m_contacts)
        contacts.append(QJsonObject{{QStringLiteral("name"), person.name},
                                    {QStringLiteral("email"), person.email},
                                    {QStringLiteral("phone"), person.phone}});
    out.insert(QStringLiteral("contactPersons"), contacts);
    QJsonArray documents;
    // Entries still uploading are left out; once their upload settles they are included in a later
    // save.
    for (const QJsonValue &value : m_documents) {
        if (value.toObject().value(u"status").toString() != QStringLiteral("uploading"))
            documents.append(value);
    }
    out.insert(QStringLiteral("documents"), documents);
    // Starting from the loaded custom_fields keeps keys the form does not edit; the three form
    // keys overwrite their own.
    QJsonObject custom = m_carried.value(u"custom_fields").toObject();
    for (const QString &key : kCustomFields)
        custom.insert(key, text(key));
    out.insert(QStringLiteral("custom_fields"), custom);
    out.insert(QStringLiteral("reporting_tags"), QJsonArray::fromStringList(m_tags));
    return out;
}

void CustomerFormModel::save()
{
    // A second press while a request is in flight does nothing.
    if (m_saving)
        return;
    // A refused save sends nothing. The toast shows the message, and refused lets the page mark
    // and focus the field.
    if (const auto found = problem()) {
        core::notify().error(found->message);
        Q_EMIT refused(*found);
        return;
    }
    m_saving = true;
    Q_EMIT changed();
    auto done = [this](const core::ServiceReply &reply) {
        // Cleared first, so every path below leaves the save button usable again.
        m_saving = false;
        if (!reply.ok()) {
            core::notify().error(reply.errorText(editing() ? QStringLiteral("Unable to update the customer.")
                                                           : QStringLiteral("Unable to add the customer.")));
            Q_EMIT changed();
            return;
        }
        if (editing()) {
            core::notify().success(QStringLiteral("Customer updated successfully!"));
        } else {
            core::notify().success(QStringLiteral("Customer added successfully!"));
            core::notify().success(QStringLiteral("Customer created successfully!"));
            // A new customer's form is emptied, and cleared makes the page refill its inputs
            // before the delayed return to the list.
            reset();
            Q_EMIT cleared();
        }
        // Cleared only after a successful save; a failed one leaves the form dirty.
        core::unsavedChanges().setDirty(false);
        Q_EMIT changed();
        // The return to the list waits kReturnDelayMs, 1800 ms, through the injected m_schedule
        // rather than navigating at once.
        m_schedule(kReturnDelayMs, [this] { m_context.navigator.navigate(kListPath); });
    };
    // Editing updates the record by id, otherwise a new one is posted; both use the same
    // completion handler.
    if (editing())
        m_context.service.put(QStringLiteral("/api/customers/") + m_id, toWire(), this, done);
    else
        m_context.service.post(QStringLiteral("/api/customers/addcustomers"), toWire(), this, done);
}

void CustomerFormModel::leave()
{
    m_context.navigator.navigate(kListPath);
}

} // namespace tamarel::sales
