#pragma once
// The studio hub (game number 11, "game/json/NailStudio.json"): four entries behind their
// feature gates, design (10002), evolution (10006), synthesis (10004) and dyeing (10005), each
// with its lock cover "bg_unlock" shown while its gate is closed when the hub is made. A tap
// plays the click sound and asks the gate again (a closed one shows its message); only the
// open design entry leads on, to the drawing list (StudioDesignView::showView("")). The bar's
// back leaves by its default way (home when nothing lies beneath).
//
//   auto entry = std::make_unique<StudioEnterData>(StudioEnterData{StudioEnterData::kOpen, ""});
//   scene_entry::make(GameNumber::Studio, std::move(entry));   // the list over the hub
//
// The entry record (StudioEnterData*, game/common/SceneEntry.h) is owned by the scene from
// createSceneNode on, acts on the first onEnter and is freed then, or with the scene when it
// never enters: kind 1 with an empty item id opens the drawing list with "-1" (its back
// leaves the hub too), kind 1 with an item id the recipe view of the first drawing in key order
// that makes the item (none: nothing), any other kind nothing. Registered with the tutorial as
// "StudioScene" (the next frame after entering). Main thread only.
#include "PBase.h"
#include "game/common/SceneEntry.h"

#include <memory>

class TopAndBottomLayer;
class ZQBase;
class ZQLayer;
class ZQScrollLayer;

class StudioScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/NailStudio.json";
    static constexpr const char* kGuideName = "StudioScene";

    // Takes ownership of the entry (a StudioEnterData*, may be null).
    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    StudioScene();
    ~StudioScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void initSceneJson(const char* name) override { PBase::initSceneJson(name); }
    GameNumber getGameNumber() const override { return GameNumber::Studio; }

    // The entry tap of the feature: the sound, the gate, and for the design entry the list.
    void onEntryTapped(int featureId);

    // Tutorial getters: the design entry, and the bar's back button while it is shown.
    ZQBase* getDesignBtn() const;
    ZQBase* getCloseBtn() const;
    // The bar's bottom menu entry i (1 home ... 5 studio), for the tutorial.
    ZQBase* getBottomBtn(int index) const;

    // The entry layer of the feature id; null for other ids or a layout without it.
    ZQLayer* getEntry(int featureId) const;
    const StudioEnterData* getEnterData() const { return _entry.get(); }

private:
    void bindNodes();
    void initView();

    ZQScrollLayer* _content = nullptr;
    ZQLayer* _design = nullptr;
    ZQLayer* _evolution = nullptr;
    ZQLayer* _synthesis = nullptr;
    ZQLayer* _dyeing = nullptr;
    std::unique_ptr<StudioEnterData> _entry;
    TopAndBottomLayer* _bar = nullptr;
};
