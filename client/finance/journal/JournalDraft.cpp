/*
 * Holds the new-journal-entry form as plain strings and turns it into amounts and a request body.
 * Each setter stores its value and emits changed(); the text setters do so only when the text
 * differs, so a view can refresh from the getters. Totals, the balance check, problem() and body()
 * all parse the typed debit and credit through typedFils into whole fils. problem() and body()
 * look only at lines that have both an account and a positive amount.
 */
#include "finance/journal/JournalDraft.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "finance/journal/TypedAmount.h"

#include <QJsonArray>
#include <cstdlib>

namespace tamarel::finance {

JournalDraft::JournalDraft(QObject *parent)
    : QObject(parent)
{
    reset();
}

void JournalDraft::reset()
{
    // The date starts as today, and there are two empty lines, the fewest an entry can post with.
    m_date = core::today();
    m_reference.clear();
    m_description.clear();
    m_lines = {DraftLine{}, DraftLine{}};
    Q_EMIT changed();
}

void JournalDraft::setDate(const QString &date)
{
    // Unlike the text setters, the date is stored and signalled even when it is unchanged.
    m_date = date;
    Q_EMIT changed();
}

void JournalDraft::setReference(const QString &text)
{
    if (m_reference == text)
        return;
    m_reference = text;
    Q_EMIT changed();
}

void JournalDraft::setDescription(const QString &text)
{
    if (m_description == text)
        return;
    m_description = text;
    Q_EMIT changed();
}

void JournalDraft::addLine()
{
    m_lines.append(DraftLine{});
    Q_EMIT changed();
}

void JournalDraft::removeLine(int index)
{
    // Refuses while only two lines remain, which keeps the two-line minimum, and ignores an index
    // out of range.
    if (!canRemoveLines() || index < 0 || index >= m_lines.size())
        return;
    m_lines.removeAt(index);
    Q_EMIT changed();
}

void JournalDraft::setAccount(int index, const QJsonObject &account)
{
    if (index < 0 || index >= m_lines.size())
        return;
    DraftLine &line = m_lines[index];
    line.accountId = account.value(u"_id").toString();
    line.accountCode = account.value(u"accountCode").toString();
    line.accountName = account.value(u"accountName").toString();
    Q_EMIT changed();
}

void JournalDraft::setDebit(int index, const QString &text)
{
    if (index < 0 || index >= m_lines.size() || m_lines[index].debit == text)
        return;
    m_lines[index].debit = text;
    // Typing a debit clears that line's credit, so a line normally carries one side. For example,
    // with credit "5", typing debit "3" empties the credit. Clearing the debit to empty leaves the
    // credit alone.
    if (!text.isEmpty())
        m_lines[index].credit.clear();
    Q_EMIT changed();
}

void JournalDraft::setCredit(int index, const QString &text)
{
    if (index < 0 || index >= m_lines.size() || m_lines[index].credit == text)
        return;
    m_lines[index].credit = text;
    if (!text.isEmpty())
        m_lines[index].debit.clear();
    Q_EMIT changed();
}

money::Fils JournalDraft::totalDebit() const
{
    money::Fils total = 0;
    for (const DraftLine &line : m_lines)
        total += typedFils(line.debit);
    return total;
}

money::Fils JournalDraft::totalCredit() const
{
    money::Fils total = 0;
    for (const DraftLine &line : m_lines)
        total += typedFils(line.credit);
    return total;
}

bool JournalDraft::balanced() const
{
    // A draft of all zeros counts as unbalanced, because the debit must be above zero as well as
    // equal to the credit. Unlike problem(), this also counts lines that have no account.
    return totalDebit() > 0 && totalDebit() == totalCredit();
}

QString JournalDraft::balanceText(const QString &currency) const
{
    if (balanced())
        return QStringLiteral("✓ balanced");
    // The gap is taken in whole fils and made positive, so it reads the same whichever side is
    // larger. For example, debit 1000 fils against credit 1001 fils gives 1 fils, shown through
    // fromFils and formatAmount.
    const money::Fils out = std::llabs(totalDebit() - totalCredit());
    return QStringLiteral("✕ out by ") + currency + u' ' + core::formatAmount(money::fromFils(out));
}

QList<DraftLine> JournalDraft::postedLines() const
{
    QList<DraftLine> out;
    for (const DraftLine &line : m_lines) {
        // A line is kept only with an account and a positive amount on at least one side; blank or
        // zero-amount lines are dropped.
        if (!line.accountId.isEmpty() && (typedFils(line.debit) > 0 || typedFils(line.credit) > 0))
            out.append(line);
    }
    return out;
}

QString JournalDraft::problem() const
{
    const QList<DraftLine> posted = postedLines();
    // The checks run in order (line count, then balance, then a line holding both sides), and the
    // first one that fails is returned.
    if (posted.size() < 2)
        return QStringLiteral("Add at least 2 lines with an account and amount");
    money::Fils debit = 0;
    money::Fils credit = 0;
    for (const DraftLine &line : posted) {
        debit += typedFils(line.debit);
        credit += typedFils(line.credit);
    }
    if (debit != credit)
        return QStringLiteral("Entry must balance — total debit must equal total credit");
    for (const DraftLine &line : posted) {
        // setDebit and setCredit clear the other side, yet this still rejects a line that somehow
        // holds both.
        if (typedFils(line.debit) > 0 && typedFils(line.credit) > 0)
            return QStringLiteral("A line cannot have both debit and credit");
    }
    return {};
}

QJsonObject JournalDraft::body() const
{
    QJsonArray lines;
    for (const DraftLine &line : postedLines())
        lines.append(QJsonObject{{"accountId", line.accountId},
                                 {"accountCode", line.accountCode},
                                 {"accountName", line.accountName},
                                 {"debit", money::fromFils(typedFils(line.debit))},
                                 {"credit", money::fromFils(typedFils(line.credit))},
                                 {"description", QString()}});
    return {{"date", m_date}, {"reference", m_reference}, {"description", m_description}, {"lines", lines}};
}

} // namespace tamarel::finance
