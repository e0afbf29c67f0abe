/*
 * Makes a label tagged with a `tone` property chosen from the role name, leaving the colour itself
 * to the style sheet.
 */
#include "identity/widgets/RoleBadge.h"

#include "kit/widgets/Controls.h"

#include <QLabel>

namespace tamarel::identity {

QLabel *makeRoleBadge(const QString &role, const QString &text, QWidget *parent)
{
    auto *badge = kit::makeLabel(text, QStringLiteral("roleBadge"), parent);
    // Empty or unknown roles stay grey.
    QString tone = QStringLiteral("grey");
    if (role == QStringLiteral("owner"))
        tone = QStringLiteral("amber");
    else if (role == QStringLiteral("admin"))
        tone = QStringLiteral("blue");
    else if (role == QStringLiteral("sales_rep") || role == QStringLiteral("member"))
        tone = QStringLiteral("green");
    badge->setProperty("tone", tone);
    // The badge is no wider than its text, so it never stretches across a row.
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return badge;
}

} // namespace tamarel::identity
