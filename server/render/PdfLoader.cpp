/*
 * Loads the drawing module at run time and makes sure a GUI application exists before anything is
 * drawn. renderPdf loads the module once, then ensureApplication either starts the application on
 * the calling thread or, when a DrawingHost exists, asks the host's serve() loop to start it there
 * and waits. All of this is coordinated through one shared Drawing state, guarded by a mutex and
 * condition variable. close() ends serve() and releases waiting drawers with an error.
 */
#include "server/render/PdfDrawing.h"
#include "server/render/PdfRenderer.h"

#include <QLibrary>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamarel::server::render {

namespace {

struct DrawingModule {
    TamarelPdfStart start = nullptr;
    TamarelPdfDraw draw = nullptr;
    std::string error;
};

// Beside the program, in the installed library folder, then where this build put it.
std::vector<QString> moduleCandidates()
{
    std::vector<QString> candidates;
    std::error_code failed;
    // On Linux, /proc/self/exe resolves to the running program; if it cannot be read, only the
    // built-in folder is tried.
    const auto program = std::filesystem::canonical("/proc/self/exe", failed);
    if (!failed) {
        const auto folder = program.parent_path();
        candidates.push_back(QString::fromStdString((folder / "tamarel-pdf").string()));
        candidates.push_back(
            QString::fromStdString((folder.parent_path() / "lib" / "tamarel" / "tamarel-pdf").string()));
    }
    candidates.push_back(QStringLiteral(TAMAREL_PDF_MODULE_DIR "/tamarel-pdf"));
    return candidates;
}

DrawingModule loadModule()
{
    DrawingModule module;
    std::string failures;
    for (const QString &candidate : moduleCandidates()) {
        // The QLibrary object goes out of scope without unloading the library, so the resolved
        // function pointers stay valid.
        QLibrary library(candidate);
        if (!library.load()) {
            // Each candidate's reason is appended, so the final error lists why every path failed.
            failures += "; " + library.errorString().toStdString();
            continue;
        }
        module.start = reinterpret_cast<TamarelPdfStart>(library.resolve("tamarel_pdf_start"));
        module.draw = reinterpret_cast<TamarelPdfDraw>(library.resolve("tamarel_pdf_draw"));
        // The search stops at the first candidate that loads, even when it lacks an entry point;
        // its error is then set.
        if (module.start == nullptr || module.draw == nullptr) {
            module.error = "The drawing module is incomplete: " + candidate.toStdString();
        }
        return module;
    }
    module.error = "The drawing module could not be loaded" + failures;
    return module;
}

const DrawingModule &drawingModule()
{
    // Loaded once per process: a failed load is remembered and thrown by every later renderPdf
    // call.
    static const DrawingModule module = loadModule();
    return module;
}

// Who makes the GUI application, and whether it exists.
struct Drawing {
    std::mutex mutex;
    std::condition_variable changed;
    // hosted: a DrawingHost exists; wanted: a drawer has asked for the application; started: it
    // exists; closed: the host has stopped serving.
    bool hosted = false;
    bool wanted = false;
    bool started = false;
    bool closed = false;
    int *argc = nullptr;
    char **argv = nullptr;
};

Drawing &drawing()
{
    static Drawing state;
    return state;
}

void ensureApplication(const DrawingModule &module)
{
    auto &state = drawing();
    std::unique_lock lock(state.mutex);
    if (state.started) {
        return;
    }
    if (!state.hosted) {
        // Static because the application keeps using argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "tamarel-server";
        static char *argv[] = {name, nullptr};
        // Called with the mutex held, so concurrent first drawers wait here and the application is
        // started only once.
        module.start(&argc, argv);
        state.started = true;
        return;
    }
    state.wanted = true;
    state.changed.notify_all();
    state.changed.wait(lock, [&state] { return state.started || state.closed; });
    if (!state.started) {
        throw std::runtime_error("The service is stopping");
    }
}

} // namespace

QByteArray renderPdf(const PrintedDocument &document, const Stationery &stationery)
{
    const DrawingModule &module = drawingModule();
    if (!module.error.empty()) {
        throw std::runtime_error(module.error);
    }
    ensureApplication(module);
    QByteArray bytes;
    module.draw(&document, &stationery, &bytes);
    return bytes;
}

DrawingHost::DrawingHost(int &argc, char **argv)
{
    auto &state = drawing();
    const std::lock_guard lock(state.mutex);
    state.hosted = true;
    state.argc = &argc;
    state.argv = argv;
}

DrawingHost::~DrawingHost()
{
    close();
}

void DrawingHost::serve()
{
    auto &state = drawing();
    std::unique_lock lock(state.mutex);
    for (;;) {
        // The loop keeps running until close() is called; once started is true, it wakes only for
        // closed.
        state.changed.wait(lock, [&state] { return state.closed || (state.wanted && !state.started); });
        if (state.closed) {
            return;
        }
        // Drawers wait on the lock only after loading the module, so it is loaded.
        lock.unlock();
        // The mutex is released while the application is created, so other threads can still take
        // it.
        drawingModule().start(state.argc, state.argv);
        lock.lock();
        state.started = true;
        state.changed.notify_all();
    }
}

void DrawingHost::close()
{
    auto &state = drawing();
    const std::lock_guard lock(state.mutex);
    state.closed = true;
    state.changed.notify_all();
}

} // namespace tamarel::server::render
