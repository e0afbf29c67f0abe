#pragma once

#include "documents/print/DocumentKinds.h"

#include <QByteArray>
#include <QObject>
#include <functional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::documents {

// The print page of one document: its number from the record (the id when the
// record does not load) and the service's preview PDF, held in memory while the
// page is open.
class PrintPageModel : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };

    PrintPageModel(core::ServiceClient &service, const PrintKind &kind, QString id, QObject *parent = nullptr);

    // Fetches the record and, independently, the preview PDF.
    void load();

    State state() const { return m_state; }
    const QByteArray &pdf() const { return m_pdf; }
    const PrintKind &kind() const { return m_kind; }
    // "Could not load the invoice PDF (Error 404)."
    const QString &failure() const { return m_failure; }
    QString number() const { return m_number.isEmpty() ? m_id : m_number; }
    QString frameTitle() const { return m_kind.title + QStringLiteral(" PDF"); }
    QString fileName() const { return m_kind.filePrefix + '-' + number() + QStringLiteral(".pdf"); }

    // What "Save as PDF" writes: the preview, or for invoices the separate /pdf
    // file. `save` gets the bytes and the file name; `failed` the alert text.
    void fetchForSaving(std::function<void(const QByteArray &, const QString &)> save,
                        std::function<void(const QString &)> failed);
    // The toast after saving; empty for kinds that show none.
    QString savedToast() const;

Q_SIGNALS:
    void changed();

private:
    core::ServiceClient &m_service;
    const PrintKind &m_kind;
    QString m_id;
    QString m_number;
    QByteArray m_pdf;
    QString m_failure;
    State m_state = State::Loading;
};

} // namespace tamarel::documents
