#pragma once

#include <semaphore>
#include <string>
#include <string_view>

namespace tamarel::server::auth {

// argon2id (libsodium), 2 passes over 19 MiB. Hashing is slow and memory-hungry
// on purpose, so at most `concurrent` hashes run at once and the rest wait.
class PasswordHasher {
public:
    explicit PasswordHasher(unsigned concurrent);

    std::string hash(std::string_view password);
    bool verify(const std::string &stored, std::string_view password);
    // The work of one verify, for a login that matches no account, so that the
    // answer takes as long as for a real one.
    void burn(std::string_view password);

private:
    std::counting_semaphore<64> slots_;
};

} // namespace tamarel::server::auth
