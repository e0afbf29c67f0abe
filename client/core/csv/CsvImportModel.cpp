/*
 * Holds the import dialog's state for one ImportTarget and emits `changed` after every step so a
 * view can redraw. chooseFile parses the bytes into m_mapping; startImport posts the kept rows
 * under the target's payload key, and the reply fills the counts and error lines. m_parsed gates
 * both preview and import, and m_importing blocks a second post while one runs.
 */
#include "core/csv/CsvImportModel.h"

#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

#include <QJsonArray>

namespace tamarel::core::csv {

CsvImportModel::CsvImportModel(ServiceClient &service, ImportTarget target, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_target(std::move(target))
{
}

QString CsvImportModel::chooserText() const
{
    return m_fileName.isEmpty() ? tr("Click to choose CSV file") : m_fileName;
}

QString CsvImportModel::readyText() const
{
    return tr("%1 ready to import").arg(m_mapping.mapped.size());
}

QString CsvImportModel::skippedText() const
{
    return m_mapping.skipped > 0 ? tr("%1 skipped (missing required)").arg(m_mapping.skipped) : QString();
}

QString CsvImportModel::importButtonText() const
{
    // The count stays 0 until a file has parsed.
    return m_importing ? tr("Importing…") : tr("Import %1").arg(m_parsed ? m_mapping.mapped.size() : 0);
}

bool CsvImportModel::canImport() const
{
    return m_parsed && !m_importing && !m_mapping.mapped.isEmpty();
}

QString CsvImportModel::resultText() const
{
    return tr("Imported %1 · Failed %2").arg(m_imported).arg(m_failed);
}

QStringList CsvImportModel::errorLines() const
{
    // mid returns all the errors when there are fewer than kShownErrors.
    return m_errors.mid(0, kShownErrors);
}

void CsvImportModel::chooseFile(const QString &name, const QByteArray &content)
{
    m_fileName = name;
    m_hasResult = false;
    m_errors.clear();
    // Files written by spreadsheets (and by this program) start with a byte-order mark.
    QByteArrayView body(content);
    // The mark is dropped so that the first header cell does not begin with it.
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    m_mapping = mapCsvUtf8(body, m_target.fields);
    // A parse error leaves m_parsed false, which hides the preview and disables Import.
    m_parsed = m_mapping.error.isEmpty();
    if (!m_parsed)
        notify().error(m_mapping.error);
    Q_EMIT changed();
}

void CsvImportModel::startImport()
{
    if (!canImport())
        return;
    m_importing = true;
    // Emitted before the post, so the button reads "Importing…" and is disabled while the reply is
    // awaited.
    Q_EMIT changed();
    // With payloadKey "customers" the body is {"customers": [{…, "_line": 2}, …]}.
    const QJsonObject body{{m_target.payloadKey, m_mapping.toJson(m_target.fields)}};
    m_service.post(m_target.endpoint, body, this, [this](const ServiceReply &reply) {
        m_importing = false;
        // On failure m_hasResult stays false, so the preview and the Import button remain for a
        // retry.
        if (!reply.ok()) {
            notify().error(reply.errorText(tr("Import failed")));
            Q_EMIT changed();
            return;
        }
        const QJsonObject data = reply.data().toObject();
        m_imported = data.value(u"imported").toInt();
        m_failed = data.value(u"failed").toInt();
        m_errors.clear();
        for (const QJsonValue &e : data.value(u"errors").toArray()) {
            const QJsonObject error = e.toObject();
            m_errors
                << tr("Row %1: %2").arg(error.value(u"row").toVariant().toString(), error.value(u"message").toString());
        }
        m_hasResult = true;
        const QString message = reply.body.value(u"message").toString();
        notify().success(message.isEmpty() ? tr("Imported %1").arg(m_imported) : message);
        Q_EMIT changed();
        // `completed` fires only when at least one record was added.
        if (m_imported > 0)
            Q_EMIT completed();
    });
}

CsvTemplate CsvImportModel::templateFile() const
{
    return importTemplate(m_target.fields, m_target.payloadKey);
}

void CsvImportModel::clear()
{
    m_fileName.clear();
    m_mapping = {};
    m_parsed = false;
    m_hasResult = false;
    m_imported = m_failed = 0;
    m_errors.clear();
    Q_EMIT changed();
}

} // namespace tamarel::core::csv
