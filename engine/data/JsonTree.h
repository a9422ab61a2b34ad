#pragma once
// The JSON tree reader: layouts, data files and server answers.
//
//   std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text);
//   if (!tree) return false;                      // the text did not parse (logged)
//   engine::JsonNode root = tree->root();
//   int width = root.getInt("width", 0);          // names match without regard to case
//   for (engine::JsonNode child : root.item("children")) use(child.name(), child);
//
// A JsonNode is a small view into its tree, valid while the tree lives. An absent node (a
// missing item, an index past the end) is falsy and answers every getter with its default,
// so lookups chain without checks. Objects keep their members in document order, duplicate
// names included; a lookup by name finds the first match. Lookups in an object of 8 members
// or more go through a small table of its names that each thread keeps for the few objects
// it read last (smaller objects are scanned; in a large one a lookup of the member after the
// last one found answers at once); the tree itself is never changed. Getters never assert:
// a value of another kind gives the default.
//
// Untrusted text is safe to parse: a syntax error, an empty text or nesting deeper than
// kMaxDepth gives null and a logged error (never the text itself). There is no global state:
// trees are parsed on any thread, and a finished tree may be read by several threads at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <rapidjson/fwd.h>

#include "engine/base/Data.h"

namespace engine {

enum class JsonType { Null, False, True, Number, String, Array, Object };

class JsonNode {
public:
    // An absent node.
    JsonNode() = default;

    bool isPresent() const { return _value != nullptr; }
    explicit operator bool() const { return isPresent(); }
    // The kind; an absent node reads as Null (tell them apart with isPresent()).
    JsonType type() const;
    bool isNull() const { return isPresent() && type() == JsonType::Null; }
    bool isBool() const { return type() == JsonType::True || type() == JsonType::False; }
    bool isTrue() const { return type() == JsonType::True; }
    bool isNumber() const { return type() == JsonType::Number; }
    bool isString() const { return type() == JsonType::String; }
    bool isArray() const { return type() == JsonType::Array; }
    bool isObject() const { return type() == JsonType::Object; }

    // The member name of an object's child; "" for array elements, the root and absent nodes.
    const char* name() const;

    // Children of an object (its members, in document order) or of an array; none otherwise.
    size_t size() const;
    // The child at the index; absent past the end.
    JsonNode at(size_t index) const;
    // The first child of an object whose name equals name without regard to ASCII case.
    JsonNode item(std::string_view name) const;
    bool hasItem(std::string_view name) const { return item(name).isPresent(); }

    // This node's value. Numbers read as int are truncated toward zero and saturated to the
    // int range; strings are read only from strings; every other kind gives the default.
    int asInt(int defaultValue = 0) const;
    float asFloat(float defaultValue = 0.0f) const;
    double asDouble(double defaultValue = 0.0) const;
    std::string asString(const std::string& defaultValue = std::string()) const;
    // The string inside the tree (valid while the tree lives), or defaultValue.
    const char* asCString(const char* defaultValue = nullptr) const;

    // The same, of the item with that name (item(name).asInt(defaultValue) and so on).
    int getInt(std::string_view name, int defaultValue = 0) const { return item(name).asInt(defaultValue); }
    float getFloat(std::string_view name, float defaultValue = 0.0f) const {
        return item(name).asFloat(defaultValue);
    }
    double getDouble(std::string_view name, double defaultValue = 0.0) const {
        return item(name).asDouble(defaultValue);
    }
    std::string getString(std::string_view name, const std::string& defaultValue = std::string()) const {
        return item(name).asString(defaultValue);
    }
    const char* getCString(std::string_view name, const char* defaultValue = nullptr) const {
        return item(name).asCString(defaultValue);
    }

    // Iteration over the children, in order.
    class Iterator;
    Iterator begin() const;
    Iterator end() const;

    // Two views of the same place in the same tree.
    bool operator==(const JsonNode& other) const { return _value == other._value; }
    bool operator!=(const JsonNode& other) const { return _value != other._value; }

private:
    friend class JsonTree;
    JsonNode(const rapidjson::Value* value, const rapidjson::Value* name, uint64_t tree)
        : _value(value), _name(name), _tree(tree) {}

    const rapidjson::Value* _value = nullptr;
    const rapidjson::Value* _name = nullptr;
    uint64_t _tree = 0;  // the serial number of the tree (never reused within the process)
};

class JsonNode::Iterator {
public:
    Iterator(const JsonNode& parent, size_t index) : _parent(parent), _index(index) {}
    JsonNode operator*() const { return _parent.at(_index); }
    Iterator& operator++() {
        ++_index;
        return *this;
    }
    bool operator==(const Iterator& other) const { return _index == other._index; }
    bool operator!=(const Iterator& other) const { return _index != other._index; }

private:
    JsonNode _parent;
    size_t _index;
};
inline JsonNode::Iterator JsonNode::begin() const { return Iterator(*this, 0); }
inline JsonNode::Iterator JsonNode::end() const { return Iterator(*this, size()); }

class JsonTree {
public:
    // Containers may nest this deep (the root object or array is level 1).
    static constexpr int kMaxDepth = 256;

    // Parses UTF-8 JSON text; null when it does not parse. source names the text in the
    // logged error (a file name, "server answer"); the text itself is never logged.
    static std::unique_ptr<JsonTree> parse(std::string_view text, const char* source = nullptr);
    // The same for a text the tree may keep: its strings are decoded in place and the tree's
    // names and strings point into it, so nothing is copied. The result is the same as
    // parse() of the same bytes.
    static std::unique_ptr<JsonTree> parse(Data text, const char* source = nullptr);
    // Reads the file through FileUtils::getDataFromFile (so a scrambled resource is read
    // plainly) and parses it; null when it is missing or does not parse.
    static std::unique_ptr<JsonTree> parseFile(const std::string& filename);

    ~JsonTree();
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    JsonNode root() const;

private:
    JsonTree();
    std::unique_ptr<rapidjson::Document> _document;
    std::unique_ptr<char, void (*)(void*)> _text{nullptr, nullptr};  // the text parsed in place, if any
    uint64_t _serial;
};

}  // namespace engine
