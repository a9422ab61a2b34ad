#pragma once
// The signed-in player as the client knows it, one object for the whole run:
//
//   GameData& data = *morvaxen::Singleton<GameData>::getInstance();
//   data.changeOwnGoods(reply.item("rewards"), false);    // a server's "rewards"
//   data.changeOwnGoods(reply.item("costs"), true);       // and its "costs"
//
// Created empty on first use (a default player, every setting on, a fresh system record) and
// kept until the program ends; the login scene fills it from the save (initOwnGoods, then
// initPlayerData). It also records the scene shown now, to which pop-ups add themselves
// (PBase::addView). Main thread only.
//
// Goods ids are decimal texts: "1001" gold coins, "1002" diamonds, "1003" experience (not an
// owned count: a change of it changes the experience and the level), "1004" energy, "1005"
// money A, "1006" tickets; every other id is a key of the Item table.
//
// Events (named custom events, dispatched synchronously; user data valid during the call):
//   "GoodsNumIncrease"   addOwnGoodsNum, setEnergy          std::string* goods id (typed)
//   "GoodsNumReduce"     delOwnGoodsNum, removal made       std::string* goods id (typed)
//   "GoodsNotEnough"     delOwnGoodsNum, removal refused    std::string* goods id (typed)
//   "ExpChanged"         changeExp                          null
//   "LevelChanged"       changeLevel                        the previous level itself, in the
//                                                           pointer-sized value (not an address)
//   "EnergyAdChanged", "CoinsAdChanged", "GemsAdChanged"
//                        setAdTimeByKind "201"/"207"/"210"  BuyDataLimit* entry (typed)
//   "EnergyBuyCountChanged" setBuyEnergyCount              int* new ordinal (typed)
//   "NameChanged", "HeadIconChanged", "BgMusicOpenSettingChanged", "SoundOpenSettingChanged"
//                                                           null
//   "EVENT_QUESTIONNAIRESUCC" the questionnaire reply       engine::JsonNode* "reward" (typed;
//                                                           null when absent)
//
// Credentials: setToken / setPassword keep the value in memory and store it protected under
// "token" / "password" (engine::CredentialStore, flushed); getPassword loads it once. This
// guards a copied settings file, not against code running as the same user. Neither value
// is ever logged.
#include "data/Player.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "data/SystemData.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

class PBase;

namespace engine {
class JsonNode;
}  // namespace engine

// The player's settings: background music on, sound effects on, and a third switch.
struct GameSetting {
    bool flags[3] = {true, true, true};
    bool isBgMusicOpen() const { return flags[0]; }
    bool isSoundOpen() const { return flags[1]; }
};

// One entry of the buy-limit map: views or purchases left, and a cool-down in seconds.
struct BuyDataLimit {
    int num = 0;
    int64_t cd = 0;
};

class GameData {
public:
    // Rewarded-ad kinds, held in the buy-limit map.
    static constexpr const char* kEnergyAd = "201";
    static constexpr const char* kCoinsAd = "207";
    static constexpr const char* kGemsAd = "210";

    GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // --- The records ---------------------------------------------------------------------
    // The record to read or write: any use of it counts as a change of the goods and the level
    // (see getGoodsAndLevelRevision).
    Player& getPlayer() {
        touch();
        return _player;
    }
    GameSetting& getSetting() { return _setting; }
    SystemData& getSystemData() { return _systemData; }

    const std::string& getName() const { return _player.name; }
    void changeName(const std::string& name);
    int getLevel() const { return _player.level; }
    int getExp() const { return _player.exp; }
    int getHeadIcon() const { return _player.headIcon; }
    void changeHeadIcon(int icon);
    int getAge() const { return _player.age; }
    void setAge(int age) { _player.age = age; }

    void changeBgMusicOpen(bool on);
    void setSoundOpen(bool on) { _setting.flags[1] = on; }
    void changeSoundOpen(bool on);

