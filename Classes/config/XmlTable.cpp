#include "config/XmlTable.h"

#include "config/CellValue.h"
#include "config/ConfigLog.h"
#include "engine/platform/FileUtils.h"

#include <tinyxml2.h>

std::string XmlTableAttributes::convertToString(const std::string& name) const {
    const std::string* value = find(name);
    return value ? *value : std::string();
}

int XmlTableAttributes::convertToInt(const std::string& name) const {
    const std::string* value = find(name);
    return value ? cell_value::toInt(*value) : 0;
}

float XmlTableAttributes::convertToFloat(const std::string& name) const {
    const std::string* value = find(name);
    return value ? cell_value::toFloat(*value) : 0.0f;
}

bool XmlTableAttributes::convertToBool(const std::string& name) const {
    const std::string* value = find(name);
    return value && cell_value::toBool(*value);
}

const std::string* XmlTableAttributes::find(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

XmlTable::Result XmlTable::parse(const std::string& fileName) {
    engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    return parseBuffer(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), fileName);
}

XmlTable::Result XmlTable::parseBuffer(const char* bytes, size_t size, const std::string& fileName) {
    if (!bytes || size == 0) {
        configWarn("XmlTable::parse", "table file " + fileName + " is missing or empty");
        return Result::Missing;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
        configWarn("XmlTable::parse", "table file " + fileName + " does not parse: " + doc.ErrorStr());
        return Result::Malformed;
    }
    const tinyxml2::XMLElement* table = doc.FirstChildElement("XML_TABLE");
    if (!table) {
        configWarn("XmlTable::parse", "table file " + fileName + " has no XML_TABLE element");
        return Result::NoTable;
    }
    for (const tinyxml2::XMLElement* row = table->FirstChildElement(); row; row = row->NextSiblingElement()) {
        const tinyxml2::XMLAttribute* first = row->FirstAttribute();
        if (!first) continue;
        auto cells = std::make_unique<XmlTableAttributes>();
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next()) {
            cells->values.emplace(a->Name(), a->Value());
        }
        rows.emplace(first->Value(), std::move(cells));
    }
    return Result::Ok;
}

const XmlTableAttributes* XmlTable::queryAttribute(const std::string& key) const {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : it->second.get();
}
