/*
 * Stores one value in a union slot with a kind tag and converts it on request. The tag decides
 * which slot member may be read, so each change of kind has to keep slot and tag in step. Most of
 * the care goes into the STRING kind, whose slot is an owning pointer: copies duplicate the text,
 * moves empty the source, and clear() is where it is freed. The conversions switch on the tag and
 * share the helpers below for ranges and number texts.
 */
#include "utils/AnyValue.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// atoi without its undefined behaviour: the same reading, saturated at the int range.
int textToInt(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    // "99999999999" gives 2147483647. Where long is as narrow as int, strtol has already saturated
    // and these checks change nothing.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Going through unsigned keeps exactly the low 8 bits, for negative values too: 300 becomes 44.
char lowByte(int value) { return static_cast<char>(static_cast<unsigned char>(static_cast<unsigned>(value) & 0xFFu)); }

// Fixed notation with `places` digits, as a default stream set to fixed and that precision
// writes it (both give the exact decimal expansion, correctly rounded).
std::string fixedText(double value, int places) {
    // The longest double has 309 digits before the point; with a sign, the point and the 16 places
    // used here that is 327 characters, so the result's error code need not be tested.
    char buffer[400];
    std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    return std::string(buffer, result.ptr);
}

}  // namespace

AnyValue::AnyValue(char value) : _type(CHAR) {
    // Zeroes the slot first, so the bytes beyond the small member are defined when the whole slot
    // is copied.
    _value.d = 0;
    _value.c = value;
}
AnyValue::AnyValue(int value) : _type(INT) {
    _value.d = 0;
    _value.i = value;
}
AnyValue::AnyValue(float value) : _type(FLOAT) {
    _value.d = 0;
    _value.f = value;
}
AnyValue::AnyValue(double value) : _type(DOUBLE) { _value.d = value; }
AnyValue::AnyValue(bool value) : _type(BOOL) {
    _value.d = 0;
    _value.b = value;
}
AnyValue::AnyValue(const std::string& value) : _type(STRING) { _value.s = new std::string(value); }
AnyValue::AnyValue(const char* value) : _type(STRING) { _value.s = new std::string(value ? value : ""); }

AnyValue::AnyValue(const AnyValue& other) : _value(other._value), _type(other._type) {
    // The initialiser has copied the pointer; it is replaced with a duplicate at once, as two
    // owners would delete the same text twice.
    if (_type == STRING) _value.s = new std::string(*other._value.s);
}

AnyValue::AnyValue(AnyValue&& other) noexcept : _value(other._value), _type(other._type) {
    // With the kind NONE, the source's destructor no longer deletes the text that now belongs
    // here.
    other._value.d = 0;
    other._type = NONE;
}

void AnyValue::clear() {
    if (_type == STRING) delete _value.s;
    _value.d = 0;
    _type = NONE;
}

void AnyValue::reset(Type type) {
    if (type == _type) return;
    clear();
    if (type == STRING) _value.s = new std::string();
    // Set last: if allocating the text throws, the value is left as a valid NONE and not as a
    // STRING without a text.
    _type = type;
}

AnyValue& AnyValue::operator=(char value) {
    reset(CHAR);
    _value.c = value;
    return *this;
}
AnyValue& AnyValue::operator=(int value) {
    reset(INT);
    _value.i = value;
    return *this;
}
AnyValue& AnyValue::operator=(float value) {
    reset(FLOAT);
    _value.f = value;
    return *this;
}
AnyValue& AnyValue::operator=(double value) {
    reset(DOUBLE);
    _value.d = value;
    return *this;
}
AnyValue& AnyValue::operator=(bool value) {
    reset(BOOL);
    _value.b = value;
    return *this;
}
AnyValue& AnyValue::operator=(const std::string& value) {
    if (_type == STRING) {
        // Assigned into the owned text; safe also when value is that text.
        *_value.s = value;
        return *this;
    }
    // Copied before clear(), so a failed allocation leaves the old value intact.
    std::string* text = new std::string(value);
    clear();
    _value.s = text;
    _type = STRING;
    return *this;
}

AnyValue& AnyValue::operator=(const AnyValue& other) {
    if (this == &other) return *this;
    // Texts take the string overload, because the plain slot copy below would share the pointer.
    if (other._type == STRING) return *this = *other._value.s;
    reset(other._type);
    _value = other._value;
    return *this;
}

AnyValue& AnyValue::operator=(AnyValue&& other) noexcept {
    // Without this check a self-move would clear the value and lose its text.
    if (this == &other) return *this;
    clear();
    _value = other._value;
    _type = other._type;
    other._value.d = 0;
    other._type = NONE;
    return *this;
}

