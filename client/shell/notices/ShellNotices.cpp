/*
 * Forwards each posted notice unchanged as the notice signal, for whatever view is connected.
 */
#include "shell/notices/ShellNotices.h"

namespace tamarel::shell {

void ShellNotices::post(Kind kind, const QString &text)
{
    Q_EMIT notice(kind, text);
}

} // namespace tamarel::shell
