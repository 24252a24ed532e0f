#pragma once

#include <string>
#include <string_view>

/// A stored password: PBKDF2-HMAC-SHA256 over the client's MD5 digest with a random salt.
/// Salt and hash are raw bytes.
struct PasswordHash {
    std::string salt;
    std::string hash;
    int iterations = 0;
};

/// Hashes a password digest with a fresh salt.
PasswordHash hashPasswordDigest(std::string_view digest);
/// True when `digest` hashes to `stored`; the comparison takes the same time either way.
bool verifyPasswordDigest(std::string_view digest, const PasswordHash& stored);
/// Spends the time of one verification, so that an unknown user name answers no faster
/// than a wrong password.
void burnPasswordCheck(std::string_view digest);
/// `count` random bytes from OpenSSL as lowercase hexadecimal.
std::string randomHex(int count);
