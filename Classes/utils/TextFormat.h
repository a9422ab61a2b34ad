#pragma once
// Fills the placeholders of a text that comes from data (a "value" of the text table, a
// feature description, a condition's progress line, ...). Such texts are content, not code,
// and never reach printf: a content writer's typo prints as written instead of reading
// arguments that are not there.
//
//   TextFormat::format("%s(%d/%d)", {info, counted, needed})
//
// Recognised placeholders are "%s", "%d", "%i" and "%u"; each takes the next argument in
// order, whatever its kind (a text as written, a number in decimal). The integer ones also
// take a width of one or two digits, optionally after a "0" flag: "%2d" pads with blanks on
// the left, "%02d" with zeros after any minus sign (a text argument is padded with blanks).
// "%%" gives "%". Everything else is copied literally: other conversions, flags and widths
// ("%n", "%x", "%5s", "%.2f", "%-3d", "%100d"), a placeholder when no argument is left, a
// lone "%" at the end. Arguments left over are ignored.
#include <initializer_list>
#include <string>

class TextFormat {
public:
    class Arg {
    public:
        Arg(const std::string& text) : _text(text) {}
        Arg(const char* text) : _text(text ? text : "") {}
        Arg(int number) : _text(std::to_string(number)), _number(true) {}
        Arg(long long number) : _text(std::to_string(number)), _number(true) {}
        const std::string& text() const { return _text; }
        bool isNumber() const { return _number; }

    private:
        std::string _text;
        bool _number = false;
    };

    static std::string format(const std::string& text, std::initializer_list<Arg> args);
};
