#include "shell/assets/PngImage.h"

#include <QBuffer>
#include <QImageReader>

namespace tamarel::assets {

QImage readPng(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace tamarel::assets
