#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace tamarel::kit {

// Asks where to keep an exported file (the Downloads folder first), writes it
// and says where it went, or that it could not be written.
void saveExport(QWidget *parent, const QByteArray &bytes, const QString &fileName);

// Writes an exported file to `path` whole or not at all, then tells the user
// "Saved to {path}" or "Could not write {path}: {reason}". True when written.
bool writeExport(const QString &path, const QByteArray &bytes);

} // namespace tamarel::kit
