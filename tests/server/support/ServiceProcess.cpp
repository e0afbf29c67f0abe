/*
 * Runs the service binary as a child process with its standard output piped back to the parent.
 * The port is read from the child's first line of output. kill and exitCode both wait for the
 * child and then set pid_ to 0.
 */
#include "ServiceProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <regex>
#include <stdexcept>

namespace tamarel::test {

ServiceProcess::ServiceProcess(const std::string &binary, std::vector<std::string> arguments)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        throw std::runtime_error("pipe");
    }
    // In the child, standard output becomes the write end of the pipe before execv; if execv
    // fails, _exit(127) ends the child without running the parent's code or destructors.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char *> argv{const_cast<char *>(binary.c_str())};
        for (auto &argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    output_ = ::fdopen(pipeEnds[0], "r");
}

ServiceProcess::~ServiceProcess()
{
    kill();
    std::fclose(output_);
}

std::string ServiceProcess::firstLine()
{
    // fgets reads at most 255 characters, so a longer line comes back in pieces.
    char line[256] = {};
    if (!std::fgets(line, sizeof line, output_)) {
        return {};
    }
    return line;
}

std::uint16_t ServiceProcess::port()
{
    const auto line = firstLine();
    std::smatch match;
    if (!std::regex_match(line, match, std::regex(R"(listening 127\.0\.0\.1:(\d+)\n)"))) {
        return 0;
    }
    return static_cast<std::uint16_t>(std::stoi(match[1]));
}

void ServiceProcess::signal(int number)
{
    ::kill(pid_, number);
}

void ServiceProcess::kill()
{
    // A pid of 0 or -1 is skipped, so a second kill, or a kill after exitCode, does nothing.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
}

int ServiceProcess::exitCode()
{
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    // A child that ended through a signal, such as SIGKILL, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tamarel::test
