// Starts a program and times it to the first output line that begins with a given
// prefix ("listening", "drawn"); after a settling pause reads its resident memory,
// then ends it. Prints "<milliseconds> <resident KiB>".
//   start_timer <prefix> <settle-ms> <program> [arguments...]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

long residentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("usage: start_timer <prefix> <settle-ms> <program> [arguments...]\n", stderr);
        return 2;
    }
    const std::string prefix = argv[1];
    const int settleMs = std::atoi(argv[2]);
    int out[2];
    if (pipe(out) != 0) {
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[3], &actions, nullptr, argv + 3, environ) != 0) {
        std::perror("start_timer: spawn");
        return 1;
    }
    close(out[1]);
    FILE *lines = fdopen(out[0], "r");
    char buffer[4096];
    double elapsedMs = -1;
    while (std::fgets(buffer, sizeof buffer, lines) != nullptr) {
        if (std::string(buffer).rfind(prefix, 0) == 0) {
            elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            break;
        }
    }
    // The program keeps writing; drain it so that it never blocks on a full pipe.
    std::thread drain([lines] {
        char rest[4096];
        while (std::fgets(rest, sizeof rest, lines) != nullptr) {
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rss = elapsedMs < 0 ? -1 : residentKib(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    drain.join();
    std::printf("%.1f %ld\n", elapsedMs, rss);
    return elapsedMs < 0 ? 1 : 0;
}
