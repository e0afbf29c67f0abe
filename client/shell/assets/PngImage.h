#pragma once

#include <QByteArray>
#include <QImage>

namespace tamarel::assets {

// PNG bytes of the interface files as an image, read by Qt's own PNG reader. Reading
// without naming the format asks every image plugin first, and loads each one to ask:
// at start that costs more than the reading. A null image when the bytes are no PNG.
QImage readPng(const QByteArray &bytes);

// The interface file at `path` read as a PNG image, once per process: the start-up
// thread reads the icons, and a screen showing one of them takes it from there.
QImage pngAsset(const QString &path);

} // namespace tamarel::assets
