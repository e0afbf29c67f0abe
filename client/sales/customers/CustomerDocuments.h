#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamarel::core {
class ServiceClient;
struct ServiceReply;
} // namespace tamarel::core

namespace tamarel::sales {

// A customer's documents through the service: files go up as multipart and
// come back by their id. A stored `url` is never opened; only the service's own
// address of a file names one.
class CustomerDocuments {
public:
    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;

    CustomerDocuments(core::ServiceClient &service, QObject *context);

    // The id of the service's file behind a document entry; empty when the entry
    // names none (an outside address above all).
    static QString fileIdOf(const QJsonObject &entry);

    // POST /api/documents/upload; `done` gets the new entry, or nothing on failure.
    void upload(const QString &kindKey, const QString &fileName, const QByteArray &bytes,
                std::function<void(const std::optional<QJsonObject> &)> done);
    // POST /api/customers/:id/documents; `done` gets the service's entry.
    void attach(const QString &customerId, const QJsonObject &entry,
                std::function<void(const std::optional<QJsonObject> &)> done);
    // The file's bytes; nothing when it cannot be had or is empty.
    void download(const QJsonObject &entry, std::function<void(const std::optional<QByteArray> &)> done);
    // The file's bytes handed to `save` with the document's name, and the toast
    // "Downloaded"; "Download failed" when there is nothing to save.
    void downloadToSave(const QJsonObject &entry, std::function<void(const QByteArray &, const QString &)> save);

private:
    core::ServiceClient &m_service;
    QObject *m_context;
};

} // namespace tamarel::sales
