#pragma once
// The result of a stage that ends without a design to score: a story-only stage's clear and a
// sweep. Opened with the "data" object of the server's reply, whose "rewards" the chapter
// model has already granted:
//
//   NailPlotResultView::showView(reply);   // on "EVENT_SHOWNAILPLOTRESULT" / "EVENT_ONSTAGESWEEP"
//
// A full-screen view at z 1 whose background "bg_01" swallows every touch. It first loads the
// reward box's light and box skeletons in the background behind the busy layer ("SmallLoading"
// true, then false once both loads have called back, failed ones included), then builds
// "game/json/Nailstoryaward.json" and plays, all from the same frame with "Common:20": the
// goods other than experience ("1003") as a row of icons (ascending id text, one every 130 to
// the right of the template, goods without an Item row left out) over the reward panel's
// pop-in, the reward box with its light ("Common:28"), and the experience gained on the level
// bar (result_pieces::LevelBar: 0.5 s in the same level, 1.0 s per level gained with a flash
// each). Its continue button stays hidden until the bar has stopped; then the package offer
// (same level) or the level-up pop-up given the old level comes. Continue dispatches
// "EVENT_CLOSENAILPLOTRESULT" (no user data; the story dialogue waiting under it goes) and
// removes the view 0.01 s later.
//
// The loads reach the view through a weak handle (one ending after the view has gone touches
// nothing) and the view holds the loaded skeleton data while it lives; a view that leaves
// before its loads end hides the busy layer it showed. A missing skeleton is left out and the
// rest goes on. Main thread only.
#include "engine/base/RefPtr.h"
#include "framework/widgets/ZQLayer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class JsonNode;
}  // namespace engine
class ZQLayerJsonEx;
class ZQSkeletonData;
class ZQSprite;

class NailPlotResultView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nailstoryaward.json";
    static constexpr const char* kCloseEvent = "EVENT_CLOSENAILPLOTRESULT";
    static constexpr float kIconSpacing = 130.0f;
    static constexpr float kRemoveDelay = 0.01f;
    static constexpr int kLoads = 2;

    // Made and added to the current scene at z 1; nothing when there is no current scene or
    // the view cannot be made.
    static NailPlotResultView* showView(const engine::JsonNode& data);
    static NailPlotResultView* create(const engine::JsonNode& data);

    NailPlotResultView() = default;
    ~NailPlotResultView() override;
    using ZQLayer::init;
    // Reads "rewards" and starts the loads; false only when the layer cannot be made.
    bool init(const engine::JsonNode& data);
    void onExit() override;

    void asyncLoadResource();
    void onLoad(const std::string& json, const std::string& atlas, void* user);
    void onContinueClicked();

    const std::map<std::string, int32_t>& getRewards() const { return _rewards; }
    int32_t getExperience() const { return _experience; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQSprite* getContinueBtn() const { return _continueBtn; }
    int getLoadedCount() const { return _loaded; }

private:
    void initSceneJson(const char* file);
    void bindNode();
    void initEvent();
    void initView();
    void showAward();
    void addBoxAni();
    void showExp();
    // The continue button fades in: the bar has stopped.
    void showContinue();
    void hideBusyLayer();

    ZQLayer* _awardLayer = nullptr;
    ZQLayer* _expLayer = nullptr;
    ZQSprite* _continueBtn = nullptr;
    ZQLayerJsonEx* _layout = nullptr;
    std::map<std::string, int32_t> _rewards;
    int32_t _experience = 0;
    int _loaded = 0;
    // The loaded skeletons, held while the view lives, so that a purge of unused skeleton
    // data in between cannot take them away.
    std::vector<engine::RefPtr<ZQSkeletonData>> _held;
    bool _busyShown = false;
};
