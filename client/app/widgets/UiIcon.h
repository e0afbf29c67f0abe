#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace tamarel::app {

// An interface icon from "/icons/ui/<name>.svg" in the interface files, drawn
// in one colour at `edge` logical pixels for the given device pixel ratio.
// Unknown names give an empty pixmap.
QPixmap uiIcon(const QString &name, int edge, const QColor &color, qreal devicePixelRatio = 1.0);

} // namespace tamarel::app
