/*
 * Builds the studio hub, a scene with four feature entries, and leads the player onward: to the
 * drawing list on a tap, or straight to a list or recipe when the scene was entered with a
 * request. The scene holds that request from createSceneNode on and uses it up in the first
 * onEnter. init loads the layout, looks up its nodes and then wires them, in that order, because
 * each step works on what the one before it stored.
 */
#include "game/studio/StudioScene.h"

#include "config/GoodsTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopViewKit.h"
#include "game/studio/StudioDesignReadyView.h"
#include "game/studio/StudioDesignView.h"

namespace {

// Constructed at static initialisation, which ties the scene's number to its factory and preload
// functions without a call from elsewhere.
const PLoader s_loader(GameNumber::Studio, &StudioScene::createSceneNode, &StudioScene::asyncLoadSceneResource);

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

}  // namespace

engine::Node* StudioScene::createSceneNode(void* userData) {
    auto* scene = new StudioScene();
    // userData must be null or really point to a StudioEnterData, as the cast checks nothing; the
    // scene takes it over before init runs.
    scene->_entry.reset(static_cast<StudioEnterData*>(userData));
    scene->autorelease();
    if (!scene->init()) game_log::error("StudioScene::createSceneNode", "the studio hub cannot be made");
    return scene;
}

void StudioScene::asyncLoadSceneResource() { ZQLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr); }

StudioScene::StudioScene() = default;
StudioScene::~StudioScene() = default;

bool StudioScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    bindNodes();
    initView();
    return true;
}

// A node missing from the layout stays null, and initView tests each pointer before using it.
void StudioScene::bindNodes() {
    ZQLayerJsonEx* layout = getSceneLayout();
    if (!layout) return;
    _content = layout->getSubScrollLayer("content_layer");
    _design = layout->getSubLayer("design_layer");
    _evolution = layout->getSubLayer("evolution_layer");
    _synthesis = layout->getSubLayer("synthesis_layer");
    _dyeing = layout->getSubLayer("dyeing_layer");
}

ZQLayer* StudioScene::getEntry(int featureId) const {
    switch (featureId) {
        case FunctionOpen::kStudio: return _design;
        case FunctionOpen::kEvolution: return _evolution;
        case FunctionOpen::kSynthesis: return _synthesis;
        case FunctionOpen::kDyeing: return _dyeing;
        default: return nullptr;
    }
}

void StudioScene::initView() {
    _bar = showTopAndBottomLayer(false);
    if (_bar) {
        if (_content) _bar->autoAdaptation(_content, true, nullptr, 0);
        _bar->showBackBtn(nullptr);
        _bar->setBottomIndex(BottomMenuStudio);
        _bar->showTheme(TopAndBottomLayer::Theme(4));
    }
    const int features[] = {FunctionOpen::kStudio, FunctionOpen::kEvolution, FunctionOpen::kSynthesis,
                            FunctionOpen::kDyeing};
    for (int feature : features) {
        ZQLayer* entry = getEntry(feature);
        if (!entry) continue;
        // The cover is set once here, while the tap handler below is wired for closed features
        // too, since onEntryTapped asks tryOpen at each tap.
        if (engine::Node* cover = entry->getChildByName("bg_unlock")) cover->setVisible(!FunctionOpen::checkOpen(feature));
    }
    for (int feature : features) {
        ZQLayer* entry = getEntry(feature);
        if (!entry) continue;
        entry->setTouchSwallowsTouches(false);
        const engine::Size size = entry->getContentSize();
        entry->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
        entry->setOnClick([this, feature](engine::Node*, ZQTouchEvent*) { onEntryTapped(feature); });
    }
}

void StudioScene::onEntryTapped(int featureId) {
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    // The sound comes before this test, so a closed entry clicks too.
    if (!FunctionOpen::tryOpen(featureId)) return;
    if (featureId == FunctionOpen::kStudio) StudioDesignView::showView("");
}

void StudioScene::onEnter() {
    PBase::onEnter();
    // An empty item id opens the list whose back button leaves the scene, an item id opens its
    // recipe view, and an item that no drawing makes leaves just the hub.
    if (_entry && _entry->kind == StudioEnterData::kOpen) {
        if (_entry->itemId.empty()) {
            StudioDesignView::showView(StudioDesignView::kLeaveSceneKey);
        } else {
            // The first drawing in key order (byte-wise) that makes the item.
            if (const ItemMake* recipe = ItemMake::recipeFor(_entry->itemId)) StudioDesignReadyView::showView(recipe->Key);
        }
    }
    // Dropped whether it was used or not, so entering the same scene again does not open the view
    // a second time.
    _entry.reset();
    scheduleOnce(
        [this](float) {
            // Registered before find runs, so this scene is already among the guide's views by
            // then.
            guide().insertView(kGuideName, this);
            guide().find();
        },
        0, "GUIDE");
}

void StudioScene::onExit() {
    PBase::onExit();
    guide().removeView(kGuideName);
}

ZQBase* StudioScene::getDesignBtn() const { return _design; }

ZQBase* StudioScene::getCloseBtn() const { return shop_view::shownBackBtn(_bar); }

ZQBase* StudioScene::getBottomBtn(int index) const { return _bar ? _bar->getMenuBtn(index) : nullptr; }
