#include "platform/print/PdfModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace tamarel::platform {

namespace {

struct LoadedModule {
    const PdfFunctions *functions = nullptr;
    QString error;
};

// Only folders of this program: beside it, its installed library folder, then where
// this build put the module.
QStringList moduleCandidates()
{
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.filePath(QStringLiteral("tamarel-client-pdf")),
            program.filePath(QStringLiteral("../lib/tamarel/tamarel-client-pdf")),
            QStringLiteral(TAMAREL_CLIENT_PDF_MODULE_DIR "/tamarel-client-pdf")};
}

LoadedModule loadModule()
{
    LoadedModule module;
    QStringList failures;
    for (const QString &candidate : moduleCandidates()) {
        QLibrary library(candidate);
        if (!library.load()) {
            failures << library.errorString();
            continue;
        }
        const auto entry = reinterpret_cast<TamarelClientPdfEntry>(library.resolve("tamarel_client_pdf"));
        module.functions = entry != nullptr ? entry() : nullptr;
        if (module.functions == nullptr)
            module.error = QCoreApplication::translate("PdfModule", "The PDF module is incomplete: %1").arg(candidate);
        return module;
    }
    module.error =
        QCoreApplication::translate("PdfModule", "The PDF module could not be loaded: %1").arg(failures.join(u"; "));
    return module;
}

// Loaded once and kept for the life of the program: its widgets may be anywhere.
const LoadedModule &pdfModule()
{
    static const LoadedModule module = loadModule();
    return module;
}

} // namespace

PdfViewer *makePdfViewer(const QString &accessibleName, QString *error)
{
    const LoadedModule &module = pdfModule();
    if (module.functions == nullptr) {
        if (error != nullptr)
            *error = module.error;
        return nullptr;
    }
    return module.functions->makeViewer(accessibleName);
}

QImage renderPdfPage(const QByteArray &pdf, int page, const QSize &within)
{
    const LoadedModule &module = pdfModule();
    return module.functions != nullptr ? module.functions->renderPage(pdf, page, within) : QImage();
}

} // namespace tamarel::platform
