#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tamarel::identity {

// A role badge coloured by role: owner amber, admin blue, sales rep and member green, others grey.
QLabel *makeRoleBadge(const QString &role, const QString &text, QWidget *parent);

} // namespace tamarel::identity
