#include "engine/data/JsonTree.h"

#include "engine/base/Numeric.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

// Forwards the reader's events to the document, refusing containers nested too deep (the
// reader recurses per level, so unbounded nesting would exhaust the stack).
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : _document(document) {}

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t u) { return _document.Uint64(u); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
        return _document.RawNumber(str, length, copy);
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy) { return _document.String(str, length, copy); }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) { return _document.Key(str, length, copy); }
    bool StartObject() { return enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --_depth;
        return _document.EndObject(count);
    }
    bool StartArray() { return enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --_depth;
        return _document.EndArray(count);
    }

private:
    bool enter() {
        return ++_depth <= JsonTree::kMaxDepth;
    }

    rapidjson::Document& _document;
    int _depth = 0;
};

std::atomic<uint64_t> nextTreeSerial{0};

inline unsigned char foldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// The member's name equals name without regard to ASCII case.
inline bool sameName(const rapidjson::Value& key, std::string_view name) {
    const size_t length = name.size();
    if (key.GetStringLength() != length) return false;
    const char* text = key.GetString();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char x = static_cast<unsigned char>(text[i]);
        const unsigned char y = static_cast<unsigned char>(name[i]);
        if (x != y && foldCase(x) != foldCase(y)) return false;
    }
    return true;
}

// A hash of a name that ignores ASCII case and reads three letters at most: the length and
// the first and last letters. Names that share it are told apart by sameName.
inline uint32_t nameHash(const char* text, size_t length) {
    if (length == 0) return 0;
    return static_cast<uint32_t>(length) * 0x9E3779B1u ^ foldCase(static_cast<unsigned char>(text[0])) * 0x85EBCA77u ^
           foldCase(static_cast<unsigned char>(text[length - 1])) * 0xC2B2AE3Du;
}

// The names of one large object in an open-addressed table of member indices, so that a
// lookup (present or absent) tests a few members instead of all. Each thread keeps the
// tables of the last few objects it looked into, by tree serial number and object address:
// trees never change once parsed, and a serial number is never reused.
class NameTable {
public:
    static constexpr size_t kFrom = 12;     // smaller objects are scanned
    static constexpr size_t kUpTo = 16384;  // larger ones too (their table would be too big)

    static const NameTable* of(uint64_t tree, const rapidjson::Value* object) {
        if (object->MemberCount() > kUpTo) return nullptr;
        // One thread-local object, so that a lookup finds this thread's tables in one step.
        struct Recent {
            NameTable tables[4];
            unsigned next = 0;
        };
        thread_local Recent recent;
        Recent& mine = recent;
        for (NameTable& table : mine.tables) {
            if (table._tree == tree && table._object == object) return &table;
        }
        NameTable& table = mine.tables[mine.next++ % 4];
        table.build(tree, object);
        return &table;
    }

    // The index of the first member named name (ASCII case ignored), or -1.
    int find(rapidjson::Value::ConstMemberIterator members, std::string_view name) const {
        const uint32_t mask = static_cast<uint32_t>(_slots.size() - 1);
        int found = -1;
        for (uint32_t slot = nameHash(name.data(), name.size()) & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = _slots[slot];
            if (entry == 0) return found;
            const int index = static_cast<int>(entry - 1);
            // Several members can match (duplicate names): the earliest wins.
            if ((found < 0 || index < found) && sameName(members[index].name, name)) found = index;
        }
    }

private:
    void build(uint64_t tree, const rapidjson::Value* object) {
        _tree = tree;
        _object = object;
        const size_t count = object->MemberCount();
        size_t size = 32;
        while (size < count * 2) size *= 2;
        _slots.assign(size, 0);
        const uint32_t mask = static_cast<uint32_t>(size - 1);
        const auto members = object->MemberBegin();
        for (size_t i = 0; i < count; ++i) {
            const rapidjson::Value& key = members[static_cast<ptrdiff_t>(i)].name;
            uint32_t slot = nameHash(key.GetString(), key.GetStringLength()) & mask;
            while (_slots[slot] != 0) slot = (slot + 1) & mask;
            _slots[slot] = static_cast<uint32_t>(i + 1);
        }
    }

    uint64_t _tree = 0;
    const rapidjson::Value* _object = nullptr;
    std::vector<uint32_t> _slots;  // member index + 1; 0 is empty
};

}  // namespace

JsonType JsonNode::type() const {
    if (!_value) return JsonType::Null;
    switch (_value->GetType()) {
        case rapidjson::kNullType: return JsonType::Null;
        case rapidjson::kFalseType: return JsonType::False;
        case rapidjson::kTrueType: return JsonType::True;
        case rapidjson::kObjectType: return JsonType::Object;
        case rapidjson::kArrayType: return JsonType::Array;
        case rapidjson::kStringType: return JsonType::String;
        case rapidjson::kNumberType: return JsonType::Number;
    }
    return JsonType::Null;
}

const char* JsonNode::name() const { return _name ? _name->GetString() : ""; }

size_t JsonNode::size() const {
    if (!_value) return 0;
    if (_value->IsObject()) return _value->MemberCount();
    if (_value->IsArray()) return _value->Size();
    return 0;
}

JsonNode JsonNode::at(size_t index) const {
    if (!_value) return JsonNode();
    if (_value->IsObject()) {
        if (index >= _value->MemberCount()) return JsonNode();
        const auto& member = *(_value->MemberBegin() + static_cast<ptrdiff_t>(index));
        return JsonNode(&member.value, &member.name, _tree);
    }
    if (_value->IsArray()) {
        if (index >= _value->Size()) return JsonNode();
        return JsonNode(&(*_value)[static_cast<rapidjson::SizeType>(index)], nullptr, _tree);
    }
    return JsonNode();
}