    // The account's code, in memory and stored (flushed) as "loginName", which later runs
    // log in with.
    void setLoginName(int code);
    void setLoginMode(LoginMode mode) { _systemData.loginMode = mode; }
    bool isTouristLogin() const { return _systemData.loginMode == LOGIN_DEVICE; }
    void setIsCreatedAccount(bool created) { _systemData.isCreatedAccount = created; }
    void setIsAfterCheckVersion(bool passed) { _systemData.isAfterCheckVersion = passed; }
    void setChangeNameNum(int n) { _systemData.changeNameNum = n; }
    // The server's address; refused unless an absolute http(s) address (SystemData::setUrl).
    bool setUrl(const std::string& url) { return _systemData.setUrl(url); }

    void setToken(const std::string& token);
    void setPassword(const std::string& password);
    // The password; when none is in memory, first loaded once from "password" ("" if absent).
    const std::string& getPassword();

    // The server notice for the login scene: a text and a link joined by "=".
    void setMessage(const std::string& text) { _provisionalData = text; }
    const std::string& getProvisionalData() const { return _provisionalData; }

    // The server time now in seconds (the schedule manager's clock).
    int64_t getCurSystemTime() const;
    // The ordinal of the next energy purchase (0 becomes 1); "EnergyBuyCountChanged".
    void setBuyEnergyCount(int n);

    // The scene shown now (not owned); null before the first scene entered.
    PBase* getPBase() const { return _pBase; }
    void setPBase(PBase* scene) { _pBase = scene; }

    void addAppFlag(const std::string& key, int value) { _player.appFlags[key] = value; }
    int getAppFlag(const std::string& key) const;

    // A number that changes whenever the owned goods or the level may have changed (through
    // the methods here or getPlayer()), never the same for two GameData objects: what is
    // computed from them may be kept while it holds.
    uint64_t getGoodsAndLevelRevision() const { return _revision; }

    // --- Save loading (the login scene, on the "getsave" reply) --------------------------
    // Owned goods from "items" (an empty name skipped, a repeated name overwriting), used
    // items from "com_used", app flags from "app_step_flag". No event.
    void initOwnGoods(const engine::JsonNode& save);
    // Name, gold, diamonds, energy cap and energy, level, age, experience, rename count,
    // head icon ("skin", 1 when missing), then setBuyEnergyCount("stamina_cnt" + 1). No
    // goods event.
    void initPlayerData(const engine::JsonNode& summary);

    // --- Goods ---------------------------------------------------------------------------
    // The one change entry: "1003" changes the experience; otherwise n < 1 removes -n and
    // any other n adds n.
    void changeOwnGoods(const std::string& id, int n);
    // Every member (goods id: int count) of a server "rewards" / "costs" object in order,
    // negated when asked. An absent or null node changes nothing.
    void changeOwnGoods(const engine::JsonNode& object, bool negate);
    void changeOwnGoods(const engine::JsonNode* object, bool negate);
    // A gain: first-gain marks, owned count, added amount and the chapter-opening check,
    // tracking of whole-hand designs, then "GoodsNumIncrease". An empty id is ignored whole.
    void addOwnGoodsNum(const std::string& id, int n);
    // A removal: made when at least n are owned ("GoodsNumReduce"), else refused
    // ("GoodsNotEnough"); the spent amount grows by n either way (the server has charged it).
    void delOwnGoodsNum(const std::string& id, int n);
    int getGoodsNumById(const std::string& id) const;
    bool ownGoods(const std::string& id) const;
    int getGold() const { return getGoodsNumById("1001"); }
    int getDiamond() const { return getGoodsNumById("1002"); }
    int getEnergy() const { return getGoodsNumById("1004"); }
    int getMoneyA() const { return getGoodsNumById("1005"); }
    int getTicket() const { return getGoodsNumById("1006"); }
    // Sets the energy and dispatches "GoodsNumIncrease" with "1004", whether it rose or fell.
    void setEnergy(int n);
    // Asks the server for the energy now ("updatestamin"); a reply of 0 sets it.
    void sendUpdateEnergy();
    // The energy reply: on code 0, setEnergy(data."stamina", 0 when missing).
    void onUpdateEnergy(int code, const engine::JsonNode& data);

