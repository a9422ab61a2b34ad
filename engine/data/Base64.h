#pragma once
// Base64 (RFC 4648 alphabet, padded, no line breaks).
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);
// Characters outside the alphabet (line breaks, indentation) are skipped.
std::string base64Decode(std::string_view text);
// Decodes only well-formed text: whitespace is skipped; any other character outside the
// alphabet, a length (without whitespace) that is not a multiple of four, or padding
// anywhere but at the end gives false (and out empty).
bool base64DecodeStrict(std::string_view text, std::string& out);

}  // namespace engine
