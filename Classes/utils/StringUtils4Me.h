#pragma once
// String helpers shared by the game: splitting, parameter strings, display shortening, the
// escaped markup of table texts, digits and colours. Stateless.
#include "engine/base/Types.h"

#include <map>
#include <string>
#include <vector>

class StringUtils4Me {
public:
    ~StringUtils4Me() = default;

    // The pieces between separators, in order. Empty pieces between two separators are kept
    // (also a leading one), an empty last piece is dropped, and an empty text gives no
    // pieces: "a;;b;" gives "a", "", "b"; ";" gives one empty piece. An empty separator
    // gives the whole text as one piece.
    static std::vector<std::string> split(const std::string& text, const std::string& separator);
    static std::vector<std::string> split(const std::string& text, char separator);

    // "key:value;key:value" into an ordered map: a key ends at its pair's first ":"; a key
    // that comes again keeps its first value; a pair without ":" (an empty one included) is
    // skipped, so a trailing ";" adds nothing.
    static std::map<std::string, std::string> splitParameterString(const std::string& text);

    // Shortens a UTF-8 text to a display width: a one-byte character counts 0.5, a two-,
    // three- or four-byte one 1, and a byte that begins no character counts as one
    // character of width 0.5. A text within the width comes back unchanged; otherwise its
    // characters up to the first whose running width reaches the width minus the suffix's
    // own width (1.5 for "..."), then the suffix. Never reads past the end of the text.
    static std::string subLongString(const std::string& text, unsigned long width, const char* suffix);

    // Table texts write markup brackets as "lg&;" and "rg&;": turns every "lg&;" into "<",
    // then every "rg&;" into ">".
    static std::string csv2html(std::string text);

    // The number formed by all decimal digits of the text, in order ("a1b2c3" gives 123,
    // "-5" gives 5); 0 without a digit; saturated at INT_MAX when too long.
    static int getNumFromString(const std::string& text);
    // The decimal text of n.
    static std::string int2str(int n);
    // 0-9 for '0'-'9', 10-15 for 'A'-'F' and 'a'-'f', 0 for anything else.
    static int Ch16ToInt(const char& c);
    // The bytes written as hexadecimal pairs, from index 1 when the length is odd (skipping
    // a leading '#'), else from 0; a last lone character is ignored.
    static std::vector<unsigned char> getRGBAOrRGB(const std::string& text);
    // The first three bytes; a missing one reads 0.
    static engine::Color3B getRGBFromStr(const std::string& text);
    // The first four bytes; a missing colour byte reads 0, a missing alpha 255.
    static engine::Color4B getRGBAFromStr(const std::string& text);
};
