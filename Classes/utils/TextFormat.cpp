#include "utils/TextFormat.h"

namespace {
bool takesArgument(char conversion) {
    return conversion == 's' || conversion == 'd' || conversion == 'i' || conversion == 'u';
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
        } else if (takesArgument(conversion) && next != args.end()) {
            out += next->text();
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
