// The login's model fill from the save, the new-item marker loader and the next scene.
#include "game/login/LoginScreen.h"

#include "config/GoodsTables.h"
#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/SceneEntry.h"
#include "game/competition/CompetitionModel.h"
#include "game/guide/GuideModel.h"
#include "game/manager/IapManager.h"
#include "game/manager/LiveServices.h"
#include "game/sign/SignModel.h"
#include "SceneManager.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/base/BackgroundWork.h"
#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <fstream>

namespace {

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

// The marker file is a short list: anything longer is not one.
constexpr size_t kMaxMarkerBytes = 1 << 20;

}  // namespace

void LoginScreen::initGameData() { morvaxen::Singleton<FirstEnterPopController>::getInstance()->init(0, false); }

void LoginScreen::initGameData(const engine::JsonNode& save) {
    // Logs one line after each section, so the last line in the log tells how far the fill came.
    auto filled = [](const char* what) { game_log::debug("LoginScreen::initGameData", std::string("filled ") + what); };
    const engine::JsonNode summary = save.item("summary");
    // The story progress first: the owned goods that follow are read against its chapters.
    morvaxen::Singleton<ChapterModel>::getInstance()->initChapterInfo(save);
    filled("chapters");
    gameData().initOwnGoods(save);
    filled("goods");
    gameData().initPlayerData(summary);
    filled("player");
    morvaxen::Singleton<AchievementModel>::getInstance()->initData(save.item("chievement_task_status"));
    filled("achievements");
    morvaxen::Singleton<TaskModel>::getInstance()->initData(save);
    filled("tasks");
    SignModel& sign = *morvaxen::Singleton<SignModel>::getInstance();
    sign.initDailySign(summary.getInt("sign_id", 0), summary.getInt("sign_cd", 0));
    filled("daily sign-in");
    sign.init7DaySign(save.item("seven_task_status"));
    filled("seven-day sign-in");
    morvaxen::Singleton<CompetitionModel>::getInstance()->initCompetitionInfo(save);
    filled("contests");
    // Every store row the save has no purchase state for may be bought its free times.
    const engine::JsonNode mall = save.item("mall_status");
    for (const auto& entry : ConfigDataTemplateXml<IAP>::all()) {
        // Rows the save does know are left alone here. For example, a row with FreeTimes 3 that
        // "mall_status" lacks gets a limit of 3.
        if (!mall.hasItem(entry.first)) gameData().insertBuyDataLimit(entry.first, entry.second->FreeTimes, 0);
    }
    filled("buy limits");
    // Reads the user code from the system data, so the login steps must have settled the account
    // before the save is applied.
    IapManager::getInstance()->initPackageStates(save.item("gift_status"), gameData().getSystemData().userCode);
    filled("package states");
    // A negative "guid_id" is raised to 0, the same value as an absent one.
    morvaxen::Singleton<GuideModel>::getInstance()->setSavedGuideId(std::max(0, summary.getInt("guid_id", 0)));
    filled("tutorial");
    initGameData();
    filled("first-entry pop-ups");
    // The attribution login, the mail poll and the rest of the live services.
    live_services::afterSignIn();
    filled("login event");
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    if (!settings->getBoolForKey(kFirstInstallKey, false)) {
        // The first sign-in after install: the shell's install text, once.
        const std::string installText = ZQUtils::callaction_retstr(kFirstInstallAction, "");
        // The event goes out before the flag is stored. A stop between the two repeats the report
        // at the next sign-in instead of losing it.
        QuillmereHelper::trackSingleEvent({kFirstInstallKey, installText});
        settings->setBoolForKey(kFirstInstallKey, true);
        settings->flush();
    }
}

// The user code is part of the name, so accounts on one device keep separate lists: code 42 reads
// "42NewOrOld" in the writable folder.
std::string LoginScreen::markerFilePath(int userCode) {
    return engine::FileUtils::getInstance()->getWritablePath() + std::to_string(userCode) + "NewOrOld";
}

