#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
/// A stored password of a user whose name a login gave.
struct LoginCandidate {
    std::int64_t userId = 0;
    PasswordHash stored;
};
/// The ID of the candidate whose password `digest` is, or 0. Every candidate is checked,
/// and no candidate costs one check all the same, so the time tells nothing apart.
std::int64_t matchingLogin(const std::vector<LoginCandidate>& candidates, std::string_view digest);
/// `count` random bytes from OpenSSL as lowercase hexadecimal.
std::string randomHex(int count);
