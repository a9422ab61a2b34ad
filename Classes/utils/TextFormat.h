#pragma once
// Fills the placeholders of a text that comes from data (a "value" of the text table, a
// feature description, a condition's progress line, ...). Such texts are content, not code,
// and never reach printf: a content writer's typo prints as written instead of reading
// arguments that are not there.
//
//   TextFormat::format("%s(%d/%d)", {info, counted, needed})
//
// Recognised placeholders are "%s", "%d", "%i" and "%u"; each takes the next argument in
// order, whatever its kind (a text as written, a number in decimal). "%%" gives "%".
// Everything else is copied literally: other conversions, flags and widths ("%n", "%x",
// "%5s", "%.2f"), a placeholder when no argument is left, a lone "%" at the end. Arguments
// left over are ignored.
#include <initializer_list>
#include <string>

class TextFormat {
public:
    class Arg {
    public:
        Arg(const std::string& text) : _text(text) {}
        Arg(const char* text) : _text(text ? text : "") {}
        Arg(int number) : _text(std::to_string(number)) {}
        Arg(long long number) : _text(std::to_string(number)) {}
        const std::string& text() const { return _text; }

    private:
        std::string _text;
    };

    static std::string format(const std::string& text, std::initializer_list<Arg> args);
};
