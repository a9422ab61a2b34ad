/*
 * Splits, shortens and converts strings, each function working from its arguments alone. The two
 * split overloads follow one rule, and splitParameterString builds on them. Shortening measures in
 * half units through characterAt, once for the whole text and again while copying. The colour
 * readers share one path: Ch16ToInt gives a digit, getRGBAOrRGB pairs digits into bytes, and the
 * last two functions fill in what is missing.
 */
#include "utils/StringUtils4Me.h"

#include "framework/utils/ZQUtils.h"

#include <climits>
#include <cstring>

std::vector<std::string> StringUtils4Me::split(const std::string& text, const std::string& separator) {
    if (separator.size() == 1) return split(text, separator[0]);
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            // When the text ends with a separator, start equals the size here, so no empty last
            // piece is added.
            if (start < text.size()) pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

// The same rule as above, for the common one-character separator: counted first, so the
// list is allocated once, and no separator string is made.
std::vector<std::string> StringUtils4Me::split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    size_t count = 1;
    // Starts from one piece and adds one per separator. The ++at steps past each hit; after a hit
    // on the last byte the remaining length is 0 and memchr finds nothing.
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, separator, end - at))); ++at) ++count;
    // "a;;b;" has three separators, so count is 4 and drops to 3, the number of pieces pushed
    // below. The text is not empty here, which makes end[-1] valid.
    if (end[-1] == separator) --count;  // no empty last piece
    pieces.reserve(count);
    const char* start = begin;
    while (start < end) {
        const char* at = static_cast<const char*>(std::memchr(start, separator, end - start));
        // Without a further separator the piece runs to the end, and start then lands past end,
        // which stops the loop.
        if (!at) at = end;
        pieces.emplace_back(start, at);
        start = at + 1;
    }
    return pieces;
}

std::map<std::string, std::string> StringUtils4Me::splitParameterString(const std::string& text) {
    std::map<std::string, std::string> values;
    for (const std::string& pair : split(text, ";")) {
        size_t colon = pair.find(':');
        if (colon == std::string::npos) continue;
        // emplace leaves an existing key alone, where operator[] would overwrite it. Only the
        // first colon divides: "a:b:c" stores "b:c" under "a".
        values.emplace(pair.substr(0, colon), pair.substr(colon + 1));
    }
    return values;
}

namespace {

// The byte length and display width (in half units) of the character starting at byte b.
void characterAt(unsigned char b, size_t* length, int* halfWidths) {
    if (b >= 0xC0 && b <= 0xDF) {
        *length = 2;
        *halfWidths = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        *length = 3;
        *halfWidths = 2;
    } else if (b >= 0xF0 && b <= 0xF7) {
        *length = 4;
        *halfWidths = 2;
    } else {
        // A one-byte character, or a byte that begins none (a stray continuation byte,
        // 0xF8-0xFF): one byte, half a unit.
        *length = 1;
        *halfWidths = 1;
    }
}

// The text's width in half units.
unsigned long long halfWidthOf(const std::string& text) {
    unsigned long long total = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length;
        int half;
        characterAt(static_cast<unsigned char>(text[i]), &length, &half);
        // A character cut off at the end of the text claims more bytes than are left; the clamp
        // keeps i from passing the size.
        i += std::min(length, text.size() - i);
        total += half;
    }
    return total;
}

}  // namespace

std::string StringUtils4Me::subLongString(const std::string& text, unsigned long width, const char* suffix) {
    const std::string tail = suffix ? suffix : "";
    // Widths in half units, so that every comparison is exact.
    const unsigned long long limit = static_cast<unsigned long long>(width) * 2;
    if (halfWidthOf(text) <= limit) return text;
    // Signed, because a suffix wider than the limit makes this negative; the loop then stops after
    // one character. With width 5 and "...", the limit is 10 and the threshold 7, so twelve
    // one-byte letters become seven plus the dots, exactly 10 half units.
    const long long threshold = static_cast<long long>(limit) - static_cast<long long>(halfWidthOf(tail));
    std::string result;
    long long running = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length;
        int half;
        characterAt(static_cast<unsigned char>(text[i]), &length, &half);
        length = std::min(length, text.size() - i);
        result.append(text, i, length);
        i += length;
        running += half;
        // Tested after the append, so at least one character is kept, and a character two half
        // units wide may pass the threshold by one.
        if (running >= threshold) break;
    }
    return result + tail;
}

std::string StringUtils4Me::csv2html(std::string text) {
    ZQUtils::replaceAll(text, "lg&;", "<");
    ZQUtils::replaceAll(text, "rg&;", ">");
    return text;
}

int StringUtils4Me::getNumFromString(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        value = value * 10 + (c - '0');
        // Checking after every digit keeps value at INT_MAX or below before the next
        // multiplication, so the long long cannot overflow however long the text is.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

std::string StringUtils4Me::int2str(int n) { return std::to_string(n); }

int StringUtils4Me::Ch16ToInt(const char& c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

std::vector<unsigned char> StringUtils4Me::getRGBAOrRGB(const std::string& text) {
    std::vector<unsigned char> bytes;
    // The remainder picks the start: "#FF8000" has seven characters and starts at 1, giving 255,
    // 128, 0. Any odd length loses its first character, whether or not it is a '#'. A character
    // that is no hexadecimal digit counts as 0.
    for (size_t i = text.size() % 2; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(Ch16ToInt(text[i]) * 16 + Ch16ToInt(text[i + 1])));
    }
    return bytes;
}

engine::Color3B StringUtils4Me::getRGBFromStr(const std::string& text) {
    const std::vector<unsigned char> bytes = getRGBAOrRGB(text);
    auto at = [&bytes](size_t i) -> uint8_t { return i < bytes.size() ? bytes[i] : 0; };
    return engine::Color3B(at(0), at(1), at(2));
}

engine::Color4B StringUtils4Me::getRGBAFromStr(const std::string& text) {
    const std::vector<unsigned char> bytes = getRGBAOrRGB(text);
    // The fallback is given per byte, so a six-digit colour comes out opaque: "#FF8000" gives 255,
    // 128, 0, 255.
    auto at = [&bytes](size_t i, uint8_t missing) -> uint8_t { return i < bytes.size() ? bytes[i] : missing; };
    return engine::Color4B(at(0, 0), at(1, 0), at(2, 0), at(3, 255));
}
