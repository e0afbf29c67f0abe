#include "server/app/Application.h"
#include "server/app/ConfigLoader.h"
#include "server/core/Clock.h"
#include "server/render/PdfRenderer.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    using namespace tamarel::server;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (wantsHelp(arguments)) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    // Qt takes the first thread that asks for its thread data as its main thread;
    // the drawing application is made here later, so this must be that thread.
    QThread::currentThread();
    render::DrawingHost drawing(argc, argv);
    try {
        const auto config = loadConfig(arguments, [](const char *name) { return std::getenv(name); });
        const Clock clock;
        Application application(config, clock);
        const auto port = application.start(true);
        // The first line of standard output: the embedding client reads the port from it.
        const bool v6 = config.listenHost.find(':') != std::string::npos;
        std::printf("listening %s%s%s:%u\n", v6 ? "[" : "", config.listenHost.c_str(), v6 ? "]" : "",
                    static_cast<unsigned>(port));
        std::fflush(stdout);
        std::thread waiter([&application, &drawing] {
            application.wait();
            drawing.close();
        });
        drawing.serve();
        waiter.join();
        return 0;
    } catch (const ConfigError &error) {
        std::fprintf(stderr, "tamarel-server: %s\n", error.what());
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tamarel-server: %s\n", error.what());
        return 1;
    }
}
