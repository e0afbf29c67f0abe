#include "shell/StartupContext.h"

#include "shell/assets/AssetTable.h"
#include "shell/assets/PngImage.h"

#include <QImage>
#include <QPixmap>
#include <QThread>

namespace tamarel::shell {

StartupContext StartupContext::build(const AppConfig &config, const QString &palette)
{
    StartupContext context;
    context.config = &config;
    QList<QImage> icons;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const auto &table = assets::AssetTable::embedded();
        const auto style = table.read(QStringLiteral("/styles/%1.qss").arg(palette));
        if (!style.ok()) {
            context.error = style.error;
            return;
        }
        context.styleSheet = QString::fromUtf8(style.data);
        for (const QString &path : config.iconPaths) {
            // One image per size is enough for a window: the @2x files repeat the sizes
            // beside them (and 512 px, more than a window manager draws), and the
            // window system is sent every image the icon holds.
            if (!path.endsWith(QStringLiteral(".png")) || path.contains(QStringLiteral("@2x")))
                continue;
            const auto icon = table.read(path);
            if (!icon.ok()) {
                context.error = icon.error;
                return;
            }
            icons << assets::readPng(icon.data);
        }
    }));
    thread->setStackSize(8u * 1024u * 1024u);
    thread->start();
    thread->wait();
    // Pixmaps belong to the interface thread; images cross threads freely.
    for (const QImage &image : std::as_const(icons))
        context.windowIcon.addPixmap(QPixmap::fromImage(image));
    return context;
}

} // namespace tamarel::shell
