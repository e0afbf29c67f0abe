/*
 * Holds the client's base currency code, with the fetch injected through setFetch. The first read
 * of code() starts that fetch. update() applies the answer's "baseCurrency" field and falls back
 * to AED when it is missing or empty. changed() is emitted only when the code really differs.
 */
#include "core/money/BaseCurrency.h"

#include <QCoreApplication>
#include <QPointer>

namespace tamarel::core {

BaseCurrency::BaseCurrency(QObject *parent)
    : QObject(parent)
{
}

void BaseCurrency::setFetch(std::function<void()> fetch)
{
    m_fetch = std::move(fetch);
}

QString BaseCurrency::code()
{
    // The fetch starts at most once until reset(). Later reads return the cached code while the
    // answer is pending.
    if (!m_fetchStarted && m_fetch) {
        m_fetchStarted = true;
        m_fetch();
    }
    return m_code;
}

void BaseCurrency::reset()
{
    // Clearing the flag lets the next code() read fetch again.
    m_fetchStarted = false;
    if (m_code != u"AED") {
        m_code = QStringLiteral("AED");
        Q_EMIT changed(m_code);
    }
}

void BaseCurrency::update(const QJsonObject &answer)
{
    QString code = answer.value(QStringLiteral("baseCurrency")).toString();
    if (code.isEmpty())
        code = QStringLiteral("AED");
    if (code == m_code)
        return;
    m_code = code;
    Q_EMIT changed(code);
}

BaseCurrency &baseCurrencyModel()
{
    static QPointer<BaseCurrency> model;
    // Created on first use and parented to the application; every caller shares this one model.
    if (!model)
        model = new BaseCurrency(QCoreApplication::instance());
    return *model;
}

QString baseCurrency()
{
    return baseCurrencyModel().code();
}

} // namespace tamarel::core
