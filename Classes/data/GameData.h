#pragma once
// The signed-in player as the client knows it, one object for the whole run:
//
//   morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
//
// Created empty on first use (default player record, every setting on, a fresh system
// record) and kept until the program ends. It also records the scene shown now, to which
// pop-ups add themselves (PBase::addView). Main thread only.
#include "data/SystemData.h"
#include "framework/utils/MorvaxenSingleton.h"

#include <string>
#include <unordered_map>

class PBase;

// The player record.
struct Player {
    std::string name;
    int level = 1;
    int exp = 0;
    int headIcon = 0;
    int age = 0;
    // Goods id -> owned count.
    std::unordered_map<std::string, int> ownGoods;
};

// The player's settings: background music on, sound effects on, and a third switch.
struct GameSetting {
    bool flags[3] = {true, true, true};
    bool isBgMusicOpen() const { return flags[0]; }
    bool isSoundOpen() const { return flags[1]; }
};

class GameData {
public:
    GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    Player& getPlayer() { return _player; }
    GameSetting& getSetting() { return _setting; }
    SystemData& getSystemData() { return _systemData; }

    const std::string& getName() const { return _player.name; }
    int getLevel() const { return _player.level; }
    // The owned count of a goods id; 0 when the player has none.
    int getGoodsNumById(const std::string& id) const {
        const auto it = _player.ownGoods.find(id);
        return it == _player.ownGoods.end() ? 0 : it->second;
    }

    // The scene shown now (not owned); null before the first scene entered.
    PBase* getPBase() const { return _pBase; }
    void setPBase(PBase* scene) { _pBase = scene; }

private:
    Player _player;
    GameSetting _setting;
    SystemData _systemData;
    PBase* _pBase = nullptr;
};
