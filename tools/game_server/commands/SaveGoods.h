#pragma once
// The goods of a save as the commands that charge and grant them see them: counts held to
// 0..INT_MAX, a charge applied only when the save holds every cost (else the Errcode row of
// the first goods it lacks), and the reply's goods objects.
#include "../GameServer.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>

namespace game_server::save_goods {

// The error row of a goods the save lacks.
inline int lackCode(const std::string& id) {
    if (id == "1001") return 4;
    if (id == "1002") return 5;
    if (id == "1004") return 3;
    if (id == "1006") return 6;
    return 8;
}

inline int owned(const Save& save, const std::string& id) {
    auto it = save.goods.find(id);
    return it == save.goods.end() ? 0 : it->second;
}

inline void add(Save& save, const std::string& id, long long n) {
    long long total = static_cast<long long>(owned(save, id)) + n;
    save.goods[id] = static_cast<int>(std::max(0LL, std::min<long long>(total, INT_MAX)));
}

// Takes the costs when the save holds every one; otherwise changes nothing and sets errCode.
inline bool pay(Save& save, const std::map<std::string, long long>& costs, int& errCode) {
    for (const auto& [id, n] : costs) {
        if (owned(save, id) < n) {
            errCode = lackCode(id);
            return false;
        }
    }
    for (const auto& [id, n] : costs) add(save, id, -n);
    return true;
}

inline engine::ValueMap asValues(const std::map<std::string, long long>& counts) {
    engine::ValueMap out;
    for (const auto& [id, n] : counts) out.emplace(id, engine::Value(static_cast<int>(n)));
    return out;
}

}  // namespace game_server::save_goods
