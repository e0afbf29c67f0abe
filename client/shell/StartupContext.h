#pragma once

#include "shell/config/AppConfig.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class QThread;

namespace tamarel::shell {

// What the window needs, read from the embedded table on a start-up thread with an
// 8 MiB stack. The style sheet is there when build() returns; the window icon, set only
// once the first screen is drawn, is read meanwhile on the same thread.
class StartupContext {
public:
    static StartupContext build(const AppConfig &config, const QString &palette);

    StartupContext(StartupContext &&) noexcept;
    ~StartupContext();

    const AppConfig *config = nullptr;
    QString styleSheet;
    QString error; // empty when the style sheet was read

    // Waits for the start-up thread; an icon image the table cannot give is left out.
    QIcon windowIcon() const;

private:
    StartupContext() = default;

    struct Icons {
        QList<QImage> images;
    };
    std::unique_ptr<Icons> m_icons;
    std::unique_ptr<QThread> m_thread;
};

} // namespace tamarel::shell
