#pragma once
// UTF-8 to code points and back, strict: overlong forms, surrogates, code points above
// U+10FFFF and cut sequences are errors, so text from data can never make the text code
// read past its end.
#include <string>
#include <string_view>

namespace engine {
namespace utf8 {

// The code points of the text; false (out emptied) when the text is not valid UTF-8.
bool toUtf32(std::string_view text, std::u32string& out);
// Code points that are not valid Unicode scalar values are skipped.
std::string fromUtf32(std::u32string_view text);

}  // namespace utf8
}  // namespace engine
