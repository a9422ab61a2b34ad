/*
 * Splits list cells into entries and builds the typed, paired and lookup forms on top of that one
 * split. Every helper works on copies and leaves the cell as it was.
 */
#include "config/ConfigLists.h"

#include "config/CellValue.h"
#include "framework/utils/GameLog.h"
#include "utils/StringUtils4Me.h"

#include <algorithm>

namespace config_lists {

std::vector<std::string> entries(const std::string& cell, const char* separator) {
    // A one-character separator takes the char overload of split, a longer one the text overload.
    // With "" the first test fails, so separator[1], past the terminator, is not read.
    if (separator[0] != '\0' && separator[1] == '\0') return StringUtils4Me::split(cell, separator[0]);
    return StringUtils4Me::split(cell, separator);
}

std::vector<int> intEntries(const std::string& cell) {
    std::vector<int> out;
    // Each entry gives exactly one number, so positions still match the text list; pairs() relies
    // on this.
    for (const std::string& entry : entries(cell)) out.push_back(cell_value::toInt(entry));
    return out;
}

std::vector<float> floatEntries(const std::string& cell) {
    std::vector<float> out;
    for (const std::string& entry : entries(cell)) out.push_back(cell_value::toFloat(entry));
    return out;
}

std::vector<GoodsCount> pairs(const std::string& ids, const std::string& counts) {
    std::vector<std::string> idList = entries(ids);
    std::vector<int> countList = intEntries(counts);
    std::vector<GoodsCount> out;
    // Ids "1001;1002;1003" with counts "5;10" give {1001, 5} and {1002, 10}; 1003 is dropped.
    for (size_t i = 0; i < std::min(idList.size(), countList.size()); ++i) out.push_back({idList[i], countList[i]});
    return out;
}

bool contains(const std::string& cell, const std::string& entry) {
    std::vector<std::string> list = entries(cell);
    // Compares whole entries, so "100" is not found in "1001;1002" as a substring search would
    // have it.
    return std::find(list.begin(), list.end(), entry) != list.end();
}

void warnCycle(const char* table, const std::string& key) {
    game_log::warn("followChain", std::string(table) + " chain comes back to \"" + key + "\"; it stops there");
}

}  // namespace config_lists
