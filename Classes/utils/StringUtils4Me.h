#pragma once
// String helpers shared by the game.
#include <string>
#include <vector>

class StringUtils4Me {
public:
    // The pieces between separators, in order. Empty pieces between two separators are kept,
    // an empty last piece is dropped, and an empty text gives no pieces: "a;;b;" gives
    // "a", "", "b".
    static std::vector<std::string> split(const std::string& text, const std::string& separator);

    // Table texts write markup brackets as "lg&;" and "rg&;": turns every "lg&;" into "<",
    // then every "rg&;" into ">".
    static std::string csv2html(const std::string& text);
};
