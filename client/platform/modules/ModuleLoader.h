#pragma once

#include <QString>

namespace tamarel::platform {

// Loads one of the program's own modules (`name` without ".so") once and for the life
// of the program, and answers what its entry function `entry` gives: the module's
// function table. Only folders of this program are searched: beside it, its installed
// library folder, then this build's output folder. Null, with the reason in `error`,
// when the module cannot be loaded or is incomplete.
const void *moduleFunctions(const QString &name, const char *entry, QString *error);

} // namespace tamarel::platform
