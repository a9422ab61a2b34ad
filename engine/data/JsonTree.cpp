#include "engine/data/JsonTree.h"

#include "engine/base/Numeric.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <climits>
#include <cstdint>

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

bool equalsIgnoringCase(const char* a, size_t length, std::string_view b) {
    if (length != b.size()) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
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
        return JsonNode(&member.value, &member.name);
    }
    if (_value->IsArray()) {
        if (index >= _value->Size()) return JsonNode();
        return JsonNode(&(*_value)[static_cast<rapidjson::SizeType>(index)], nullptr);
    }
    return JsonNode();
}

JsonNode JsonNode::item(std::string_view name) const {
    if (!_value || !_value->IsObject()) return JsonNode();
    for (auto it = _value->MemberBegin(); it != _value->MemberEnd(); ++it) {
        if (equalsIgnoringCase(it->name.GetString(), it->name.GetStringLength(), name))
            return JsonNode(&it->value, &it->name);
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

JsonTree::JsonTree() : _document(new rapidjson::Document()) {}
JsonTree::~JsonTree() = default;

JsonNode JsonTree::root() const { return JsonNode(_document.get(), nullptr); }

std::unique_ptr<JsonTree> JsonTree::parse(std::string_view text, const char* source) {
    std::unique_ptr<JsonTree> tree(new JsonTree());
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    rapidjson::ParseResult result;
    auto generator = [&](rapidjson::Document& document) {
        DepthLimitedHandler handler(document);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseDefaultFlags>(input, handler);
        return !result.IsError();
    };
    tree->_document->Populate(generator);
    if (!result.IsError()) return tree;
    const char* what = source ? source : "text";
    // The handler stops the reader only for nesting too deep.
    if (result.Code() == rapidjson::kParseErrorTermination)
        log::warn("JSON %s nests deeper than %d levels (offset %zu)", what, kMaxDepth, result.Offset());
    else
        log::warn("JSON %s does not parse: %s (offset %zu)", what, rapidjson::GetParseError_En(result.Code()),
                  result.Offset());
    return nullptr;
}

std::unique_ptr<JsonTree> JsonTree::parseFile(const std::string& filename) {
    Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull()) {
        log::warn("JSON file %s is missing or empty", filename.c_str());
        return nullptr;
    }
    return parse(std::string_view(reinterpret_cast<const char*>(data.getBytes()), data.getSize()), filename.c_str());
}

}  // namespace engine
