#pragma once

#include "identity/account/Schedule.h"
#include "sales/customers/CustomerDocuments.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::sales {

struct ContactPerson {
    QString name;
    QString email;
    QString phone;
};

// The first reason a customer cannot be saved yet, and the field it is about.
struct FormProblem {
    QString message;
    QString field;
};

// "New Customer" / "Edit Customer". Text fields sit under their record names;
// the wire names of terms, custom fields and tags differ and are mapped on
// load and save.
class CustomerFormModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kReturnDelayMs = 1800;

    // An empty `customerId` makes a new customer.
    CustomerFormModel(app::ClientContext &context, QString customerId, identity::Schedule schedule,
                      QObject *parent = nullptr);

    // Salutations of the organization and, when editing, the record.
    void open();

    bool editing() const { return !m_id.isEmpty(); }
    QString title() const;
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    bool isBusiness() const { return text(QStringLiteral("customerType")) != QStringLiteral("individual"); }

    const QStringList &salutations() const { return m_salutations; }
    // (stored value, label) of every offered terms choice.
    static const QList<std::pair<QString, QString>> &paymentTermOptions();
    static const QList<std::pair<QString, QString>> &creditLimitActions();
    bool daysEnabled() const { return text(QStringLiteral("paymentTerms")) == QStringLiteral("Custom"); }

    const QList<ContactPerson> &contacts() const { return m_contacts; }
    void addContact();
    void removeContact(int index);
    void setContact(int index, const ContactPerson &person);

    const QStringList &tags() const { return m_tags; }
    void addTag(const QString &tag);
    void removeTag(int index);

    const QJsonArray &documents() const { return m_documents; }
    void removeDocument(int index);
    // Files chosen for one document kind: each is listed as "Uploading…", sent to
    // the service and, when editing, attached to the customer at once. Files above
    // 10 MB are refused one by one; the others go on.
    void addFiles(const QString &kindKey, const QList<std::pair<QString, QByteArray>> &files);
    // The document's bytes through the service, handed to `save` with its name.
    void downloadDocument(int index, std::function<void(const QByteArray &, const QString &)> save);

    int profileCompletion() const; // whole percent
    QList<std::pair<QString, bool>> checklist() const;

    std::optional<FormProblem> problem() const;
    // The record as sent: every field but the service's own.
    QJsonObject toWire() const;
    // Checks, then creates or updates.
    void save();
    // Back to the customers, once the guard let the form go.
    void leave();

Q_SIGNALS:
    void changed();
    // The stored record arrived: the inputs take its values.
    void filled();
    // A save was refused before it was sent.
    void refused(const FormProblem &problem);
    // A new customer was saved: the form starts over.
    void cleared();

private:
    void reset();
    void fill(const QJsonObject &record);
    void markDirty();
    int indexOfUpload(int upload) const;
    void settleUpload(int upload, const std::optional<QJsonObject> &entry);

    app::ClientContext &m_context;
    QString m_id;
    identity::Schedule m_schedule;
    QJsonObject m_fields;
    QStringList m_salutations;
    QList<ContactPerson> m_contacts;
    QStringList m_tags;
    QJsonArray m_documents;
    CustomerDocuments m_files;
    int m_uploads = 0;     // local numbers of entries still uploading
    QJsonObject m_carried; // legalForm, credit_used: kept as loaded
    bool m_loading = false;
    bool m_saving = false;
};

} // namespace tamarel::sales
