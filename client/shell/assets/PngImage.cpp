/*
 * Decodes PNG bytes with the format fixed, and caches decoded interface images by path in a
 * process-wide table guarded by a mutex, so later requests for a path return the stored image
 * without reading the table again.
 */
#include "shell/assets/PngImage.h"

#include "shell/assets/AssetTable.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace tamarel::assets {

QImage readPng(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // With detection off, the reader uses only the PNG handler named above.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage pngAsset(const QString &path)
{
    static QMutex lock;
    static QHash<QString, QImage> read;
    {
        const QMutexLocker locked(&lock);
        if (const auto found = read.constFind(path); found != read.constEnd())
            return *found;
    }
    // Read outside the lock: two threads asking at once both read, and either result stands.
    const auto file = AssetTable::embedded().read(path);
    // Failures are cached too: a missing, damaged or non-PNG file stores a null image, and later
    // calls return null without trying again.
    const QImage image = file.ok() ? readPng(file.data) : QImage();
    const QMutexLocker locked(&lock);
    // insert replaces an earlier value, so after a race the last thread's image is the one kept.
    read.insert(path, image);
    return image;
}

} // namespace tamarel::assets
