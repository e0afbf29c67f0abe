/*
 * Packs already-encoded PNG images into .ico and .icns containers, writing each format's header
 * and entries through QDataStream in that format's byte order.
 */
#include "IconContainers.h"

#include <QDataStream>
#include <QIODevice>

namespace iconset {

QByteArray icoFromPngs(const QList<std::pair<int, QByteArray>> &images)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // Header fields: reserved 0, type 1 for icons, then the image count.
    s << quint16(0) << quint16(1) << quint16(images.size());
    // Image data starts after the 6-byte header and one 16-byte directory entry per image; with 4
    // images, the first PNG is at offset 70.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto &[edge, png] : images) {
        const quint8 side = edge >= 256 ? 0 : quint8(edge); // 0 means 256 in the directory
        s << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(png.size()) << offset;
        offset += quint32(png.size());
    }
    for (const auto &image : images)
        s.writeRawData(image.second.constData(), int(image.second.size()));
    return out;
}

QByteArray icnsFromPngs(const QList<std::pair<QByteArray, QByteArray>> &elements)
{
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    for (const auto &[type, png] : elements) {
        s.writeRawData(type.constData(), 4);
        // The element length counts its own 8-byte type-and-length header plus the PNG.
        s << quint32(png.size() + 8);
        s.writeRawData(png.constData(), int(png.size()));
    }
    QByteArray out("icns");
    QDataStream h(&out, QIODevice::Append);
    h.setByteOrder(QDataStream::BigEndian);
    // The total file length includes the 8-byte "icns" header written here.
    h << quint32(body.size() + 8);
    return out + body;
}

} // namespace iconset
