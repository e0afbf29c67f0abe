#pragma once

#include <QJsonObject>
#include <QObject>
#include <functional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::reports {

// What a statement asks the service for.
struct StatementKind {
    QString path;        // "/api/accounts/trial-balance"
    bool asOf = false;   // one date ("asOf") instead of a period
    QString fileStem;    // "trial-balance"
    QString loadingText; // "Loading trial balance…"
};

// One statement: its dates, the figures the service computed for them, and
// the same call as CSV for the export.
class StatementModel : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Empty };

    StatementModel(core::ServiceClient &service, StatementKind kind, QObject *parent = nullptr);

    const StatementKind &kind() const { return m_kind; }
    QString start() const { return m_start; }
    QString end() const { return m_end; }
    // Period screens: both dates; "As of": `end` only. Fetches again.
    void setDates(const QString &start, const QString &end);
    void load();

    State state() const { return m_state; }
    // The answer's `data`; empty when the fetch failed.
    const QJsonObject &data() const { return m_data; }

    // The statement as CSV, and the name to keep it under ("trial-balance_2026-12-01_2026-12-14.csv").
    using CsvDone = std::function<void(const QByteArray &csv, const QString &fileName)>;
    void exportCsv(CsvDone done);
    bool exporting() const { return m_exporting; }
    QString fileName() const;

Q_SIGNALS:
    void changed();

private:
    QString query() const;

    core::ServiceClient &m_service;
    StatementKind m_kind;
    QString m_start;
    QString m_end;
    State m_state = State::Loading;
    QJsonObject m_data;
    int m_generation = 0;
    bool m_exporting = false;
};

} // namespace tamarel::reports
