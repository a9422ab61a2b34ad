#pragma once
// The studio's recipe view of one drawing ("game/json/NailDesignready.json"), a layer over the
// current scene with its own bar: the goods the drawing makes (icon, owned count "owned_num",
// property panel), one material row per material ("needLayer_<i>", 200 apart, cloned from
// "need_layer": icon, "owned/needed" and the "lose" mark, "res_add" opening the where-to-get
// pop-up), the cost ("cost_num", (194, 0, 110) while affordable, grey while not), the count
// ("num" between "red_on" and "add") and make ("button_design"). The needed amount of a
// material is count x amount, one more for a nail goods (which must not be used up).
//
//   StudioDesignReadyView::showView("20801001");
//
// Make checks the currency, then the materials in order (the not-enough tip of the first
// missing goods, nothing sent), else sends "makeItem" through ItemModel::sendMakeItem; on
// "EVENT_MAKEITEMSUCC" of its own drawing it shows StudioDesignSuccess and stays open with the
// new counts. The count stays between 1 and what the player can pay for (at most the shop
// settings' maxCount); totals are counted in 64 bits. A drawing without its rows shows the
// view as laid out. Registered with the tutorial as "StudioDesignReadyView" (the next frame
// after entering). Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class EventListenerCustom;
class Label;
}  // namespace engine
class TopAndBottomLayer;
class ZQLayerJsonEx;
class ZQSprite;

class StudioDesignReadyView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailDesignready.json";
    static constexpr const char* kGuideName = "StudioDesignReadyView";
    static constexpr float kMaterialStep = 200;

    // Made and added to the current scene at z 1; null when there is no current scene or the
    // layout does not load.
    static StudioDesignReadyView* showView(const std::string& drawingId);
    static StudioDesignReadyView* create(const std::string& drawingId);
    // What count decorations of the recipe need of a material.
    static long long neededOf(const std::string& materialId, int amount, int count);

    StudioDesignReadyView() = default;
    ~StudioDesignReadyView() override;
    using ZQLayer::init;
    bool init(const std::string& drawingId);
    void onEnter() override;
    void onExit() override;

    void refreshRes();
    // The enough test for count decorations; shows the not-enough tip of the first goods short.
    bool checkEnough(int count);
    void onMake();
    void onPlus();
    void onMinus();
    void onBack();

    // Tutorial getters: the make button, and the bar's back button while it is shown.
    ZQBase* getDesignBtn() const;
    ZQBase* getCloseBtn() const;

    const std::string& getKey() const { return _key; }
    int getCount() const;
    int getCountCap() const;
    const std::vector<std::pair<std::string, int>>& getMaterials() const { return _materials; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void initSceneJson(const char* file);
    void initView();
    void buildMaterials();
    void setCount(int count);

    ZQLayerJsonEx* _layout = nullptr;
    std::string _key;
    engine::Label* _cost = nullptr;
    engine::Label* _count = nullptr;
    ZQLayer* _designLayer = nullptr;
    engine::EventListenerCustom* _madeListener = nullptr;
    engine::EventListenerCustom* _goodsListener = nullptr;
    ZQSprite* _make = nullptr;
    TopAndBottomLayer* _bar = nullptr;
    std::string _moneyId;
    long long _moneyNum = 0;
    std::string _itemId;
    std::vector<std::pair<std::string, int>> _materials;
};
