// Renders the application mark (SVG) into every icon file the program ships.
// Usage: tamarel-iconset <mark.svg> <output-dir>
#include "IconContainers.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

namespace {

// Renders the SVG scaled to fill an edge×edge square on a transparent background, then returns it
// encoded as PNG.
QByteArray renderPng(QSvgRenderer &renderer, int edge)
{
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // The painter must finish before the image is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is constructed so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application exists; exit code 2 marks wrong usage, and 1 marks any read or
    // write failure.
    if (argc != 3) {
        std::fprintf(stderr, "usage: tamarel-iconset <mark.svg> <output-dir>\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tamarel-iconset: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(out.path()))
        return 1;

    // Each file name is paired with its pixel edge; the @2x names get twice their nominal size.
    const QList<std::pair<QString, int>> pngs = {
        {QStringLiteral("32x32.png"), 32},           {QStringLiteral("64x64.png"), 64},
        {QStringLiteral("128x128.png"), 128},        {QStringLiteral("128x128@2x.png"), 256},
        {QStringLiteral("256x256.png"), 256},        {QStringLiteral("256x256@2x.png"), 512},
        {QStringLiteral("icon-192.png"), 192},       {QStringLiteral("icon-512.png"), 512},
    };
    for (const auto &[name, edge] : pngs) {
        if (!writeFile(out.filePath(name), renderPng(renderer, edge)))
            return 1;
    }
    // The 256 entry is written as 0 in the ICO directory by icoFromPngs.
    const QByteArray ico = iconset::icoFromPngs({{16, renderPng(renderer, 16)},
                                                 {32, renderPng(renderer, 32)},
                                                 {48, renderPng(renderer, 48)},
                                                 {256, renderPng(renderer, 256)}});
    const QByteArray icns = iconset::icnsFromPngs({{"ic07", renderPng(renderer, 128)},
                                                   {"ic08", renderPng(renderer, 256)},
                                                   {"ic09", renderPng(renderer, 512)},
                                                   {"ic10", renderPng(renderer, 1024)}});
    // || stops at the first failed write, so the .icns is not written when the .ico fails.
    if (!writeFile(out.filePath(QStringLiteral("icon.ico")), ico) ||
        !writeFile(out.filePath(QStringLiteral("icon.icns")), icns))
        return 1;
    return 0;
}
