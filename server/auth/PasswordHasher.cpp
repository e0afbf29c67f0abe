#include "server/auth/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace tamarel::server::auth {

namespace {

constexpr unsigned long long kPasses = 2;
constexpr std::size_t kMemory = 19u * 1024u * 1024u;

class Slot {
public:
    explicit Slot(std::counting_semaphore<64> &slots)
        : slots_(slots)
    {
        slots_.acquire();
    }
    ~Slot() { slots_.release(); }
    Slot(const Slot &) = delete;
    Slot &operator=(const Slot &) = delete;

private:
    std::counting_semaphore<64> &slots_;
};

} // namespace

PasswordHasher::PasswordHasher(unsigned concurrent)
    : slots_(static_cast<std::ptrdiff_t>(std::clamp(concurrent, 1u, 64u)))
{
}

std::string PasswordHasher::hash(std::string_view password)
{
    Slot slot(slots_);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kPasses, kMemory, crypto_pwhash_ALG_ARGON2ID13) !=
        0) {
        throw std::runtime_error("Password hashing ran out of memory");
    }
    return out;
}

bool PasswordHasher::verify(const std::string &stored, std::string_view password)
{
    Slot slot(slots_);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::burn(std::string_view password)
{
    // A verify is one derivation with the stored salt and the same cost; a salt
    // of zeros costs the same and needs no stored hash made at start.
    Slot slot(slots_);
    unsigned char derived[32]; // as long as the hash in a stored one
    const unsigned char salt[crypto_pwhash_SALTBYTES] = {};
    if (crypto_pwhash(derived, sizeof derived, password.data(), password.size(), salt, kPasses, kMemory,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("Password hashing ran out of memory");
    }
}

} // namespace tamarel::server::auth
