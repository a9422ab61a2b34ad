/*
 * Walks the text once, copying it and replacing placeholders as they are met. One cursor over the
 * arguments serves plain and width placeholders alike and moves only when one is filled. Whatever
 * matches no branch has its '%' copied alone, and the characters after it go through the loop as
 * ordinary text.
 */
#include "utils/TextFormat.h"

namespace {

bool takesArgument(char conversion) {
    return conversion == 's' || conversion == 'd' || conversion == 'i' || conversion == 'u';
}
bool isInteger(char conversion) { return conversion == 'd' || conversion == 'i' || conversion == 'u'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The argument padded to the width: zeros after the sign for a number with the zero flag,
// blanks on the left otherwise.
std::string padded(const TextFormat::Arg& arg, size_t width, bool zeros) {
    const std::string& text = arg.text();
    if (text.size() >= width) return text;
    const size_t fill = width - text.size();
    if (zeros && arg.isNumber()) {
        // The zeros go between sign and digits: -5 at width 4 becomes "-005".
        const size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
        return text.substr(0, sign) + std::string(fill, '0') + text.substr(sign);
    }
    return std::string(fill, ' ') + text;
}

}  // namespace

std::string TextFormat::format(const std::string& text, std::initializer_list<Arg> args) {
    std::string out;
    out.reserve(text.size() + 16);
    const Arg* next = args.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        char conversion = text[i + 1];
        if (conversion == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (takesArgument(conversion)) {
            if (next != args.end()) {
                out += next->text();
                ++next;
                ++i;
            } else {
                // Only the '%' is written and i stays on it, so the next pass copies the
                // conversion letter.
                out += c;
            }
            continue;
        }
        // "%[0]W[W]d": a width of one or two digits before an integer conversion.
        size_t at = i + 1;
        const bool zeros = text[at] == '0';
        if (zeros) ++at;
        // The scan takes up to three digits so that a width that is too long shows: "%100d" counts
        // three and stays literal. In "%0d" the zero is taken as the flag, no width digit is left,
        // and it stays literal too.
        size_t widthStart = at;
        while (at < text.size() && isDigit(text[at]) && at - widthStart < 3) ++at;
        const size_t widthDigits = at - widthStart;
        if (widthDigits >= 1 && widthDigits <= 2 && at < text.size() && isInteger(text[at]) && next != args.end()) {
            // One or two digits are certain here, so stoi can neither throw nor exceed 99.
            const size_t width = static_cast<size_t>(std::stoi(text.substr(widthStart, widthDigits)));
            out += padded(*next, width, zeros);
            ++next;
            // i moves to the conversion letter, and the loop's own ++i steps past it.
            i = at;
            continue;
        }
        out += c;
    }
    return out;
}
