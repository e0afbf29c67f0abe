#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace tamarel::kit {

// Asks where to keep an exported file (the Downloads folder first), writes it
// and says where it went, or that it could not be written.
void saveExport(QWidget *parent, const QByteArray &bytes, const QString &fileName);

} // namespace tamarel::kit
