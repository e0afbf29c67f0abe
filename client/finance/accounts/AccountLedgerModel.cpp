/*
 * Loads one account's ledger and formats ledger amounts. open() resets the model to Loading,
 * signals changed(), then asks the service for the account's ledger. When the answer arrives it
 * fills the balance and rows and signals changed() again. ledgerAmount() builds the text that
 * balanceText() puts after the currency prefix.
 */
#include "finance/accounts/AccountLedgerModel.h"

#include "core/money/MoneyText.h"
#include "core/service/ServiceClient.h"

#include <QJsonArray>
#include <cmath>

namespace tamarel::finance {

AccountLedgerModel::AccountLedgerModel(core::ServiceClient &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void AccountLedgerModel::open(const QJsonObject &account)
{
    // Each open() takes a new generation, so a reply for an account opened earlier is dropped once
    // another open() has started.
    const int generation = ++m_generation;
    m_account = account;
    // The old rows and balance are cleared before the request, so a view never shows the previous
    // account's lines under the new account.
    m_state = State::Loading;
    m_rows.clear();
    m_balance = 0;
    Q_EMIT changed();
    // The account id comes from the "_id" field of the account object that was passed in.
    m_service.get(QStringLiteral("/api/accounts/%1/ledger").arg(account.value(u"_id").toString()), this,
                  [this, generation](const core::ServiceReply &reply) {
                      if (generation != m_generation)
                          return;
                      if (!reply.ok()) {
                          m_state = State::Failed;
                          Q_EMIT changed();
                          return;
                      }
                      const QJsonObject data = reply.data().toObject();
                      // The balance comes from the service as sent; rows are appended in the order
                      // the service lists them.
                      m_balance = data.value(u"balance").toDouble();
                      for (const QJsonValue &row : data.value(u"rows").toArray())
                          m_rows.append(row.toObject());
                      m_state = State::Ready;
                      Q_EMIT changed();
                  });
}

QString AccountLedgerModel::balanceText() const
{
    return QStringLiteral("AED ") + ledgerAmount(m_balance);
}

QString ledgerAmount(double amount)
{
    // The shortest text that shows the amount, then at least two decimals.
    QString text = QString::number(std::abs(amount), 'f', 6);
    // Trailing zeros are trimmed while more than two decimals remain: 1234.5 gives "1234.500000",
    // which trims to "1234.50", while 12.3456789 stays "12.345679".
    while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 3)
        text.chop(1);
    const qsizetype point = text.indexOf(u'.');
    // Only the integer part goes through formatAmount, cut at its first '.'; the decimals trimmed
    // above are added back after it.
    const QString whole = core::formatAmount(text.left(point).toDouble()).section(u'.', 0, 0);
    // A minus appears only if the rounded text is not zero: -0.0000001 gives "0.000000", which
    // trims to "0.00", so no "-0.00" is shown.
    const bool negative = amount < 0 && text != QStringLiteral("0.00");
    return (negative ? QStringLiteral("-") : QString()) + whole + text.mid(point);
}

} // namespace tamarel::finance
