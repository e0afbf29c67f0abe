#pragma once

#include "core/controls/CustomSelect.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tamarel::kit {

// A party of a document: name, address and TRN.
struct PartyText {
    QString name;
    QString address;
    QString trn;
};

// One party block of a document editor: a heading, the party (chosen from a
// list, or shown as the service will store it), its address and its TRN.
class PartyBlock : public QWidget {
    Q_OBJECT
public:
    // How the party is given: chosen from a list (the customer, the vendor), or
    // filled by the service from the organization's settings (the issuer).
    enum class Source { Chosen, Settings };

    PartyBlock(const QString &heading, const QString &nameLabel, Source source, QWidget *parent = nullptr);

    void setParty(const PartyText &party);
    void setChoices(const QList<core::SelectOption> &choices, const QString &value, const QString &placeholder);
    void setLocked(bool locked);
    void setTrnHint(const QString &hint);
    void setNote(const QString &note);

Q_SIGNALS:
    void chosen(const QString &value);
    void addressEdited(const QString &text);
    void trnEdited(const QString &text);

private:
    Source m_source;
    core::CustomSelect *m_choice = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_address;
    QLineEdit *m_trn;
    QLabel *m_trnHint = nullptr;
    QLabel *m_note;
};

} // namespace tamarel::kit
