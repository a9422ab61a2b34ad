#pragma once
// Helpers for the lists that table cells hold as text ("1001;1002", "5;10") and for the
// chains of rows that name their next row by key.
#include "config/ConfigDataTemplateXml.h"

#include <set>
#include <string>
#include <vector>

// A goods id with a count, as rewards, costs, materials and contents are given.
struct GoodsCount {
    std::string goodsId;
    int count = 0;
    bool operator==(const GoodsCount& other) const { return goodsId == other.goodsId && count == other.count; }
};

namespace config_lists {

// The entries of a ";"-separated cell (see StringUtils4Me::split: "" gives none).
std::vector<std::string> entries(const std::string& cell, const char* separator = ";");
// The entries of a ";"-separated cell read by the int rule.
std::vector<int> intEntries(const std::string& cell);
// The entries of a ";"-separated cell read by the float rule.
std::vector<float> floatEntries(const std::string& cell);
// Parallel id and count cells paired entry by entry; pairs stop at the shorter list.
std::vector<GoodsCount> pairs(const std::string& ids, const std::string& counts);
// Whether the ";"-separated cell holds the entry.
bool contains(const std::string& cell, const std::string& entry);

// Logs the one warning of a chain that came back to a key it had visited.
void warnCycle(const char* table, const std::string& key);

}  // namespace config_lists

// The rows of a chain: from `first`, each row names the next by the key in `next`; the chain
// ends at the key "0" (or an empty key), at a key without a row, or at a key already visited
// (a cyclic table logs one warning and cannot hang the game). Borrowed records.
template <class T>
std::vector<const T*> followChain(const char* table, const std::string& first, std::string T::*next) {
    std::vector<const T*> rows;
    std::set<std::string> seen;
    for (std::string key = first; !key.empty() && key != "0";) {
        if (!seen.insert(key).second) {
            config_lists::warnCycle(table, key);
            break;
        }
        const T* row = ConfigDataTemplateXml<T>::find(key);
        if (!row) break;
        rows.push_back(row);
        key = row->*next;
    }
    return rows;
}
