/*
 * Gives each test fresh player state and a readable record of the events it causes.
 * PlayerStateTest replaces the model singletons before and after a test and routes HTTP through a
 * fake transport. EventRecorder listens for named custom events and stores each as one line of
 * text made by describe(), so a test can compare a whole sequence with a list of strings.
 */
#include "support/PlayerStateFixture.h"

#include "data/GameData.h"
#include "data/ItemModel.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/manager/IapManager.h"
#include "game/login/LoginScreen.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailSceneModel.h"
#include "framework/sprite/ZQSprite.h"
#include "network/ChatByNet.h"

#include "engine/network/FakeHttpTransport.h"
#include "engine/network/HttpClient.h"
#include "sdks/appsflyer/AppsflyerHelper.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <sstream>

namespace salon_test {

namespace {

// Tries one payload type after another and relies on getUserDataAs() giving null for a type that
// does not match. A payload of any other type, or none, leaves just the event name. To show a new
// payload type, add a branch before the final return.
std::string describe(engine::EventCustom* event) {
    const std::string& name = event->getEventName();
    // Here the number itself is stored in the pointer, so it must be handled before anything
    // treats the pointer as an address. Level 7 gives "LevelChanged:7".
    if (name == "LevelChanged") {
        return name + ":" + std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData())));
    }
    if (const std::string* text = event->getUserDataAs<std::string>()) return name + ":" + *text;
    if (const int* number = event->getUserDataAs<int>()) return name + ":" + std::to_string(*number);
    if (const BuyDataLimit* limit = event->getUserDataAs<BuyDataLimit>()) {
        // A num of 3 and a cd of 60 come out as ":3,60" after the name.
        return name + ":" + std::to_string(limit->num) + "," + std::to_string(limit->cd);
    }
    if (const bool* flag = event->getUserDataAs<bool>()) return name + ":" + (*flag ? "true" : "false");
    if (const float* value = event->getUserDataAs<float>()) {
        // A stream prints 1.5 as "1.5", where std::to_string would give "1.500000".
        std::ostringstream text;
        text << *value;
        return name + ":" + text.str();
    }
    if (const ZQSprite* sprite = event->getUserDataAs<ZQSprite>()) return name + ":" + sprite->getUserString();
    if (const auto* added = event->getUserDataAs<morvaxen_Nail::NailDecorationEvent>()) {
        // The event may carry no sprite, which is written as "null" before the finger number.
        return name + ":" + (added->sprite ? added->sprite->getUserString() : "null") + "@" +
               std::to_string(added->finger);
    }
    if (const auto* changed = event->getUserDataAs<morvaxen_Nail::NailPatternChangedEvent>()) {
        return name + ":" + std::to_string(changed->finger);
    }
    // The content is left out, so tests see only that a JSON node was sent.
    if (event->getUserDataAs<engine::JsonNode>()) return name + ":json";
    if (const ChapterData* chapter = event->getUserDataAs<ChapterData>()) return name + ":" + chapter->id;
    if (const ChapterNodeData* stage = event->getUserDataAs<ChapterNodeData>()) {
        return name + ":" + stage->id + "*" + std::to_string(stage->star);
    }
    return name;
}

}  // namespace

// All listeners append to one list, which keeps the order of events across different names. A name
// given twice gets two listeners and is recorded twice.
EventRecorder::EventRecorder(std::vector<std::string> names) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const std::string& name : names) {
        auto* listener = engine::EventListenerCustom::create(
            name, [this](engine::EventCustom* event) { _events.push_back(describe(event)); });
        dispatcher->addEventListenerWithFixedPriority(listener, -1);
        _listeners.push_back(listener);
    }
}

// The listeners capture this, so they must be gone before the recorder is. The Director has to
// hold the same dispatcher as at construction.
EventRecorder::~EventRecorder() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
}

// Event names to hand to an EventRecorder; an event missing from this list goes unrecorded there.
std::vector<std::string> playerStateEventNames() {
    return {"GoodsNumIncrease",  "GoodsNumReduce",     "GoodsNotEnough",          "ExpChanged",
            "LevelChanged",      "EnergyAdChanged",    "CoinsAdChanged",          "GemsAdChanged",
            "EnergyBuyCountChanged", "NameChanged",    "HeadIconChanged",         "BgMusicOpenSettingChanged",
            "SoundOpenSettingChanged", "EVENT_QUESTIONNAIRESUCC", "EVENT_MAKEITEMSUCC", "EVENT_BUYTEMSUCC",
            "SmallLoading"};
}

// Assigns new objects through the reference getInstance() returns, so later lookups find them.
// References taken earlier from gameData() or itemModel() still mean the old objects and must be
// fetched again.
void PlayerStateTest::resetPlayerState() {
    morvaxen::Singleton<GameData>::getInstance() = std::make_shared<GameData>();
    morvaxen::Singleton<ItemModel>::getInstance() = std::make_shared<ItemModel>();
    morvaxen::Singleton<ChapterModel>::getInstance() = std::make_shared<ChapterModel>();
    morvaxen::Singleton<ChatByNet>::getInstance() = std::make_shared<ChatByNet>();
    morvaxen::Singleton<AchievementModel>::getInstance() = std::make_shared<AchievementModel>();
    morvaxen::Singleton<TaskModel>::getInstance() = std::make_shared<TaskModel>();
    morvaxen::Singleton<FunctionOpen>::getInstance() = std::make_shared<FunctionOpen>();
    morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();
    // These are static members and recorded calls outside the singletons, so replacing the models
    // does not clear them.
    LoginScreen::FightingMenuOneRedPointShow.clear();
    CommonInNail::HadNewContent = false;
    QuillmereHelper::clearRecordedCalls();
    AppsflyerHelper::clearRecordedEvents();
}

void PlayerStateTest::SetUp() {
    EngineTest::SetUp();
    _scope.emplace();
    _http = std::make_shared<engine::FakeHttpTransport>();
    // Set before the models are rebuilt, so requests made through HttpClient from here on reach
    // _http, where tests can look at them.
    engine::HttpClient::getInstance()->setTransport(_http);
    resetPlayerState();
}

void PlayerStateTest::TearDown() {
    // The models are replaced first, while the scope still exists and before the JSON trees that
    // they may have been loaded from are freed.
    resetPlayerState();
    _trees.clear();
    _scope.reset();
    EngineTest::TearDown();
}

GameData& PlayerStateTest::gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

ItemModel& PlayerStateTest::itemModel() { return *morvaxen::Singleton<ItemModel>::getInstance(); }

// The tree is kept in _trees, so the returned reference stays valid until TearDown, even when
// further texts are parsed.
const engine::JsonTree& PlayerStateTest::json(const std::string& text) {
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text, "test");
    EXPECT_TRUE(tree) << text;
    // EXPECT_TRUE marks the test as failed but does not stop it, so an empty object stands in to
    // give the reference something to refer to.
    if (!tree) tree = engine::JsonTree::parse("{}");
    _trees.push_back(std::move(tree));
    return *_trees.back();
}

}  // namespace salon_test