int AnyValue::floatingToInt(double value) {
    if (std::isnan(value)) return 0;
    // Converting a double outside the int range is undefined, so the limits are the first whole
    // numbers beyond it. Fractions in between still truncate into range: -2147483648.9 gives
    // -2147483648.
    if (value >= 2147483648.0) return INT_MAX;
    if (value <= -2147483649.0) return INT_MIN;
    return static_cast<int>(value);
}

char AnyValue::floatingToByte(double value) {
    if (std::isnan(value)) return 0;
    // Saturation starts at the int range, not at the byte range: 3e9 gives CHAR_MAX, but 300.7
    // truncates to 300 and then wraps to 44.
    if (value >= 2147483648.0) return CHAR_MAX;
    if (value <= -2147483649.0) return CHAR_MIN;
    return lowByte(static_cast<int>(value));
}

char AnyValue::asByte() const {
    switch (_type) {
        case CHAR: return _value.c;
        case INT: return lowByte(_value.i);
        case FLOAT: return floatingToByte(_value.f);
        case DOUBLE: return floatingToByte(_value.d);
        case BOOL: return _value.b ? 1 : 0;
        // A huge text saturates as an int first and then loses its upper bits, so "99999999999"
        // yields the byte 0xFF, unlike a DOUBLE of that size.
        case STRING: return lowByte(textToInt(*_value.s));
        case NONE: break;
    }
    return 0;
}

int AnyValue::asInt() const {
    switch (_type) {
        // The cast prevents sign extension: byte 0xE9 reads as 233, not -23.
        case CHAR: return static_cast<unsigned char>(_value.c);
        case INT: return _value.i;
        case FLOAT: return floatingToInt(_value.f);
        case DOUBLE: return floatingToInt(_value.d);
        case BOOL: return _value.b ? 1 : 0;
        case STRING: return textToInt(*_value.s);
        case NONE: break;
    }
    return 0;
}

double AnyValue::asDouble() const {
    switch (_type) {
        case CHAR: return static_cast<unsigned char>(_value.c);
        case INT: return _value.i;
        case FLOAT: return _value.f;
        case DOUBLE: return _value.d;
        case BOOL: return _value.b ? 1.0 : 0.0;
        case STRING: return std::strtod(_value.s->c_str(), nullptr);
        case NONE: break;
    }
    return 0.0;
}

float AnyValue::asFloat() const {
    if (_type == FLOAT) return _value.f;
    if (_type == INT) return static_cast<float>(_value.i);
    // A text is therefore read in double precision first and then rounded to float.
    return static_cast<float>(asDouble());
}

bool AnyValue::asBool() const {
    switch (_type) {
        case CHAR: return _value.c != 0;
        case INT: return _value.i != 0;
        case FLOAT: return _value.f != 0.0f;
        case DOUBLE: return _value.d != 0.0;
        case BOOL: return _value.b;
        // The comparison is exact, so "0.0", " 0" and "False" count as true although asInt gives 0
        // for them.
        case STRING: return !(_value.s->empty() || *_value.s == "0" || *_value.s == "false");
        case NONE: break;
    }
    return false;
}

std::string AnyValue::asString() const {
    switch (_type) {
        case CHAR: return std::string(1, _value.c);
        case INT: {
            // The longest int, "-2147483648", takes 11 characters. to_chars writes no terminator,
            // hence the string built from a pointer range.
            char buffer[16];
            std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, _value.i);
            return std::string(buffer, result.ptr);
        }
        // Trailing zeros stay: 1.5f gives "1.5000000", and the same number as a DOUBLE has 16
        // places.
        case FLOAT: return fixedText(static_cast<double>(_value.f), 7);
        case DOUBLE: return fixedText(_value.d, 16);
        case BOOL: return _value.b ? "true" : "false";
        case STRING: return *_value.s;
        case NONE: break;
    }
    return std::string();
}

bool AnyValue::operator!=(const AnyValue& other) const {
    // Tested first, so that below both slots are read through the member their kind wrote.
    if (_type != other._type) return true;
    switch (_type) {
        case NONE: return false;
        case CHAR: return _value.c != other._value.c;
        case BOOL: return _value.b != other._value.b;
        case INT: return _value.i != other._value.i;
        case FLOAT: return _value.f != other._value.f;
        case DOUBLE: return _value.d != other._value.d;
        case STRING: return *_value.s != *other._value.s;
    }
    // Reached only for a kind without a case above. As operator== negates this result, such a
    // value would not even equal itself, so a new kind needs its own case.
    return true;
}
