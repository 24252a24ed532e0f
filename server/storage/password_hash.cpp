/*
 * Hashes and checks password digests with OpenSSL and makes random hexadecimal texts. A new
 * password gets a random salt and the current iteration count, both kept beside the hash; a check
 * repeats the derivation with the kept values and compares. Failures of OpenSSL are thrown, so no
 * hash or random text is returned from a failed call.
 */
#include "server/storage/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

constexpr int kIterations = 120'000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string randomBytes(int count) {
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw std::runtime_error("no random bytes from OpenSSL");
    return bytes;
}

// The same digest, salt and iteration count give the same 32 bytes, which is what makes a later
// check possible.
std::string derive(std::string_view digest, const std::string& salt, int iterations) {
    std::string hash(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(hash.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return hash;
}

} // namespace

PasswordHash hashPasswordDigest(std::string_view digest) {
    PasswordHash stored;
    stored.salt = randomBytes(kSaltBytes);
    stored.iterations = kIterations;
    stored.hash = derive(digest, stored.salt, stored.iterations);
    return stored;
}

bool verifyPasswordDigest(std::string_view digest, const PasswordHash& stored) {
    // The comparison below reads kHashBytes bytes of the stored hash, so any other length is
    // refused first, as is a count below 1.
    if (stored.iterations < 1 || stored.hash.size() != kHashBytes)
        return false;
    // Uses the record's own iteration count, so hashes stored under another kIterations still
    // verify.
    std::string candidate = derive(digest, stored.salt, stored.iterations);
    return CRYPTO_memcmp(candidate.data(), stored.hash.data(), kHashBytes) == 0;
}

void burnPasswordCheck(std::string_view digest) {
    // The salt can be fixed because the result is thrown away; its length and the iteration count
    // match those of a new password.
    static const std::string salt(kSaltBytes, 'x');
    derive(digest, salt, kIterations);
}

std::string randomHex(int count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string bytes = randomBytes(count);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // High half first, two digits a byte: 0x3A becomes "3a", and a count of 16 gives 32
        // characters.
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0x0F]);
    }
    return text;
}

std::int64_t matchingLogin(const std::vector<LoginCandidate>& candidates, std::string_view digest) {
    std::int64_t matched = 0;
    if (candidates.empty())
        burnPasswordCheck(digest);
    for (const auto& candidate : candidates)
        if (!matched && verifyPasswordDigest(digest, candidate.stored))
            matched = candidate.userId;
    return matched;
}
