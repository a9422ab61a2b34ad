#pragma once
// What the task, achievement and sign-in commands share: the server's days, which turn at
// 05:00 UTC, and the ";"-separated lists of the pack's table cells.
#include "../GameServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game_server::progress_days {

constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kDayTurn = 5 * 3600;

// The number of the server's current day (floor of the time since the epoch's 05:00).
inline int64_t today(GameServer& server) {
    const int64_t shifted = server.nowSeconds() - kDayTurn;
    return shifted >= 0 ? shifted / kDaySeconds : (shifted - kDaySeconds + 1) / kDaySeconds;
}

// Seconds until the next day turn.
inline int untilNextDay(GameServer& server) {
    return static_cast<int>((today(server) + 1) * kDaySeconds + kDayTurn - server.nowSeconds());
}

// A cell's ";" pieces, a trailing empty piece left out.
inline std::vector<std::string> pieces(const char* text) {
    std::vector<std::string> out;
    std::string piece;
    for (const char* at = text ? text : ""; *at; ++at) {
        if (*at == ';') {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += *at;
        }
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

// Goods ids and counts paired entry by entry; empty ids and counts below 1 left out.
inline std::vector<std::pair<std::string, int>> goodsPairs(const char* ids, const char* counts) {
    std::vector<std::pair<std::string, int>> out;
    const std::vector<std::string> idList = pieces(ids), countList = pieces(counts);
    for (size_t i = 0; i < idList.size() && i < countList.size(); ++i) {
        const int n = std::atoi(countList[i].c_str());
        if (!idList[i].empty() && n > 0) out.emplace_back(idList[i], n);
    }
    return out;
}

}  // namespace game_server::progress_days
