/*
 * A client for customer document files. It uploads a file as a multipart form, attaches an
 * uploaded entry to a customer, and downloads a file by its id. Every request goes through
 * ServiceClient with m_context as the receiving object and reports through a callback, passing
 * std::nullopt on failure. upload builds the entry JSON that attach and download later read. Those
 * two find the file through fileIdOf, which falls back to the entry's url. downloadToSave wraps
 * download with error and success notifications.
 */
#include "sales/customers/CustomerDocuments.h"

#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace tamarel::sales {

namespace {

const QString kFilePath = QStringLiteral("/api/documents/");

QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    // The value is sent as the UTF-8 body of a named form-data field.
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

QString quoted(QString text)
{
    // Backslashes are escaped before quotes, so the backslashes added for quotes are not doubled:
    // a"b becomes a\"b.
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
}

} // namespace

CustomerDocuments::CustomerDocuments(core::ServiceClient &service, QObject *context)
    : m_service(service)
    , m_context(context)
{
}

QString CustomerDocuments::fileIdOf(const QJsonObject &entry)
{
    // Only 1 to 64 ASCII letters and digits pass, so the id adds no slash, query or other
    // character to the path. Anything else yields an empty id.
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    QString id = entry.value(u"fileId").toString();
    if (id.isEmpty()) {
        const QString url = entry.value(u"url").toString();
        // Used when an entry has no fileId: the "/api/documents/" prefix is stripped from its url.
        if (url.startsWith(kFilePath))
            id = url.mid(kFilePath.size());
    }
    return plainId.match(id).hasMatch() ? id : QString();
}

void CustomerDocuments::upload(const QString &kindKey, const QString &fileName, const QByteArray &bytes,
                               std::function<void(const std::optional<QJsonObject> &)> done)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart(QStringLiteral("folder"), QStringLiteral("erp/customers")));
    form->append(textPart(QStringLiteral("docType"), kindKey));
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(quoted(fileName)));
    // The MIME type is chosen from both the file name and the content bytes.
    file.setHeader(QNetworkRequest::ContentTypeHeader,
                   QMimeDatabase().mimeTypeForFileNameAndData(fileName, bytes).name());
    file.setBody(bytes);
    form->append(file);
    m_service.upload(QStringLiteral("/api/documents/upload"), form, m_context,
                     [kindKey, fileName, done = std::move(done)](const core::ServiceReply &reply) {
                         const QString id = reply.body.value(u"id").toString();
                         // A reply without an id counts as a failure even when it reports ok.
                         if (!reply.ok() || id.isEmpty()) {
                             done(std::nullopt);
                             return;
                         }
                         // The entry is assembled locally: name and type from the caller, id, url
                         // and size from the reply, the upload time as UTC ISO with milliseconds,
                         // status "uploaded" and an empty description.
                         done(QJsonObject{{QStringLiteral("name"), fileName},
                                          {QStringLiteral("type"), kindKey},
                                          {QStringLiteral("fileId"), id},
                                          {QStringLiteral("url"), reply.body.value(u"url").toString()},
                                          {QStringLiteral("size"), reply.body.value(u"size").toDouble()},
                                          {QStringLiteral("uploadDate"),
                                           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                          {QStringLiteral("status"), QStringLiteral("uploaded")},
                                          {QStringLiteral("description"), QString()}});
                     });
}

void CustomerDocuments::attach(const QString &customerId, const QJsonObject &entry,
                               std::function<void(const std::optional<QJsonObject> &)> done)
{
    // If fileIdOf finds no valid id, an empty fileId is sent.
    const QJsonObject body{{QStringLiteral("fileId"), fileIdOf(entry)},
                           {QStringLiteral("name"), entry.value(u"name")},
                           {QStringLiteral("type"), entry.value(u"type")},
                           {QStringLiteral("description"), entry.value(u"description").toString()}};
    m_service.post(QStringLiteral("/api/customers/") + customerId + QStringLiteral("/documents"), body, m_context,
                   [done = std::move(done)](const core::ServiceReply &reply) {
                       const QJsonObject saved = reply.data().toObject();
                       // Empty `data` in an ok reply still counts as a failure.
                       done(reply.ok() && !saved.isEmpty() ? std::optional<QJsonObject>(saved) : std::nullopt);
                   });
}

void CustomerDocuments::download(const QJsonObject &entry, std::function<void(const std::optional<QByteArray> &)> done)
{
    const QString id = fileIdOf(entry);
    // With no usable id, the callback runs at once with nullopt and no request is made.
    if (id.isEmpty()) {
        done(std::nullopt);
        return;
    }
    m_service.download(kFilePath + id, m_context, [done = std::move(done)](const core::ServiceReply &reply) {
        // An empty body counts as a failure.
        done(reply.ok() && !reply.bytes.isEmpty() ? std::optional<QByteArray>(reply.bytes) : std::nullopt);
    });
}

void CustomerDocuments::downloadToSave(const QJsonObject &entry,
                                       std::function<void(const QByteArray &, const QString &)> save)
{
    // The entry is captured by value so its name is still available when the reply arrives.
    download(entry, [entry, save = std::move(save)](const std::optional<QByteArray> &bytes) {
        if (!bytes) {
            core::notify().error(QStringLiteral("Download failed"));
            return;
        }
        save(*bytes, entry.value(u"name").toString());
        core::notify().success(QStringLiteral("Downloaded"));
    });
}

} // namespace tamarel::sales
