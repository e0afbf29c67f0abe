/*
 * Shows one label per password rule in a two-column grid. `showFor` rewrites each label's mark and
 * text from `passwordRules`, and restyles the label when its `met` state flips.
 */
#include "identity/widgets/PasswordRulesList.h"

#include "identity/account/PasswordRules.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace tamarel::identity {

PasswordRulesList::PasswordRulesList(QWidget *parent)
    : QWidget(parent)
{
    setProperty("role", QStringLiteral("plain"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(3);
    // Called with an empty password only to learn how many rules there are.
    const auto rules = passwordRules({});
    for (int i = 0; i < rules.size(); ++i) {
        auto *line = new QLabel(this);
        line->setProperty("role", QStringLiteral("rule"));
        // Two rules per row: rule 0 goes to row 0 column 0, rule 3 to row 1 column 1.
        grid->addWidget(line, i / 2, i % 2);
        m_lines << line;
    }
    showFor({});
}

void PasswordRulesList::showFor(const QString &password)
{
    const auto rules = passwordRules(password);
    for (int i = 0; i < rules.size(); ++i) {
        QLabel *line = m_lines[i];
        line->setText((rules[i].met ? QStringLiteral("✓  ") : QStringLiteral("○  ")) + rules[i].text);
        // Re-polishing applies style rules keyed on the `met` property, which Qt does not
        // re-evaluate on its own; this is skipped when nothing changed.
        if (line->property("met").toBool() != rules[i].met) {
            line->setProperty("met", rules[i].met);
            line->style()->unpolish(line);
            line->style()->polish(line);
        }
    }
    setVisible(!password.isEmpty());
}

QStringList PasswordRulesList::lines() const
{
    QStringList out;
    for (const QLabel *line : m_lines)
        out << line->text();
    return out;
}

} // namespace tamarel::identity
