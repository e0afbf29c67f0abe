#pragma once

#include <QString>
#include <functional>

namespace tamarel::shell {

// Restarting the program: release whatever a new process would compete for
// (the single-instance socket), start the program file anew, then quit.
class ProcessControl {
public:
    explicit ProcessControl(std::function<void()> beforeRestart = {});

    // Returns false (and keeps running) when the new process could not start.
    bool restart(QString *error = nullptr);

private:
    std::function<void()> m_beforeRestart;
};

} // namespace tamarel::shell
