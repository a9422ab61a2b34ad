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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// The bytes the in-place reader's buffer holds past the text's terminating NUL, zero: the
// whitespace skip below reads up to 15 bytes beyond the byte where it stops.
constexpr size_t kTextPadding = 16;

// The in-place stream over a buffer padded by kTextPadding. Its own type, so that the reader
// finds the whitespace skip below for it (layouts as the editor writes them are two thirds
// indentation).
struct PaddedInsituStream : rapidjson::InsituStringStream {
    explicit PaddedInsituStream(char* text) : rapidjson::InsituStringStream(text) {}
};

// Skips spaces, tabs and line ends, sixteen bytes a step; stops at the first other byte (the
// terminating NUL at the latest).
inline char* skipWhitespace(char* p) {
    const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    if (!space(*p)) return p;  // the common case: one byte or none between tokens
#if defined(__SSE2__)
    ++p;
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    for (;; p += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i white = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(s, blank), _mm_cmpeq_epi8(s, newline)),
                                           _mm_or_si128(_mm_cmpeq_epi8(s, ret), _mm_cmpeq_epi8(s, tab)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFFu;
        if (other != 0) return p + __builtin_ctz(other);
    }
#else
    while (space(*p)) ++p;
    return p;
#endif
}

// Found by the reader's unqualified call for this stream type.
inline void SkipWhitespace(PaddedInsituStream& stream) { stream.src_ = skipWhitespace(stream.src_); }

// The first byte from p on that ends a string's plain run: a quote, a backslash or a control
// byte below 0x20 (the terminating NUL at the latest), sixteen bytes a step.
inline char* skipPlainString(char* p) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    for (;; p += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(s, control), control);  // s <= 0x1F, unsigned
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(s, quote), _mm_cmpeq_epi8(s, backslash)), low);
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (found != 0) return p + __builtin_ctz(found);
    }
#else
    while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) ++p;
    return p;
#endif
}

}  // namespace
}  // namespace engine

// The reader copies the stream into a local, as for its own in-place stream.
namespace rapidjson {
template <>
struct StreamTraits<engine::PaddedInsituStream> {
    enum { copyOptimization = 1 };
};

// The reader's optional scan over a string's plain run, for the padded stream: while the
// string has needed no unescaping (the text is still in place) the run is skipped at once;
// after an escape the reader copies byte by byte as without the scan.
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, CrtAllocator>::ScanCopyUnescapedString(engine::PaddedInsituStream& is,
                                                                                 engine::PaddedInsituStream& os) {
    (void)os;
    if (is.src_ != is.dst_) return;
    is.src_ = is.dst_ = engine::skipPlainString(is.src_);
}
}  // namespace rapidjson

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

// Eight bytes of a name with ASCII capitals made small, all at once: a byte gets 0x20 added
// when it lies in 'A'..'Z'; bytes of 0x80 and above stay.
inline uint64_t foldWord(uint64_t x) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t low = x & (0x7F * kOnes);
    const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;  // top bit: low >= 'A' (no carry out)
    const uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;  // top bit: low > 'Z'
    const uint64_t capital = atLeastA & ~aboveZ & ~x & (0x80 * kOnes);
    return x | (capital >> 2);
}

inline uint64_t load8(const char* text) {
    uint64_t word;
    std::memcpy(&word, text, 8);
    return word;
}

// The 1 to 8 bytes of a short text in one word, reading nothing past it: two texts of one
// length give equal words exactly when their bytes are equal, byte for byte in place.
inline uint64_t loadShort(const char* text, size_t length) {
    if (length >= 4) {
        uint32_t first, last;
        std::memcpy(&first, text, 4);
        std::memcpy(&last, text + length - 4, 4);
        return first | static_cast<uint64_t>(last) << 32;
    }
    const auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(text[i])); };
    return byte(0) | byte(length / 2) << 8 | byte(length - 1) << 16;
}

// The last word of a text of 1 byte or more: its last 8 bytes, or all of a shorter one.
inline uint64_t lastWord(const char* text, size_t length) {
    return length >= 8 ? load8(text + length - 8) : loadShort(text, length);
}

// The member's name equals name without regard to ASCII case, eight bytes a step.
inline bool sameName(const rapidjson::Value& key, std::string_view name) {
    const size_t length = name.size();
    if (key.GetStringLength() != length) return false;
    if (length == 0) return true;
    const char* text = key.GetString();
    for (size_t i = 0; i + 8 < length; i += 8) {
        if (foldWord(load8(text + i)) != foldWord(load8(name.data() + i))) return false;
    }
    return foldWord(lastWord(text, length)) == foldWord(lastWord(name.data(), length));
}

