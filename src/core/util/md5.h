#pragma once

// The MD5 digest (RFC 1321), for names that other programs compute the same
// way: the desktop's thumbnail cache names each thumbnail by the MD5 of its
// picture's URI. Not for anything that must resist an attacker.

#include <string>
#include <string_view>

// The digest of data as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view data);
