#include "shell/StartupContext.h"

#include "shell/assets/AssetTable.h"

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
            if (!path.endsWith(QStringLiteral(".png")))
                continue;
            const auto icon = table.read(path);
            if (!icon.ok()) {
                context.error = icon.error;
                return;
            }
            icons << QImage::fromData(icon.data, "PNG");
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
