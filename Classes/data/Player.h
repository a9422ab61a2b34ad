#pragma once
// The player record of GameData: what the save says of the player, and what the client
// keeps of the goods it has seen change since start-up.
#include <string>
#include <unordered_map>

struct Player {
    std::string name;
    int level = 1;
    // Experience collected inside the current level.
    int exp = 0;
    // The head-icon (skin) number.
    int headIcon = 0;
    // 0 until the questionnaire is answered.
    int age = 0;
    // Goods id -> owned count (save "items", "gold", "diamond", "stamina").
    std::unordered_map<std::string, int> ownGoods;
    // Goods id -> amount gained since start-up (not saved; a new login keeps it).
    std::unordered_map<std::string, int> addGoods;
    // Goods id -> amount asked to be removed since start-up, refused removals included.
    std::unordered_map<std::string, int> costGoods;
    // Goods id -> new, not yet seen (the new-item marker file and first gains fill it).
    std::unordered_map<std::string, bool> newOrOldGoods;
    // Item id -> contest id, of items used in contest entries (save "com_used").
    std::unordered_map<std::string, int> usedItems;
    // One-time step flags by key (save "app_step_flag").
    std::unordered_map<std::string, int> appFlags;
};
