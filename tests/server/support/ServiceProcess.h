#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tamarel::test {

// The service as the desktop client or an operator runs it: a child process of
// the tamarel-server binary whose first line of output names the port.
class ServiceProcess {
public:
    ServiceProcess(const std::string &binary, std::vector<std::string> arguments);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // The first line of standard output, newline included; empty when it ended first.
    std::string firstLine();
    // The port of a first line `listening 127.0.0.1:<port>`; 0 for anything else.
    std::uint16_t port();

    void signal(int number);
    // Kills the process at once (SIGKILL) and waits until it is gone.
    void kill();
    int exitCode();

private:
    pid_t pid_ = -1;
    FILE *output_ = nullptr;
};

} // namespace tamarel::test
