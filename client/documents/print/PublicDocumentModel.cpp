/*
 * Loads a document reached through a public token: the record, read only for its number, and the
 * PDF are requested side by side. A pending count lets the state settle only once both replies are
 * in. One failed reply of either kind turns the result into NotFound and drops any PDF bytes, so
 * the screen never shows a half-loaded document.
 */
#include "documents/print/PublicDocumentModel.h"

#include "core/service/ServiceClient.h"

#include <QJsonObject>
#include <QUrl>

namespace tamarel::documents {

PublicDocumentModel::PublicDocumentModel(core::ServiceClient &service, const PublicKind &kind, QString token,
                                         QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_kind(kind)
    , m_token(std::move(token))
{
}

void PublicDocumentModel::load()
{
    m_state = State::Loading;
    // Two requests are outstanding; settle counts them down.
    m_pending = 2;
    m_failed = false;
    // The token is percent-encoded so it stays one path segment. For example, segment "invoices"
    // and token "a/b" give "/api/invoices/public/a%2Fb".
    const QString base = QStringLiteral("/api/") + m_kind.segment + QStringLiteral("/public/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(m_token));
    m_service.get(
        base, this,
        [this](const core::ServiceReply &reply) {
            m_failed = m_failed || !reply.ok();
            // The number is read even from a failed reply; it is then empty and fileName falls
            // back to the token.
            m_number = reply.data().toObject().value(m_kind.numberField).toString();
            settle();
        },
        core::ServiceClient::Scope::Account);
    m_service.download(base + QStringLiteral("/pdf"), this, [this](const core::ServiceReply &reply) {
        m_failed = m_failed || !reply.ok();
        m_pdf = reply.ok() ? reply.bytes : QByteArray();
        settle();
    });
    // Announces Loading right away, before either reply.
    Q_EMIT changed();
}

void PublicDocumentModel::settle()
{
    // The first reply leaves one pending and returns; only the second reaches zero and decides the
    // state.
    if (--m_pending > 0) {
        return;
    }
    // A failed record with a good PDF still ends as NotFound, and the downloaded bytes are
    // cleared.
    m_state = m_failed ? State::NotFound : State::Loaded;
    if (m_failed) {
        m_pdf.clear();
    }
    Q_EMIT changed();
}

QString PublicDocumentModel::fileName() const
{
    // For example, prefix "invoice", no number and token "abc" give "invoice-abc.pdf".
    return m_kind.filePrefix + '-' + (m_number.isEmpty() ? m_token : m_number) + QStringLiteral(".pdf");
}

} // namespace tamarel::documents
