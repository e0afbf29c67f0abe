/*
 * Lets the user pick a CSV path, starting in the download folder, then writes the bytes through
 * QSaveFile and reports the outcome through the notifier.
 */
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
    // An empty path means the dialog was cancelled, so nothing is written and no message is shown.
    if (!path.isEmpty())
        writeExport(path, bytes);
}

bool writeExport(const QString &path, const QByteArray &bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    // A short write (a full disk) leaves the file uncommitted: nothing half-written replaces it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // Every failing step ends here, and the reason shown is whatever the save file last
        // recorded.
        core::notify().error(QStringLiteral("Could not write ") + shown + QStringLiteral(": ") + file.errorString());
        return false;
    }
    core::notify().success(QStringLiteral("Saved to ") + shown);
    return true;
}

} // namespace tamarel::kit
