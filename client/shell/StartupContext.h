#pragma once

#include "shell/config/AppConfig.h"

#include <QIcon>
#include <QString>

namespace tamarel::shell {

// What the window needs before it opens, read from the embedded table.
struct StartupContext {
    const AppConfig *config = nullptr;
    QString styleSheet;
    QIcon windowIcon;
    QString error; // empty when the context is complete

    // Builds the context on a start-up thread with an 8 MiB stack.
    static StartupContext build(const AppConfig &config, const QString &palette);
};

} // namespace tamarel::shell
