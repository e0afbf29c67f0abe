/*
 * Loads one document's print page. load() sends two independent requests: one for the document's
 * fields, to get its number, and one for the PDF preview, whose reply alone sets the page state.
 * fetchForSaving passes bytes to a save callback. For invoices it fetches a separate PDF; for
 * other kinds it reuses the preview. `changed` fires on entering Loading and after each reply.
 */
#include "documents/print/PrintPageModel.h"

#include "core/service/ServiceClient.h"

#include <QJsonObject>
#include <QUrl>

namespace tamarel::documents {

namespace {

// The status code when an answer came, else the failure message, else `fallback`.
QString reasonOf(const core::ServiceReply &reply, const QString &prefix, const QString &fallback)
{
    // A positive status means the server answered; e.g. a 404 with the prefix "Error " gives
    // "Error 404".
    if (reply.status > 0) {
        return prefix + QString::number(reply.status);
    }
    return reply.transportError.isEmpty() ? fallback : reply.transportError;
}

} // namespace

PrintPageModel::PrintPageModel(core::ServiceClient &service, const PrintKind &kind, QString id, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_kind(kind)
    , m_id(std::move(id))
{
}

void PrintPageModel::load()
{
    // State and bytes are reset first, so a reload never shows a stale PDF while the new one
    // arrives.
    m_state = State::Loading;
    m_pdf.clear();
    Q_EMIT changed();
    const QString base =
        QStringLiteral("/api/") + m_kind.segment + '/' + QString::fromLatin1(QUrl::toPercentEncoding(m_id));
    m_service.get(base, this, [this](const core::ServiceReply &reply) {
        if (!reply.ok()) {
            // A failed detail request is ignored; the page still works, only without a number.
            return;
        }
        // Takes the inner data object when the reply carries one, else reads the field from the
        // whole body.
        const auto data = reply.data().isObject() ? reply.data().toObject() : reply.body;
        m_number = data.value(m_kind.numberField).toString();
        Q_EMIT changed();
    });
    m_service.download(base + QStringLiteral("/preview"), this, [this](const core::ServiceReply &reply) {
        if (reply.ok()) {
            m_pdf = reply.bytes;
            m_state = State::Loaded;
        } else {
            // e.g. a 500 on an invoice gives "Could not load the invoice PDF (Error 500).".
            m_failure = QStringLiteral("Could not load the ") + m_kind.title + QStringLiteral(" PDF (") +
                        reasonOf(reply, QStringLiteral("Error "), QStringLiteral("Failed to load PDF")) +
                        QStringLiteral(").");
            m_state = State::Failed;
        }
        Q_EMIT changed();
    });
}

void PrintPageModel::fetchForSaving(std::function<void(const QByteArray &, const QString &)> save,
                                    std::function<void(const QString &)> failed)
{
    if (m_kind.segment != QLatin1String("invoices")) {
        // Other kinds save the preview bytes already held, which are empty if the preview has not
        // loaded.
        save(m_pdf, fileName());
        return;
    }
    m_service.download(QStringLiteral("/api/invoices/") + QString::fromLatin1(QUrl::toPercentEncoding(m_id)) +
                           QStringLiteral("/pdf"),
                       this, [this, save, failed](const core::ServiceReply &reply) {
                           if (reply.ok()) {
                               save(reply.bytes, fileName());
                           } else {
                               failed(QStringLiteral("Could not generate the PDF (") +
                                      reasonOf(reply, QString(), QStringLiteral("error")) + QStringLiteral(")."));
                           }
                       });
}

QString PrintPageModel::savedToast() const
{
    // Invoices and quotes get an empty string; other kinds get text such as "Bill PDF downloaded".
    if (m_kind.segment == QLatin1String("invoices") || m_kind.segment == QLatin1String("quotes")) {
        return {};
    }
    return m_kind.title + QStringLiteral(" PDF downloaded");
}

} // namespace tamarel::documents
