#pragma once
// A small tagged value: one 8-byte slot and a kind. The game uses it to carry one plain value
// and above all to convert between texts and numbers:
//
//   int count = AnyValue(row->styleNum).asInt();       // "12abc" -> 12, "abc" -> 0
//   node->setName(AnyValue(goodsIndex).asString());     // 7 -> "7"
//
// Kinds (AnyValue::Type): NONE 0, CHAR 1, INT 2, FLOAT 3, DOUBLE 4, BOOL 5, STRING 6. A STRING
// owns its text exclusively (copying duplicates it, moving hands it over, clear() and the
// destructor free it) and always has one, possibly empty. The number kinds never allocate.
//
// Conversions never fail and never change the value:
//   - texts become numbers as the C library's atoi / atof read them (leading blanks, a sign,
//     digits up to the first character that does not fit; 0 when nothing fits); a number
//     past the int range saturates at its limits;
//   - a FLOAT or DOUBLE becomes an int truncated toward zero; NaN gives 0 and a value past
//     the int range saturates at INT_MIN / INT_MAX (asByte: at -128 / 127); in range, asByte
//     takes the low 8 bits of the int;
//   - a CHAR reads as an unsigned number (0..255) for asInt / asFloat / asDouble and as a
//     signed char for asByte;
//   - asString writes what a default std::ostringstream writes: ints in decimal, FLOAT in
//     fixed notation with 7 places (of the value widened to double), DOUBLE fixed with 16,
//     BOOL "true" / "false", NONE the empty text, CHAR the one byte;
//   - asBool of a text is false for "", "0" and "false", true for every other text; of a
//     number, whether it is not 0 (NaN counts as true).
// Equality: values of different kinds are never equal (INT 1 != FLOAT 1.0); floating kinds
// compare as numbers (NaN unequal to itself, 0.0 == -0.0); texts by length and bytes.
#include <string>

class AnyValue {
public:
    enum Type { NONE = 0, CHAR = 1, INT = 2, FLOAT = 3, DOUBLE = 4, BOOL = 5, STRING = 6 };

    AnyValue() { _value.d = 0; }
    AnyValue(char value);
    AnyValue(int value);
    AnyValue(float value);
    AnyValue(double value);
    AnyValue(bool value);
    AnyValue(const std::string& value);
    AnyValue(const char* value);
    AnyValue(const AnyValue& other);
    AnyValue(AnyValue&& other) noexcept;
    ~AnyValue() { clear(); }

    AnyValue& operator=(char value);
    AnyValue& operator=(int value);
    AnyValue& operator=(float value);
    AnyValue& operator=(double value);
    AnyValue& operator=(bool value);
    AnyValue& operator=(const std::string& value);
    AnyValue& operator=(const char* value) { return *this = std::string(value ? value : ""); }
    AnyValue& operator=(const AnyValue& other);
    AnyValue& operator=(AnyValue&& other) noexcept;

    Type getType() const { return _type; }
    // Frees an owned text; the value becomes zero and the kind NONE.
    void clear();
    // To another kind: clear(), then (for STRING) a new empty text. The same kind: nothing.
    void reset(Type type);

    char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    explicit operator bool() const { return asBool(); }
    explicit operator int() const { return asInt(); }
    explicit operator float() const { return asFloat(); }
    explicit operator double() const { return asDouble(); }
    explicit operator std::string() const { return asString(); }

    bool operator==(const AnyValue& other) const { return !(*this != other); }
    bool operator!=(const AnyValue& other) const;

private:
    union Slot {
        char c;
        bool b;
        int i;
        float f;
        double d;
        std::string* s;
    };
    // The int of a floating value: truncated, NaN 0, saturated at the int range.
    static int floatingToInt(double value);
    static char floatingToByte(double value);

    Slot _value;
    Type _type = NONE;
};