// A hash of every byte of a name, ASCII case ignored, eight bytes a step: names that
// sameName finds equal hash equally, and names that differ anywhere (keys of the same length
// and ends, such as stage ids) spread over the table.
inline uint32_t nameHash(const char* text, size_t length) {
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;
    uint64_t h = (length + 1) * 0x9E3779B97F4A7C15ull;
    if (length > 0) {
        for (size_t i = 0; i + 8 < length; i += 8) {
            h = (h ^ foldWord(load8(text + i))) * kMultiplier;
            h ^= h >> 32;
        }
        h = (h ^ foldWord(lastWord(text, length))) * kMultiplier;
    }
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// The names of one large object in an open-addressed table of member indices, so that a
// lookup (present or absent) tests a few members instead of all. Each thread keeps the
// tables of the last few objects it looked into, by tree serial number and object address:
// trees never change once parsed, and a serial number is never reused.
//
// Readers often ask for the members in document order (a save read in the order it was
// written): a lookup first tries the member after the last one found, which answers when it
// matches and no earlier member has its name.
class NameTable {
public:
    // Smaller objects are scanned: a layout object of 20 to 40 members asked for some 30
    // names once is read faster by comparing lengths down its members than by first
    // hashing every member into a table.
    static constexpr size_t kFrom = 64;
    static constexpr size_t kUpTo = 16384;  // larger ones too (their table would be too big)

    static NameTable* of(uint64_t tree, const rapidjson::Value* object) {
        if (object->MemberCount() > kUpTo) return nullptr;
        // One thread-local object, so that a lookup finds this thread's tables in one step
        // (the engine library is loaded with the program, so its thread data is static).
        struct Recent {
            NameTable tables[4];
            unsigned next = 0;
            NameTable* last = &tables[0];  // the table answered last: readers ask one object in a row
        };
        static thread_local Recent recent __attribute__((tls_model("initial-exec")));
        Recent& mine = recent;
        if (mine.last->_object == object && mine.last->_tree == tree) return mine.last;
        for (NameTable& table : mine.tables) {
            if (table._object == object && table._tree == tree) return mine.last = &table;
        }
        NameTable& table = mine.tables[mine.next++ % 4];
        table.build(tree, object);
        return mine.last = &table;
    }

    // The index of the first member named name (ASCII case ignored), or -1. Members were
    // entered in document order and names that match hash alike, so along the probe the
    // earliest of duplicate names comes first.
    int find(rapidjson::Value::ConstMemberIterator members, std::string_view name) {
        if (_following < _repeated.size() && !_repeated[_following] && sameName(members[_following].name, name))
            return static_cast<int>(_following++);
        const uint32_t mask = static_cast<uint32_t>(_slots.size() - 1);
        const uint32_t hash = nameHash(name.data(), name.size());
        for (uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint64_t entry = _slots[slot];
            if (entry == 0) return -1;
            if (static_cast<uint32_t>(entry >> 32) != hash) continue;
            const uint32_t index = static_cast<uint32_t>(entry) - 1;
            if (sameName(members[index].name, name)) {
                _following = index + 1;
                return static_cast<int>(index);
            }
        }
    }

private:
    __attribute__((noinline)) void build(uint64_t tree, const rapidjson::Value* object) {
        _tree = tree;
        _object = object;
        _following = 0;
        const size_t count = object->MemberCount();
        size_t size = 32;
        while (size < count * 2) size *= 2;
        _slots.assign(size, 0);
        _repeated.assign(count, 0);
        const uint32_t mask = static_cast<uint32_t>(size - 1);
        const auto members = object->MemberBegin();
        for (size_t i = 0; i < count; ++i) {
            const rapidjson::Value& key = members[static_cast<ptrdiff_t>(i)].name;
            const std::string_view name(key.GetString(), key.GetStringLength());
            const uint32_t hash = nameHash(name.data(), name.size());
            uint32_t slot = hash & mask;
            for (uint64_t entry; (entry = _slots[slot]) != 0; slot = (slot + 1) & mask) {
                if (!_repeated[i] && static_cast<uint32_t>(entry >> 32) == hash &&
                    sameName(members[static_cast<uint32_t>(entry) - 1].name, name))
                    _repeated[i] = 1;
            }
            _slots[slot] = static_cast<uint64_t>(hash) << 32 | static_cast<uint32_t>(i + 1);
        }
    }

    uint64_t _tree = 0;
    const rapidjson::Value* _object = nullptr;
    std::vector<uint64_t> _slots;     // name hash << 32 | member index + 1; 0 is empty
    std::vector<uint8_t> _repeated;   // per member: an earlier member has its name
    uint32_t _following = 0;          // the member after the last one found
};

// The names of one middle-sized object (a layout object of some 10 to 20 members, asked for
// some 30 names in a row, most of them absent) in a small open-addressed table of member
// indices, hashed by length and last eight bytes. Each thread keeps the tables of the last
// few objects it looked into, by tree serial number and object address, the one answered
// last tried first; the smallest objects (a pair, a colour) are scanned and leave the tables
// as they are, so that the object holding them keeps its table while they are read.
class SmallTable {
public:
    static constexpr size_t kFrom = 8;

    static SmallTable& of(uint64_t tree, const rapidjson::Value* object) {
        struct Recent {
            SmallTable tables[4];
            uint32_t clock = 0;
            SmallTable* last = &tables[0];
        };
        static thread_local Recent recent __attribute__((tls_model("initial-exec")));
        Recent& mine = recent;
        if (mine.last->_object == object && mine.last->_tree == tree) return *mine.last;
        SmallTable* oldest = &mine.tables[0];
        for (SmallTable& table : mine.tables) {
            if (table._object == object && table._tree == tree) {
                table._used = ++mine.clock;
                return *(mine.last = &table);
            }
            if (table._used < oldest->_used) oldest = &table;
        }
        oldest->build(tree, object);
        oldest->_used = ++mine.clock;
        return *(mine.last = oldest);
    }

    // The index of the first member named name (ASCII case ignored), or -1. Members were
    // entered in document order and names that match hash alike, so along the probe the
    // earliest of duplicate names comes first.
    int find(rapidjson::Value::ConstMemberIterator members, std::string_view name) const {
        const uint32_t mask = (1u << _bits) - 1;
        for (uint32_t slot = hash(name.data(), name.size(), _bits);; slot = (slot + 1) & mask) {
            const uint8_t entry = _slots[slot];
            if (entry == 0) return -1;
            if (sameName(members[entry - 1].name, name)) return entry - 1;
        }
    }

private:
    static uint32_t hash(const char* text, size_t length, unsigned bits) {
        const uint64_t word = length == 0 ? 0 : foldWord(lastWord(text, length));
        return static_cast<uint32_t>(((word ^ length) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    }

    __attribute__((noinline)) void build(uint64_t tree, const rapidjson::Value* object) {
        _tree = tree;
        _object = object;
        const size_t count = object->MemberCount();
        _bits = count <= 24 ? 6 : 7;  // at most three eighths full with 24 members, half with 63
        std::memset(_slots, 0, size_t{1} << _bits);
        const uint32_t mask = (1u << _bits) - 1;
        const auto members = object->MemberBegin();
        for (size_t i = 0; i < count; ++i) {
            const rapidjson::Value& key = members[static_cast<ptrdiff_t>(i)].name;
            uint32_t slot = hash(key.GetString(), key.GetStringLength(), _bits);
            while (_slots[slot] != 0) slot = (slot + 1) & mask;
            _slots[slot] = static_cast<uint8_t>(i + 1);
        }
    }

    uint64_t _tree = 0;
    const rapidjson::Value* _object = nullptr;
    uint32_t _used = 0;
    unsigned _bits = 6;
    uint8_t _slots[128];  // member index + 1; 0 is empty
};

// The index of the first member of a large object named name, or -1 (the object must have
// at least NameTable::kFrom members).
__attribute__((noinline)) int findInLarge(uint64_t tree, const rapidjson::Value* object, std::string_view name) {
    const rapidjson::Value::ConstMemberIterator members = object->MemberBegin();
    if (NameTable* table = NameTable::of(tree, object)) return table->find(members, name);
    const size_t count = object->MemberCount();
    for (size_t i = 0; i < count; ++i) {
        if (sameName(members[static_cast<ptrdiff_t>(i)].name, name)) return static_cast<int>(i);
    }
    return -1;
}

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
    if (count >= NameTable::kFrom) {
        const int index = findInLarge(_tree, _value, name);
        return index < 0 ? JsonNode() : JsonNode(&members[index].value, &members[index].name, _tree);
    }
    if (count >= SmallTable::kFrom) {
        const int index = SmallTable::of(_tree, _value).find(members, name);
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
    // The terminating NUL the in-place reader needs, and the padding of its whitespace skip.
    uint8_t* taken = text.takeBuffer();
    auto* buffer = static_cast<char*>(std::realloc(taken, size + 1 + kTextPadding));
    if (!buffer) {
        std::free(taken);
        return nullptr;
    }
    std::memset(buffer + size, 0, 1 + kTextPadding);
    std::unique_ptr<JsonTree> tree(new JsonTree());
    tree->_text = std::unique_ptr<char, void (*)(void*)>(buffer, std::free);
    // The byte order mark is skipped as the copying reader's input stream skips it: each of
    // its three bytes in turn, when it is the next byte.
    char* start = buffer;
    for (unsigned mark : {0xEFu, 0xBBu, 0xBFu}) {
        if (static_cast<unsigned char>(*start) == mark) ++start;
    }
    PaddedInsituStream input(start);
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
