#pragma once

#include "common/money/Fils.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace tamarel::finance {

// A line of the entry being written: the chosen account and what was typed.
struct DraftLine {
    QString accountId;
    QString accountCode;
    QString accountName;
    QString debit;
    QString credit;
};

// The "New Journal Entry" form: date, reference, description and the lines,
// their totals in whole fils and what may be posted.
class JournalDraft : public QObject {
    Q_OBJECT
public:
    explicit JournalDraft(QObject *parent = nullptr);

    // Today, no texts, two empty lines.
    void reset();

    QString date() const { return m_date; }
    void setDate(const QString &date);
    QString reference() const { return m_reference; }
    void setReference(const QString &text);
    QString description() const { return m_description; }
    void setDescription(const QString &text);

    const QList<DraftLine> &lines() const { return m_lines; }
    void addLine();
    bool canRemoveLines() const { return m_lines.size() > 2; }
    void removeLine(int index);
    // Copies the account's id, code and name into the line.
    void setAccount(int index, const QJsonObject &account);
    // A value typed into one box empties the other box of the line.
    void setDebit(int index, const QString &text);
    void setCredit(int index, const QString &text);

    // Over every line, accounts or not.
    money::Fils totalDebit() const;
    money::Fils totalCredit() const;
    // Equal totals, in whole fils, and something to post.
    bool balanced() const;
    // "✓ balanced" or "✕ out by AED 0.01".
    QString balanceText(const QString &currency) const;

    // Why the entry cannot be posted; empty when it can.
    QString problem() const;
    // The request body: the lines with an account and an amount.
    QJsonObject body() const;

Q_SIGNALS:
    void changed();

private:
    QList<DraftLine> postedLines() const;

    QString m_date;
    QString m_reference;
    QString m_description;
    QList<DraftLine> m_lines;
};

} // namespace tamarel::finance
