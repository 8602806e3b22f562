#pragma once

// Conversion between UTF-8 (names on this system) and CP932 (the form in
// which the navigation unit reads names and the opening container stores
// them). Both directions fail, rather than guess, on text the other side
// cannot represent.

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> Utf8ToCp932(std::string_view utf8);
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
