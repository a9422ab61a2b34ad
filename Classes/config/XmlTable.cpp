/*
 * Turns an XML table file into keyed rows of text cells and converts cells on request. Both
 * parse() and the file form of visitRows() end in the in-memory visitRows(), which checks the
 * document, orders the rows by key and drops repeats before calling the visitor. parse() is the
 * visitor that copies; others get pointers into the parsed document. The typed getters go through
 * find(), so a missing attribute reads as zero, false or an empty string.
 */
#include "config/XmlTable.h"

#include "config/CellValue.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/GameLog.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <utility>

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
    return visitRows(fileName, [this](const char* key, const std::vector<Cell>& cells) {
        // Repeats within one file are already gone here; this test makes rows from an earlier
        // parse() win over later files.
        if (rows.count(key)) return;
        auto row = std::make_unique<XmlTableAttributes>();
        // The cells point into a document that dies when visitRows() returns, so names and values
        // must be copied into the row's own strings.
        for (const Cell& cell : cells) row->values.emplace(cell.name, cell.value);
        rows.emplace(key, std::move(row));
    });
}

XmlTable::Result XmlTable::visitRows(const std::string& fileName, const RowVisitor& visit) {
    engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    return visitRows(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), fileName, visit);
}

XmlTable::Result XmlTable::visitRows(const char* bytes, size_t size, const std::string& fileName,
                                     const RowVisitor& visit) {
    if (!bytes || size == 0) {
        game_log::warn("XmlTable::parse", "table file " + fileName + " is missing or empty");
        return Result::Missing;
    }
    // The first argument turns entity decoding on: "&amp;amp;" in an attribute arrives as "&amp;".
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
        game_log::warn("XmlTable::parse", "table file " + fileName + " does not parse: " + doc.ErrorStr());
        return Result::Malformed;
    }
    const tinyxml2::XMLElement* table = doc.FirstChildElement("XML_TABLE");
    if (!table) {
        game_log::warn("XmlTable::parse", "table file " + fileName + " has no XML_TABLE element");
        return Result::NoTable;
    }
    // The rows by key, in file order among equal keys, so that the first of a key comes first.
    std::vector<std::pair<const char*, const tinyxml2::XMLElement*>> keyed;
    for (const tinyxml2::XMLElement* row = table->FirstChildElement(); row; row = row->NextSiblingElement()) {
        // A row without attributes has no key and is left out silently.
        if (const tinyxml2::XMLAttribute* first = row->FirstAttribute()) keyed.emplace_back(first->Value(), row);
    }
    // Only pointers are sorted, not rows. strcmp compares bytes as unsigned, the same order
    // std::string keys have in the map, and stability is what keeps the first of equal keys in
    // front.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    std::vector<Cell> cells;
    for (size_t i = 0; i < keyed.size(); ++i) {
        // Comparing with the neighbour in the sorted list is enough: of three rows keyed "7", the
        // second and third each equal their predecessor and are skipped.
        if (i > 0 && std::strcmp(keyed[i - 1].first, keyed[i].first) == 0) continue;
        cells.clear();
        // Starts at the first attribute again, so the key is also handed out as a cell.
        for (const tinyxml2::XMLAttribute* a = keyed[i].second->FirstAttribute(); a; a = a->Next()) {
            cells.push_back({a->Name(), a->Value()});
        }
        visit(keyed[i].first, cells);
    }
    return Result::Ok;
}

const XmlTableAttributes* XmlTable::queryAttribute(const std::string& key) const {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : it->second.get();
}
