#pragma once

#include "core/csv/CsvImport.h"

#include <QObject>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::core::csv {

// What a list screen imports and where it sends it.
struct ImportTarget {
    QString title = QStringLiteral("Import CSV");
    QList<ImportField> fields;
    QString endpoint;   // "/api/customers/import"
    QString payloadKey; // "customers"
};

// The import dialog's state: the chosen file and its preview, the running
// call, and the service's per-row outcome.
class CsvImportModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kShownErrors = 20;

    CsvImportModel(ServiceClient &service, ImportTarget target, QObject *parent = nullptr);

    const ImportTarget &target() const { return m_target; }
    const QString &fileName() const { return m_fileName; }
    bool hasPreview() const { return m_parsed; }
    const CsvMapping &mapping() const { return m_mapping; }
    bool importing() const { return m_importing; }
    bool hasResult() const { return m_hasResult; }

    // Texts of the dialog.
    QString chooserText() const;
    QString readyText() const;   // "{n} ready to import"
    QString skippedText() const; // "{k} skipped (missing required)", empty when none
    QString importButtonText() const;
    bool canImport() const;
    QString resultText() const;     // "Imported {imported} · Failed {failed}"
    QStringList errorLines() const; // the first 20 "Row {row}: {message}"

    // A chosen file: earlier results go, the file is read as UTF-8 and parsed.
    void chooseFile(const QString &name, const QByteArray &content);
    void startImport();
    CsvTemplate templateFile() const;
    // "Done": file, preview and result are cleared.
    void clear();

Q_SIGNALS:
    void changed();
    // An import added at least one record.
    void completed();

private:
    ServiceClient &m_service;
    ImportTarget m_target;
    QString m_fileName;
    CsvMapping m_mapping;
    bool m_parsed = false;
    bool m_importing = false;
    bool m_hasResult = false;
    int m_imported = 0;
    int m_failed = 0;
    QStringList m_errors;
};

} // namespace tamarel::core::csv
