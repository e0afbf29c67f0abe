#include "kit/files/SaveExport.h"

#include "core/notify/Notifier.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace tamarel::kit {

void saveExport(QWidget *parent, const QByteArray &bytes, const QString &fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Export"), QDir(folder).filePath(fileName),
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        core::notify().error(QStringLiteral("Could not write ") + QDir::toNativeSeparators(path));
        return;
    }
    core::notify().success(QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));
}

} // namespace tamarel::kit
