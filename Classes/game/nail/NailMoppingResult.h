#pragma once
// A light result of a stage sweep: the experience bar with level-ups in integer percentages,
// the granted goods as icons (110 apart, goods without an Item row left out) and a full-screen
// layer that closes the view when tapped. Nothing in the game opens it; it stands ready for
// the "data" of a sweep reply:
//
//   NailMoppingResult::showView(data);   // into the current scene at z 1
//
// Built at once from "game/json/Nailmopping.json" (no loads, no busy layer). The bar runs
// 0.5 s per level crossed plus 0.5 s; the goods fade in after 1.0 s (+ 0.5 s per level) and
// the close layer 0.3 s later. Until then every touch is swallowed and nothing closes it; a
// tap on the close layer removes the view 0.01 s later. A level without an Experience row, or
// with an "exp" of 0 or less, counts as a full bar. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class JsonNode;
class ProgressTimer;
}  // namespace engine
class ZQLayerJsonEx;

class NailMoppingResult : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nailmopping.json";
    static constexpr float kIconSpacing = 110.0f;

    static NailMoppingResult* showView(const engine::JsonNode& data);
    static NailMoppingResult* create(const engine::JsonNode& data);

    NailMoppingResult() = default;
    ~NailMoppingResult() override;
    using ZQLayer::init;
    bool init(const engine::JsonNode& data);

    const std::map<std::string, int32_t>& getRewards() const { return _rewards; }
    int32_t getExperience() const { return _experience; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    engine::ProgressTimer* getBar() const { return _bar; }
    float getDelay() const { return _delay; }

private:
    void initSceneJson(const char* file);
    void initView();
    void showExp();
    void showAward();
    void showBtn();

    ZQLayer* _closeLayer = nullptr;
    ZQLayer* _awardLayer = nullptr;
    ZQLayer* _expLayer = nullptr;
    engine::ProgressTimer* _bar = nullptr;
    float _delay = 0;
    ZQLayerJsonEx* _layout = nullptr;
    std::map<std::string, int32_t> _rewards;
    int32_t _experience = 0;
};
