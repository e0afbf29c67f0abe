#include "shell/StartupContext.h"

#include "shell/assets/AssetTable.h"
#include "shell/assets/PngImage.h"

#include <QPixmap>
#include <QSemaphore>
#include <QThread>

namespace tamarel::shell {

StartupContext StartupContext::build(const AppConfig &config, const QString &palette)
{
    StartupContext context;
    context.config = &config;
    context.m_icons = std::make_unique<Icons>();
    QSemaphore styleRead;
    context.m_thread.reset(QThread::create([&config, palette, &styleRead, &styleSheet = context.styleSheet,
                                            &error = context.error, icons = context.m_icons.get()] {
        const auto &table = assets::AssetTable::embedded();
        const auto style = table.read(QStringLiteral("/styles/%1.qss").arg(palette));
        if (style.ok())
            styleSheet = QString::fromUtf8(style.data);
        else
            error = style.error;
        // Nothing past this point touches the caller's context but the icons.
        styleRead.release();
        for (const QString &path : config.iconPaths) {
            // One image per size is enough for a window: the @2x files repeat the sizes
            // beside them (and 512 px, more than a window manager draws), and the
            // window system is sent every image the icon holds.
            if (!path.endsWith(QStringLiteral(".png")) || path.contains(QStringLiteral("@2x")))
                continue;
            if (const QImage icon = assets::pngAsset(path); !icon.isNull())
                icons->images << icon;
        }
    }));
    context.m_thread->setStackSize(8u * 1024u * 1024u);
    context.m_thread->start();
    styleRead.acquire();
    return context;
}

StartupContext::StartupContext(StartupContext &&) noexcept = default;

StartupContext::~StartupContext()
{
    if (m_thread)
        m_thread->wait();
}

QIcon StartupContext::windowIcon() const
{
    m_thread->wait();
    // Pixmaps belong to the interface thread; images cross threads freely.
    QIcon icon;
    for (const QImage &image : std::as_const(m_icons->images))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace tamarel::shell
