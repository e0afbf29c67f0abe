#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

namespace tamarel::core {

// The organization's base currency code: "AED" until the service says
// otherwise. The first reader starts the one fetch of the run (GET
// /api/exchange-rates/); its answer arrives through update(). A failed fetch
// leaves "AED" and is not retried.
class BaseCurrency : public QObject {
    Q_OBJECT
public:
    explicit BaseCurrency(QObject *parent = nullptr);

    // Set by whoever talks to the service; called once, on the first read.
    void setFetch(std::function<void()> fetch);

    QString code();

    // The answer of GET /api/exchange-rates/: `baseCurrency` at the top level.
    void update(const QJsonObject &answer);

    // Back to "AED" with the fetch not yet made: the organization changed.
    void reset();

Q_SIGNALS:
    void changed(const QString &code);

private:
    std::function<void()> m_fetch;
    bool m_fetchStarted = false;
    QString m_code = QStringLiteral("AED");
};

// The program's base currency.
BaseCurrency &baseCurrencyModel();

// Shorthand for baseCurrencyModel().code().
QString baseCurrency();

} // namespace tamarel::core
