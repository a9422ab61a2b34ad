/*
 * Makes autoreleased boxes for an int, a double or a text, and tells the kind of a box again by
 * dynamic casts.
 */
#include "engine/base/Boxed.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

Integer* Integer::create(int value) { return autoreleased(new Integer(value)); }

Double* Double::create(double value) { return autoreleased(new Double(value)); }

String* String::create(const std::string& text) { return autoreleased(new String(text)); }

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up the list it is given, so the first pass gets a copy and args stays fresh
    // for the second. "%d" with 250 measures 3.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One byte more than measured, for the null that vsnprintf writes at the end; the assign
        // leaves it out again.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return create(text);
}

BoxedKind boxedKindOf(const Ref* object) {
    if (dynamic_cast<const Integer*>(object)) return BoxedKind::INTEGER;
    if (dynamic_cast<const Double*>(object)) return BoxedKind::DOUBLE;
    if (dynamic_cast<const String*>(object)) return BoxedKind::STRING;
    return BoxedKind::NONE;
}

}  // namespace engine
