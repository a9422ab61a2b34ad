#pragma once
// The result of a stage that ends without a design to score: a story-only stage's clear and a
// sweep. Opened with the "data" object of the server's reply, whose "rewards" the chapter
// model has already granted: the goods other than experience ("1003") as a row of icons
// (ascending id text, one every 130 to the right of the template, goods without an Item row
// left out), the player's level, and a continue button.
//
//   NailPlotResultView::showView(reply);   // on "EVENT_SHOWNAILPLOTRESULT" / "EVENT_ONSTAGESWEEP"
//
// A full-screen view at z 1 whose background "bg_01" swallows every touch. Its continue
// button dispatches "EVENT_CLOSENAILPLOTRESULT" (no user data; the story dialogue waiting
// under it goes) and removes the view 0.01 s later. Small form: the reward box, the light and
// the animated level bar are not drawn yet. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class JsonNode;
}  // namespace engine
class ZQLayerJsonEx;
class ZQSprite;

class NailPlotResultView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nailstoryaward.json";
    static constexpr const char* kCloseEvent = "EVENT_CLOSENAILPLOTRESULT";
    static constexpr float kIconSpacing = 130.0f;
    static constexpr float kRemoveDelay = 0.01f;

    // Made and added to the current scene at z 1; nothing when there is no current scene or
    // the view cannot be made.
    static NailPlotResultView* showView(const engine::JsonNode& data);
    static NailPlotResultView* create(const engine::JsonNode& data);

    NailPlotResultView() = default;
    ~NailPlotResultView() override;
    using ZQLayer::init;
    bool init(const engine::JsonNode& data);

    void onContinueClicked();

    const std::map<std::string, int32_t>& getRewards() const { return _rewards; }
    int32_t getExperience() const { return _experience; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQSprite* getContinueBtn() const { return _continueBtn; }

private:
    void initSceneJson(const char* file);
    void bindNode();
    void initEvent();
    void initView();
    void showAward();

    ZQLayer* _awardLayer = nullptr;
    ZQLayer* _expLayer = nullptr;
    ZQSprite* _continueBtn = nullptr;
    ZQLayerJsonEx* _layout = nullptr;
    std::map<std::string, int32_t> _rewards;
    int32_t _experience = 0;
};
