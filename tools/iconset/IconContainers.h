#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// Writers for the two icon container formats, each holding PNG images.
namespace iconset {

// Windows .ico with PNG-encoded entries; each pair is (edge in pixels, PNG bytes).
QByteArray icoFromPngs(const QList<std::pair<int, QByteArray>> &images);

// macOS .icns; each pair is (four-letter element type, PNG bytes).
QByteArray icnsFromPngs(const QList<std::pair<QByteArray, QByteArray>> &elements);

} // namespace iconset
