#pragma once

#include <thread>

namespace tamarel::shell {

// Loads the system's font configuration on a second core while the application sets
// itself up, so that the first text the window lays out does not wait for it. The font
// library keeps one configuration for the process, made by whoever asks first.
class FontSetupAhead {
public:
    FontSetupAhead();
    ~FontSetupAhead();

    FontSetupAhead(const FontSetupAhead &) = delete;
    FontSetupAhead &operator=(const FontSetupAhead &) = delete;

private:
    std::thread m_thread;
};

} // namespace tamarel::shell