JsonNode JsonNode::item(std::string_view name) const {
    if (!_value || !_value->IsObject()) return JsonNode();
    const rapidjson::Value::ConstMemberIterator members = _value->MemberBegin();
    const size_t count = _value->MemberCount();
    const NameTable* table = count >= NameTable::kFrom ? NameTable::of(_tree, _value) : nullptr;
    if (table) {
        const int index = table->find(members, name);
        return index < 0 ? JsonNode() : JsonNode(&members[index].value, &members[index].name, _tree);
    }
    // Members are tested in document order, so the first match wins.
    for (size_t i = 0; i < count; ++i) {
        if (sameName(members[static_cast<ptrdiff_t>(i)].name, name))
            return JsonNode(&members[static_cast<ptrdiff_t>(i)].value, &members[static_cast<ptrdiff_t>(i)].name, _tree);
    }
    return JsonNode();
}

int JsonNode::asInt(int defaultValue) const {
    if (!_value || !_value->IsNumber()) return defaultValue;
    if (_value->IsInt()) return _value->GetInt();
    if (_value->IsInt64()) return _value->GetInt64() < 0 ? INT_MIN : INT_MAX;  // out of int range
    if (_value->IsUint64()) return INT_MAX;
    return saturatingToInt(_value->GetDouble());
}

float JsonNode::asFloat(float defaultValue) const {
    return (_value && _value->IsNumber()) ? static_cast<float>(_value->GetDouble()) : defaultValue;
}

double JsonNode::asDouble(double defaultValue) const {
    return (_value && _value->IsNumber()) ? _value->GetDouble() : defaultValue;
}

std::string JsonNode::asString(const std::string& defaultValue) const {
    if (!_value || !_value->IsString()) return defaultValue;
    return std::string(_value->GetString(), _value->GetStringLength());
}

const char* JsonNode::asCString(const char* defaultValue) const {
    return (_value && _value->IsString()) ? _value->GetString() : defaultValue;
}

JsonTree::JsonTree() : _document(new rapidjson::Document()), _serial(nextTreeSerial.fetch_add(1) + 1) {}
JsonTree::~JsonTree() = default;

JsonNode JsonTree::root() const { return JsonNode(_document.get(), nullptr, _serial); }

namespace {
// The document filled from the input by the reader with the flags, through the depth limit.
template <unsigned Flags, typename Input>
rapidjson::ParseResult populate(rapidjson::Document& document, Input& input) {
    rapidjson::ParseResult result;
    auto generator = [&](rapidjson::Document& target) {
        DepthLimitedHandler handler(target);
        rapidjson::Reader reader;
        result = reader.Parse<Flags>(input, handler);
        return !result.IsError();
    };
    document.Populate(generator);
    return result;
}

// Logs why the text did not parse; null.
std::unique_ptr<JsonTree> failed(const rapidjson::ParseResult& result, const char* source) {
    const char* what = source ? source : "text";
    // The handler stops the reader only for nesting too deep.
    if (result.Code() == rapidjson::kParseErrorTermination)
        log::warn("JSON %s nests deeper than %d levels (offset %zu)", what, JsonTree::kMaxDepth, result.Offset());
    else
        log::warn("JSON %s does not parse: %s (offset %zu)", what, rapidjson::GetParseError_En(result.Code()),
                  result.Offset());
    return nullptr;
}
}  // namespace

std::unique_ptr<JsonTree> JsonTree::parse(std::string_view text, const char* source) {
    std::unique_ptr<JsonTree> tree(new JsonTree());
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    const rapidjson::ParseResult result = populate<rapidjson::kParseDefaultFlags>(*tree->_document, input);
    if (!result.IsError()) return tree;
    return failed(result, source);
}

std::unique_ptr<JsonTree> JsonTree::parse(Data text, const char* source) {
    const size_t size = text.getSize();
    const char* bytes = reinterpret_cast<const char*>(text.getBytes());
    // The in-place reader stops at a NUL: a text holding one goes the copying way, which
    // refuses it as parse() does. An empty text too (it has no buffer to keep).
    if (size == 0 || std::memchr(bytes, 0, size) != nullptr) return parse(std::string_view(bytes, size), source);
    // One byte more for the terminating NUL the in-place reader needs.
    uint8_t* taken = text.takeBuffer();
    auto* buffer = static_cast<char*>(std::realloc(taken, size + 1));
    if (!buffer) {
        std::free(taken);
        return nullptr;
    }
    buffer[size] = '\0';
    std::unique_ptr<JsonTree> tree(new JsonTree());
    tree->_text = std::unique_ptr<char, void (*)(void*)>(buffer, std::free);
    // The byte order mark is skipped as the copying reader's input stream skips it: each of
    // its three bytes in turn, when it is the next byte.
    char* start = buffer;
    for (unsigned mark : {0xEFu, 0xBBu, 0xBFu}) {
        if (static_cast<unsigned char>(*start) == mark) ++start;
    }
    rapidjson::InsituStringStream input(start);
    const rapidjson::ParseResult result = populate<rapidjson::kParseInsituFlag>(*tree->_document, input);
    if (!result.IsError()) return tree;
    // Offsets count from the text's first byte, the mark included.
    return failed(rapidjson::ParseResult(result.Code(), result.Offset() + static_cast<size_t>(start - buffer)), source);
}

std::unique_ptr<JsonTree> JsonTree::parseFile(const std::string& filename) {
    Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull()) {
        log::warn("JSON file %s is missing or empty", filename.c_str());
        return nullptr;
    }
    return parse(std::move(data), filename.c_str());
}

}  // namespace engine