    void updateAddGoods(const std::string& id, int n);
    void updateCostGoods(const std::string& id, int n);
    int getAddGoodsById(const std::string& id) const;
    int getCostGoodsById(const std::string& id) const;
    // The sum of the added amounts of the ids whose Item row has the type.
    int getAddGoodsByType(int itemType) const;

    // New/old goods: an existing entry stays unchanged.
    void addNewOrOldGoods(const std::pair<std::string, bool>& entry);
    bool isNewGoods(const std::string& id) const;
    bool hadThisGoods4RedPointData(const std::string& id) const;

    void addUsedItem(const std::string& id, int n) { _player.usedItems[id] = n; }
    bool isUsed(const std::string& id) const { return _player.usedItems.count(id) != 0; }
    void removeUsedItem(const std::string& id) { _player.usedItems.erase(id); }

    // --- Level and experience ------------------------------------------------------------
    // Adds n experience: the level reached (one changeLevel with the final level), the
    // experience left in it, then "ExpChanged".
    void changeExp(int n);
    // Sets the level: items it unlocks marked new, the energy cap of its row, tracking,
    // then "LevelChanged" with the old level.
    void changeLevel(int level);
    // (level, experience) after a gain of n from a level (-1: the current one); changes
    // nothing. At the last level, or at a level without an Experience row, the walk stops:
    // the experience grows and is capped at the level's "exp" (uncapped without a row).
    std::pair<int, int> getNewLevelAndExp(int n, int level) const;
    // (level, experience) before a gain of n; at level 1 the experience may be negative.
    std::pair<int, int> getOldLevelAndExp(int n, int level) const;

    // --- Buy limits and rewarded ads -----------------------------------------------------
    using ShopData = std::unordered_map<std::string, BuyDataLimit>;
    ShopData& getShopData() { return _shopData; }
    // Inserts the entry only when the id has none.
    void insertBuyDataLimit(const std::string& id, int num, int64_t cd);
    int getAdNumByKind(const std::string& kind) const;
    int64_t getAdCdByKind(const std::string& kind) const;
    // Ignored when num or cd is negative; else stores the entry and, for the three ad
    // kinds, dispatches its event.
    void setAdTimeByKind(const std::string& kind, int num, int64_t cd);
    int64_t getEnergyAdCd() const { return getAdCdByKind(kEnergyAd); }
    int64_t getCoinsAdCd() const { return getAdCdByKind(kCoinsAd); }
    int64_t getGemsAdCd() const { return getAdCdByKind(kGemsAd); }
    void setEnergyAdTime(int num, int64_t cd) { setAdTimeByKind(kEnergyAd, num, cd); }
    void setCoinsAdTime(int num, int64_t cd) { setAdTimeByKind(kCoinsAd, num, cd); }
    void setGemsAdTime(int num, int64_t cd) { setAdTimeByKind(kGemsAd, num, cd); }
    // The daily reset: energy, coins and gems ads back to (3, 0), in this order.
    void refreshBuyDataLimit();

    // --- Questionnaire ---------------------------------------------------------------------
    // Sends "questionnaire" with the age; the reply (onQuestionnaire) applies it.
    void sendQuestionnaire(int age);
    // On code 0: the age, the "reward" goods, then "EVENT_QUESTIONNAIRESUCC".
    void onQuestionnaire(int code, const engine::JsonNode& data, int age);

private:
    // First-gain marks of an id without a new/old entry.
    void markFirstGain(const std::string& id);
    // A new revision: the goods or the level change.
    void touch() { _revision = newRevision(); }
    // A process-wide count, so that no two objects or states share a revision.
    static uint64_t newRevision();

    Player _player;
    GameSetting _setting;
    SystemData _systemData;
    std::string _provisionalData;
    ShopData _shopData;
    PBase* _pBase = nullptr;
    uint64_t _revision = newRevision();
};
