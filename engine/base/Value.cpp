/*
 * Holds one scalar inline in a union, or owns one heap-allocated string or container through a raw
 * pointer, with _type saying which member is live. Construction fills the union and the tag
 * together, and reset() frees what the current tag owns, so the tag must match the union whenever
 * reset() or the destructor runs. Copies are deep, moves hand over the pointer, and assignments
 * end in the move assignment. The conversions switch on the tag and leave the value unchanged,
 * while the non-const container accessors may replace what it holds.
 */
#include "engine/base/Value.h"

#include "engine/base/Numeric.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {
// The const container accessors return references, so they need objects that outlive the call when
// the value holds another kind. These are shared by all such calls and stay empty because they are
// const.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

std::string formatFloat(double d) {
    std::ostringstream out;
    out.precision(std::numeric_limits<double>::max_digits10 - 2);
    out << d;
    return out.str();
}
}  // namespace

Value::Value() : _type(Type::NONE) { _field.intVal = 0; }
Value::Value(unsigned char v) : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(unsigned int v) : _type(Type::UNSIGNED) { _field.unsignedVal = v; }
Value::Value(int64_t v) : _type(Type::INT64) { _field.int64Val = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
// A null pointer becomes an empty string of type STRING, not NONE, so isNull() is false for it.
Value::Value(const char* v) : _type(Type::STRING) { _field.strVal = new std::string(v ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { _field.strVal = new std::string(v); }
Value::Value(std::string&& v) : _type(Type::STRING) { _field.strVal = new std::string(std::move(v)); }
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(v); }
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(std::move(v)); }
// The tag must be NONE before copyFrom() runs, since that calls reset(), which would otherwise act
// on an uninitialised tag and delete a garbage pointer.
Value::Value(const Value& other) : _type(Type::NONE) { copyFrom(other); }
// Takes the union as it is, pointer included, then marks the source NONE so that only one of the
// two frees the heap object. Being noexcept, it lets std::vector move values instead of
// deep-copying them when it grows.
Value::Value(Value&& other) noexcept : _field(other._field), _type(other._type) {
    other._type = Type::NONE;
    other._field.intVal = 0;
}
Value::~Value() { reset(Type::NONE); }

// Deletes by the old tag before writing the new one. After a call with a string or container type
// the slot holds no object yet, so the caller must store a new one at once, as the non-const
// accessors do.
void Value::reset(Type type) {
    switch (_type) {
        case Type::STRING: delete _field.strVal; break;
        case Type::VECTOR: delete _field.vectorVal; break;
        case Type::MAP: delete _field.mapVal; break;
        case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
        default: break;
    }
    _field.doubleVal = 0;
    _type = type;
}

// The source must not be this value, because reset() would free what is about to be copied. Nested
// containers are copied in full through the element copy constructors.
void Value::copyFrom(const Value& other) {
    reset(Type::NONE);
    switch (other._type) {
        case Type::STRING: _field.strVal = new std::string(*other._field.strVal); break;
        case Type::VECTOR: _field.vectorVal = new ValueVector(*other._field.vectorVal); break;
        case Type::MAP: _field.mapVal = new ValueMap(*other._field.mapVal); break;
        case Type::INT_KEY_MAP: _field.intKeyMapVal = new ValueMapIntKey(*other._field.intKeyMapVal); break;
        default: _field = other._field; break;
    }
    // The tag is set last: if an allocation above throws, the value is still NONE and claims no
    // heap object.
    _type = other._type;
}

// The copy is finished before the old content is freed, so the source may live inside this value,
// as in v = v.asValueVector()[0]. A failed allocation leaves the old content in place.
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}
// Frees its own content first, then takes over the union and leaves the source NONE, so the
// source's destructor has nothing to delete. The self check keeps reset() from destroying the
// content being moved.
Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        reset(Type::NONE);
        _field = other._field;
        _type = other._type;
        other._type = Type::NONE;
        other._field.intVal = 0;
    }
    return *this;
}
// This and the overloads below build a temporary and move it in, so the argument is fully copied
// before the old content goes; v = v.asValueMap() therefore works.
Value& Value::operator=(unsigned char v) { return *this = Value(v); }
Value& Value::operator=(int v) { return *this = Value(v); }
Value& Value::operator=(unsigned int v) { return *this = Value(v); }
Value& Value::operator=(float v) { return *this = Value(v); }
Value& Value::operator=(double v) { return *this = Value(v); }
Value& Value::operator=(bool v) { return *this = Value(v); }
Value& Value::operator=(const char* v) { return *this = Value(v); }
Value& Value::operator=(const std::string& v) { return *this = Value(v); }
Value& Value::operator=(const ValueVector& v) { return *this = Value(v); }
Value& Value::operator=(const ValueMap& v) { return *this = Value(v); }
Value& Value::operator=(const ValueMapIntKey& v) { return *this = Value(v); }

// Kinds are never converted for the comparison: INTEGER 1 differs from INT64 1 and from DOUBLE
// 1.0. Floating values compare exactly, so a NaN is unequal even to itself. Containers compare
// element by element through this same operator.
bool Value::operator==(const Value& other) const {
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BYTE: return _field.byteVal == other._field.byteVal;
        case Type::INTEGER: return _field.intVal == other._field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal == other._field.unsignedVal;
        case Type::FLOAT: return _field.floatVal == other._field.floatVal;
        case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
        case Type::STRING: return *_field.strVal == *other._field.strVal;
        case Type::VECTOR: return *_field.vectorVal == *other._field.vectorVal;
        case Type::MAP: return *_field.mapVal == *other._field.mapVal;
        case Type::INT_KEY_MAP: return *_field.intKeyMapVal == *other._field.intKeyMapVal;
        case Type::INT64: return _field.int64Val == other._field.int64Val;
    }
    return false;
}

