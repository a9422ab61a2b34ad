#pragma once
// Base64 (RFC 4648 alphabet, padded, no line breaks).
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);
// Characters outside the alphabet (line breaks, indentation) are skipped.
std::string base64Decode(std::string_view text);

}  // namespace engine
