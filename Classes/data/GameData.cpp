// The player's records, settings, credentials and save loading.
#include "data/GameData.h"

#include "data/DataEvents.h"
#include "framework/utils/GameLog.h"
#include "game/guide/GuideModel.h"
#include "game/manager/ScheduleManager.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <climits>

void GameData::changeName(const std::string& name) {
    // The name is stored before the dispatch because listeners run synchronously and may read it
    // back.
    _player.name = name;
    data_events::dispatch("NameChanged");
}

void GameData::changeHeadIcon(int icon) {
    _player.headIcon = icon;
    data_events::dispatch("HeadIconChanged");
}

void GameData::changeBgMusicOpen(bool on) {
    _setting.flags[0] = on;
    data_events::dispatch("BgMusicOpenSettingChanged");
}

void GameData::changeSoundOpen(bool on) {
    setSoundOpen(on);
    data_events::dispatch("SoundOpenSettingChanged");
}

void GameData::setLoginName(int code) {
    _systemData.userCode = code;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // A code of 0 or less stores an empty name, while the in-memory record keeps the number as
    // given.
    settings->setStringForKey("loginName", code > 0 ? std::to_string(code) : std::string());
    settings->flush();
}

void GameData::setToken(const std::string& token) {
    _systemData.setTokenInMemory(token);
    // The secret goes through the credential store, not through a plain setting as the login name
    // does; the flush then writes the settings out at once.
    engine::CredentialStore::storeSecret("token", token);
    engine::UserDefault::getInstance()->flush();
}

void GameData::setPassword(const std::string& password) {
    _systemData.setPasswordInMemory(password);
    engine::CredentialStore::storeSecret("password", password);
    engine::UserDefault::getInstance()->flush();
}

const std::string& GameData::getPassword() {
    // Empty doubles as "not loaded yet", so as long as no password is stored, each call asks the
    // credential store again.
    if (_systemData.getPasswordInMemory().empty()) {
        _systemData.setPasswordInMemory(engine::CredentialStore::loadSecret("password"));
    }
    return _systemData.getPasswordInMemory();
}

int64_t GameData::getCurSystemTime() const {
    ScheduleManager* clock = _systemData.getScheduleManager();
    // Without a schedule manager the time is 0, which callers must not take for a real server
    // time.
    return clock ? clock->getCurTime() : 0;
}

void GameData::setBuyEnergyCount(int n) {
    _systemData.buyEnergyCount = n == 0 ? 1 : n;
    // Listeners get the address of this local copy: writing through it does not change the stored
    // count, and the pointer is dead once the call returns.
    int stored = _systemData.buyEnergyCount;
    data_events::dispatch("EnergyBuyCountChanged", &stored);
}

int GameData::getAppFlag(const std::string& key) const {
    auto it = _player.appFlags.find(key);
    return it == _player.appFlags.end() ? 0 : it->second;
}

uint64_t GameData::newRevision() {
    static uint64_t revisions = 0;
    // Counting starts at 1, so 0 is never handed out. The counter is not atomic, which relies on
    // main-thread use.
    return ++revisions;
}

void GameData::initOwnGoods(const engine::JsonNode& save) {
    touch();
    // Emptying the map also drops gold, diamonds and energy, so this must run before
    // initPlayerData(), which writes those three; in the reverse order they would survive only if
    // "items" held them too.
    _player.ownGoods.clear();
    for (engine::JsonNode child : save.item("items")) {
        const std::string id = child.name();
        if (id.empty()) continue;
        _player.ownGoods[id] = child.asInt();
    }
    _player.usedItems.clear();
    for (engine::JsonNode child : save.item("com_used")) _player.usedItems[child.name()] = child.asInt();
    _player.appFlags.clear();
    for (engine::JsonNode child : save.item("app_step_flag")) addAppFlag(child.name(), child.asInt());
}

void GameData::initPlayerData(const engine::JsonNode& summary) {
    touch();
    _player.name = summary.getString("name");
    _player.ownGoods["1001"] = summary.getInt("gold");
    _player.ownGoods["1002"] = summary.getInt("diamond");
    _systemData.energyMax = summary.getInt("stamina_max");
    _player.ownGoods["1004"] = summary.getInt("stamina");
    game_log::debug(__func__, "=====================init_energy = " + std::to_string(getEnergy()) +
                                  "=====================");
    // Level and experience are set directly, not through changeLevel() and changeExp(), so loading
    // a save unlocks nothing and sends no level or experience event.
    _player.level = summary.getInt("level");
    _player.age = summary.getInt("age");
    _player.exp = summary.getInt("up_exps");
    _systemData.changeNameNum = summary.getInt("edit_cnt");
    _player.headIcon = summary.getInt("skin", 1);
    // The saved tutorial progress: the last guide done (never below 0).
    morvaxen::Singleton<GuideModel>::getInstance()->setSavedGuideId(std::max(0, summary.getInt("guid_id")));
    // Purchases made today; the ordinal of the next one is at least 1 (and cannot wrap).
    const int bought = std::clamp(summary.getInt("stamina_cnt"), 0, INT_MAX - 1);
    // With "stamina_cnt" 2 the ordinal becomes 3; a negative count gives 1. It comes last because
    // it dispatches an event, and its listeners then see the whole summary loaded.
    setBuyEnergyCount(bought + 1);
}
