#pragma once

#include <string>
#include <string_view>

/// The MD5 digest of `bytes` as 32 lowercase hexadecimal digits: the form in which a
/// password travels to the records server.
std::string md5Hex(std::string_view bytes);
