/*
 * Turns the XML of a property list into a tree of Values. The text is first parsed into a tinyxml2
 * document; then one function picks the Value for an element by its tag and calls itself through
 * the dict and array readers for nested containers. The file functions load the bytes and go
 * through the same parse, and the typed ones move the container out of the root. All working state
 * is local to the call.
 */
#include "engine/data/PropertyList.h"

#include "engine/data/Base64.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// GetText() gives null for an element without leading text, such as <string/>. The empty string
// lets callers pass the result straight to strtoll, strtod or a map key.
const char* textOf(const tinyxml2::XMLElement* element) {
    const char* text = element->GetText();
    return text ? text : "";
}

Value readInteger(const char* text) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    // strtoll reports ERANGE only beyond long long, so the int limits are tested as well:
    // 3000000000 fits a long long but exceeds INT_MAX and is read again as a double. errno is
    // cleared first because strtoll leaves it untouched on success. Text without digits gives 0.
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return Value(std::strtod(text, nullptr));
    return Value(static_cast<int>(v));
}

Value readElement(const tinyxml2::XMLElement* element, const char* source);

ValueMap readDict(const tinyxml2::XMLElement* dict, const char* source) {
    ValueMap map;
    for (const auto* key = dict->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::strcmp(key->Name(), "key") != 0) {
            log::warn("%s: <%s> where a <key> was expected in a <dict>; skipped", source, key->Name());
            continue;
        }
        const auto* value = key->NextSiblingElement();
        if (!value) {
            log::warn("%s: <key>%s</key> without a value", source, textOf(key));
            break;
        }
        map[textOf(key)] = readElement(value, source);
        // Moves onto the value just read, so the loop's step lands on the next <key>. Without this
        // each value would be reported as a misplaced element.
        key = value;
    }
    return map;
}

ValueVector readArray(const tinyxml2::XMLElement* array, const char* source) {
    ValueVector vector;
    for (const auto* item = array->FirstChildElement(); item; item = item->NextSiblingElement())
        vector.push_back(readElement(item, source));
    return vector;
}

Value readElement(const tinyxml2::XMLElement* element, const char* source) {
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0) return Value(readDict(element, source));
    if (std::strcmp(name, "array") == 0) return Value(readArray(element, source));
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return Value(textOf(element));
    if (std::strcmp(name, "integer") == 0) return readInteger(textOf(element));
    if (std::strcmp(name, "real") == 0) return Value(std::strtod(textOf(element), nullptr));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    if (std::strcmp(name, "data") == 0) return Value(base64Decode(textOf(element)));  // skips line breaks and indentation
    log::warn("%s: unknown element <%s> read as null", source, name);
    return Value();
}

}  // namespace

Value PropertyList::parse(const char* text, size_t size, const char* source) {
    tinyxml2::XMLDocument document;
    // The tests run left to right, so Parse() never sees a null or empty text, and the message
    // then says "no data" because the document has no error to report.
    if (!text || size == 0 || document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        log::warn("%s is not a readable property list: %s", source,
                  text && size ? document.ErrorStr() : "no data");
        return Value();
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    // Only the first element inside <plist> is read. An empty <plist/> leaves root null here,
    // which the next test catches.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        log::warn("%s: the property list holds no value", source);
        return Value();
    }
    return readElement(root, source);
}

Value PropertyList::readFile(const std::string& filename) {
    Data data = FileUtils::getInstance()->getDataFromFile(filename);
    return parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), filename.c_str());
}

ValueMap PropertyList::readDictionary(const std::string& filename) {
    Value root = readFile(filename);
    if (root.getType() == Value::Type::MAP) return std::move(root.asValueMap());
    // A null root was already logged on its way here, so only a value of another kind is reported.
    if (!root.isNull()) log::warn("%s: the property list is not a dictionary", filename.c_str());
    return ValueMap();
}

ValueVector PropertyList::readArray(const std::string& filename) {
    Value root = readFile(filename);
    if (root.getType() == Value::Type::VECTOR) return std::move(root.asValueVector());
    if (!root.isNull()) log::warn("%s: the property list is not an array", filename.c_str());
    return ValueVector();
}

}  // namespace engine
