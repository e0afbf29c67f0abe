#pragma once

#include <QSet>
#include <QString>

namespace tamarel::core {

// The rules of `sheet` that widgets carrying only the given roles can match: a
// selector naming a role="…" outside `roles` (on the widget itself or on an ancestor)
// is dropped, a rule with no selector left goes, and the rest keeps its order, so
// those widgets are styled exactly as by the whole sheet. Comments are left out.
QString styleSheetForRoles(const QString &sheet, const QSet<QString> &roles);

} // namespace tamarel::core
