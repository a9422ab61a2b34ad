/*
 * Converts between UTF-8 bytes and code points. toUtf32 calls decodeOne until the bytes run out
 * and gives up on the first malformed sequence, while fromUtf32 skips bad values and goes on; both
 * directions use isScalarValue as the test for a code point.
 */
#include "engine/text/Utf8.h"

namespace engine {
namespace utf8 {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool isScalarValue(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

// Decodes one sequence at text[i]; advances i. False on any malformed sequence.
bool decodeOne(std::string_view text, size_t& i, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    // The smallest code point that needs this many bytes; a lower result is an overlong form. C0
    // 80 decodes to 0, which is below 0x80, and is refused.
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, minimum = 0x10000, code = lead & 0x07;
    } else {
        return false;
    }
    // The last byte sits at i + extra and must lie inside the text, so the loop below cannot read
    // past the end.
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(byte)) return false;
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < minimum || !isScalarValue(code)) return false;
    i += extra + 1;
    return true;
}

}  // namespace

bool toUtf32(std::string_view text, std::u32string& out) {
    out.clear();
    // No sequence yields more code points than it has bytes, so the string never has to grow.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t code = 0;
        if (!decodeOne(text, i, code)) {
            out.clear();
            return false;
        }
        out.push_back(code);
    }
    return true;
}

std::string fromUtf32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t code : text) {
        if (!isScalarValue(code)) continue;
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            // U+00E9 gives C3 A9: the upper bits, 3, go into the lead byte and the lower six,
            // 0x29, into the next.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace utf8
}  // namespace engine
