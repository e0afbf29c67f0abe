#pragma once

#include "documents/print/DocumentKinds.h"

#include <QByteArray>
#include <QObject>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::documents {

// A document opened through its public link: the public record (for its number)
// and the public PDF. Either failing shows only the kind's not-found message.
class PublicDocumentModel : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Loaded, NotFound };

    PublicDocumentModel(core::ServiceClient &service, const PublicKind &kind, QString token, QObject *parent = nullptr);

    void load();

    State state() const { return m_state; }
    const QByteArray &pdf() const { return m_pdf; }
    const PublicKind &kind() const { return m_kind; }
    // "invoice-INV-0001.pdf", the token standing in for a missing number.
    QString fileName() const;

Q_SIGNALS:
    void changed();

private:
    void settle();

    core::ServiceClient &m_service;
    const PublicKind &m_kind;
    QString m_token;
    QString m_number;
    QByteArray m_pdf;
    int m_pending = 0;
    bool m_failed = false;
    State m_state = State::Loading;
};

} // namespace tamarel::documents
