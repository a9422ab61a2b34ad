#include "utils/StringUtils4Me.h"

#include "framework/utils/ZQUtils.h"

std::vector<std::string> StringUtils4Me::split(const std::string& text, const std::string& separator) {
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
            if (start < text.size()) pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

std::string StringUtils4Me::csv2html(const std::string& text) {
    return ZQUtils::replaceAll(ZQUtils::replaceAll(text.c_str(), "lg&;", "<").c_str(), "rg&;", ">");
}
