#pragma once
// Values boxed in reference-counted objects, for dictionaries of typed values and for
// node user objects (a text id carried by a label), with a test of their kind.
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Integer : public Ref {
public:
    static Integer* create(int value);
    int getValue() const { return _value; }

private:
    explicit Integer(int value) : _value(value) {}
    int _value;
};

class Double : public Ref {
public:
    static Double* create(double value);
    double getValue() const { return _value; }

private:
    explicit Double(double value) : _value(value) {}
    double _value;
};

class String : public Ref {
public:
    static String* create(const std::string& text);
    // printf-style; the text is never cut.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return _text; }
    const char* getCString() const { return _text.c_str(); }
    size_t length() const { return _text.size(); }
    bool isEqual(const String* other) const { return other && other->_text == _text; }

private:
    explicit String(std::string text) : _text(std::move(text)) {}
    std::string _text;
};

enum class BoxedKind { NONE, INTEGER, DOUBLE, STRING };

// The kind of a boxed value; NONE for null and for any other object.
BoxedKind boxedKindOf(const Ref* object);

}  // namespace engine
