#pragma once
// Fixture of the player-state tests: a fresh engine (EngineTest), the sample pack's tables
// with a scratch folder searched first and fresh stored settings (ConfigTestScope), and a
// fresh player state: GameData, ItemModel, ChapterModel, FunctionOpen, IapManager, ChatByNet,
// the achievement and task models, the red-point counters, the new-content flag and the tracking records.
//
// EventRecorder collects named custom events in order with a readable form of their user
// data, so a test states the whole sequence a change dispatched.
#include "support/ConfigTestScope.h"
#include "support/EngineFixture.h"

#include "engine/data/JsonTree.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameData;
class ItemModel;

namespace engine {
class EventListenerCustom;
class FakeHttpTransport;
}  // namespace engine

namespace salon_test {

class EventRecorder {
public:
    // Listens to the names (fixed priority -1) until destroyed.
    explicit EventRecorder(std::vector<std::string> names);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // "Name" or "Name:data": a goods id for the goods events, the number for "LevelChanged"
    // and for int and float user data, "true"/"false", a sprite's user string, "id@finger"
    // for a nail decoration record, the finger of a nail pattern record, "null" for a null
    // pointer of typed data, the id of a ChapterData, "id*stars" of a ChapterNodeData.
    const std::vector<std::string>& events() const { return _events; }
    void clear() { _events.clear(); }

private:
    std::vector<engine::EventListenerCustom*> _listeners;
    std::vector<std::string> _events;
};

// Every event the player state and the item model dispatch.
std::vector<std::string> playerStateEventNames();

class PlayerStateTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Forgets the player state and the models around it (also run by SetUp and TearDown).
    static void resetPlayerState();
    static GameData& gameData();
    static ItemModel& itemModel();
    // A parsed JSON text held until the test ends; its root.
    const engine::JsonTree& json(const std::string& text);

    std::optional<ConfigTestScope> _scope;
    std::vector<std::unique_ptr<engine::JsonTree>> _trees;
    // The HTTP client's transport: no test reaches the network (unscripted requests: -1).
    std::shared_ptr<engine::FakeHttpTransport> _http;
};

}  // namespace salon_test