std::vector<std::string> LoginScreen::parseMarkerText(const std::string& text) {
    std::vector<std::string> ids;
    size_t start = 0;
    // For "101|102" the first pass cuts at 3 and takes "101", the second starts at 4, finds no
    // separator and takes "102" up to the size 7. The start is then 8, past the size, and the loop
    // ends. With "<=" a trailing "|" costs one more pass, whose empty piece is dropped.
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        std::string id = text.substr(start, end - start);
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        if (!id.empty()) {
            // One bad piece discards the ids already collected too, so a damaged file is never
            // half applied. Only line ends and spaces at a piece's end are trimmed; a leading
            // space makes the list invalid.
            if (id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos) return {};
            ids.push_back(id);
        }
        start = end + 1;
    }
    return ids;
}

void LoginScreen::applyMarkers(const std::vector<std::string>& ids) {
    GameData& data = gameData();
    for (const std::string& id : ids) {
        const Item* item = ConfigDataTemplateXml<Item>::find(id);
        // Ids without a table row, or already known to the red point data, are passed over before
        // the count below, so they do not raise a slot.
        if (!item || data.hadThisGoods4RedPointData(id)) continue;
        data.addNewOrOldGoods({id, true});
        // Whole-hand items are sent to slot 6 by hand, the others take the slot of their type. A
        // negative slot means the kind is not counted; a slot not yet in the map starts from 0.
        const int slot = item->type == Item::kWholeHand ? 6 : Item::newGoodsSlot(item->type);
        if (slot >= 0) ++FightingMenuOneRedPointShow[slot];
    }
    for (const auto& owned : data.getPlayer().ownGoods) data.addNewOrOldGoods({owned.first, false});
}

void LoginScreen::startMarkerLoader() {
    _step = Step::Markers;
    // Assigning to a std::thread that is still joinable ends the program, so an earlier loader is
    // joined before the new one takes its place.
    if (_markerThread.joinable()) _markerThread.join();
    _markers = std::make_shared<MarkerLoad>();
    _markers->startFrame = engine::Director::getInstance()->getTotalFrames();
    // The thread gets its own share of the result and a ready-made path. It therefore never reads
    // the scene's members, and the singletons behind the path are asked on the main thread.
    std::shared_ptr<MarkerLoad> load = _markers;
    const std::string path = markerFilePath(gameData().getSystemData().userCode);
    // Plain file reads only: no table, no engine cache is touched off the main thread. The
    // read counts as background work until its flag is set for the main thread's poll.
    engine::background_work::begin();
    _markerThread = std::thread([load, path] {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            // One byte more than the limit is asked for, which tells a file of exactly 1048576
            // bytes (accepted) from a longer one (1048577 read, ignored) without measuring the
            // file first.
            std::string text(kMaxMarkerBytes + 1, '\0');
            in.read(&text[0], static_cast<std::streamsize>(text.size()));
            // A file shorter than the buffer sets the stream's fail state, but gcount() still
            // holds the bytes read, so the text is cut to that length.
            text.resize(static_cast<size_t>(in.gcount()));
            if (text.size() <= kMaxMarkerBytes) load->ids = parseMarkerText(text);
        }
        // The release store pairs with the acquire load in pollMarkers: once the poll sees true,
        // the ids written before it are visible as well. It must stay after the last write to the
        // load, and it is set for a missing file too, or the login would wait forever.
        load->done.store(true, std::memory_order_release);
        engine::background_work::end();
    });
    // The key must match the one that pollMarkers and onExit unschedule.
    schedule([this](float dt) { pollMarkers(dt); }, 0.0f, "pollMarkers");
}

void LoginScreen::pollMarkers(float) {
    if (!_markers || !_markers->done.load(std::memory_order_acquire)) return;
    // A loader started in frame 500 is taken in frame 501 at the earliest, even if its read ended
    // at once.
    if (engine::Director::getInstance()->getTotalFrames() <= _markers->startFrame) return;
    unschedule("pollMarkers");
    // The flag is already set, so this waits only for the thread's last few instructions.
    if (_markerThread.joinable()) _markerThread.join();
    applyMarkers(_markers->ids);
    _markers.reset();
    enterNextScene();
}

void LoginScreen::enterNextScene() {
    _step = Step::Done;
    // The flag comes from loadSave, which sets it before the marker loader starts.
    const GameNumber next = _tutorialSaved ? GameNumber::Home : GameNumber::IntroVideo;
    engine::Scene* scene = scene_entry::make(next, nullptr);
    if (!scene) {
        game_log::error("LoginScreen::signIn", "the next scene cannot be made");
        return;
    }
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(scene, true);
}