// An INT64 beyond 2^53 may be rounded here, which is why asInt64() reads the integer kinds
// directly.
double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::INT64: return static_cast<double>(_field.int64Val);
        case Type::FLOAT: return _field.floatVal;
        case Type::DOUBLE: return _field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING: return std::strtod(_field.strVal->c_str(), nullptr);
        default: return 0.0;
    }
}

// Text is parsed as a whole number, so "12abc" gives 12 and "3.9" gives 3. It goes through long
// long, and the double passed on still holds each int value exactly. INT64, FLOAT and DOUBLE take
// the default branch, as do NONE and the containers, which arrive there as 0.0.
int Value::asInt() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return static_cast<int>(_field.unsignedVal);
        case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
        case Type::STRING: {
            long long v = std::strtoll(_field.strVal->c_str(), nullptr, 10);
            return saturatingToInt(static_cast<double>(v));
        }
        default: return saturatingToInt(asDouble());
    }
}

unsigned int Value::asUnsignedInt() const {
    if (_type == Type::UNSIGNED) return _field.unsignedVal;
    if (_type == Type::STRING) return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
    return static_cast<unsigned int>(asInt());
}

int64_t Value::asInt64() const {
    switch (_type) {
        case Type::INT64: return _field.int64Val;
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
        case Type::STRING: return std::strtoll(_field.strVal->c_str(), nullptr, 10);
        // FLOAT and DOUBLE get here, with NONE and the containers as 0.0. Casting a NaN or an
        // out-of-range double to an integer is undefined, so those cases are answered first. The
        // bound is 2^63, one above the largest int64_t, which a double cannot represent; hence >=
        // and not >.
        default: {
            double d = asDouble();
            if (!(d == d)) return 0;
            if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
            if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
            return static_cast<int64_t>(d);
        }
    }
}

// Keeps the low eight bits of asInt(): 300 gives 44 and -1 gives 255.
unsigned char Value::asByte() const { return static_cast<unsigned char>(asInt()); }
float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN: return _field.boolVal;
        // The text is compared exactly and not parsed as a number, so "0.0" and "False" both count
        // as true.
        case Type::STRING: {
            const std::string& s = *_field.strVal;
            return !(s.empty() || s == "0" || s == "false");
        }
        case Type::VECTOR: case Type::MAP: case Type::INT_KEY_MAP: case Type::NONE: return false;
        default: return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::BYTE: return std::to_string(_field.byteVal);
        case Type::INTEGER: return std::to_string(_field.intVal);
        case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
        case Type::INT64: return std::to_string(_field.int64Val);
        case Type::FLOAT: return formatFloat(_field.floatVal);
        case Type::DOUBLE: return formatFloat(_field.doubleVal);
        case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
        case Type::STRING: return *_field.strVal;
        default: return std::string();
    }
}

// Changes the value itself when it holds another kind: the old content is freed and an empty
// vector takes its place. The reference stays good only until the value is reassigned, converted
// or destroyed. asValueMap() and asIntKeyMap() work the same way.
ValueVector& Value::asValueVector() {
    if (_type != Type::VECTOR) { reset(Type::VECTOR); _field.vectorVal = new ValueVector(); }
    return *_field.vectorVal;
}
const ValueVector& Value::asValueVector() const { return _type == Type::VECTOR ? *_field.vectorVal : kEmptyVector; }
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) { reset(Type::MAP); _field.mapVal = new ValueMap(); }
    return *_field.mapVal;
}
const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_field.mapVal : kEmptyMap; }
ValueMapIntKey& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) { reset(Type::INT_KEY_MAP); _field.intKeyMapVal = new ValueMapIntKey(); }
    return *_field.intKeyMapVal;
}
const ValueMapIntKey& Value::asIntKeyMap() const { return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : kEmptyIntKeyMap; }

// Recurses into containers, so a vector of 1 and "a" prints as [1, "a"]. Quotes inside strings are
// not escaped and integer keys stand bare, so the output is not meant to be parsed back. Maps
// print in key order.
std::string Value::getDescription() const {
    switch (_type) {
        case Type::NONE: return "null";
        case Type::STRING: return "\"" + *_field.strVal + "\"";
        case Type::VECTOR: {
            std::string out = "[";
            bool first = true;
            for (const Value& v : *_field.vectorVal) { out += (first ? "" : ", ") + v.getDescription(); first = false; }
            return out + "]";
        }
        case Type::MAP: {
            std::string out = "{";
            bool first = true;
            for (const auto& kv : *_field.mapVal) { out += (first ? "\"" : ", \"") + kv.first + "\": " + kv.second.getDescription(); first = false; }
            return out + "}";
        }
        case Type::INT_KEY_MAP: {
            std::string out = "{";
            bool first = true;
            for (const auto& kv : *_field.intKeyMapVal) { out += (first ? "" : ", ") + std::to_string(kv.first) + ": " + kv.second.getDescription(); first = false; }
            return out + "}";
        }
        default: return asString();
    }
}

}  // namespace engine
