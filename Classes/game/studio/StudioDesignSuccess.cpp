/*
 * Shows the result of a finished make: init fills the dialog once from the drawing's recipe row
 * and the goods it makes, and the dialog then waits for a tap. The tap handler is attached from
 * the shown callback, so it does not exist while the dialog is still opening. Closing passes
 * through a single flag, which also keeps the tutorial step from being completed twice.
 */
#include "game/studio/StudioDesignSuccess.h"

#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopViewKit.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"

namespace {

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

}  // namespace

StudioDesignSuccess* StudioDesignSuccess::create(const std::string& drawingId) {
    return engine::createWith<StudioDesignSuccess>(drawingId);
}

StudioDesignSuccess* StudioDesignSuccess::showView(const std::string& drawingId) {
    return dialog_layout::showOnScene<StudioDesignSuccess>(LOCAL_ZORDER_POPUP, drawingId);
}

bool StudioDesignSuccess::init(const std::string& drawingId) {
    _key = drawingId;
    if (!_layout) _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void StudioDesignSuccess::initView() {
    morvaxen::Singleton<VoiceController>::getInstance()->playSound("Common:20");
    shop_view::swallowTaps(_layout);
    setOnDialogShown([this](KXModalDialog* shown) {
        ZQBase* content = shown->getContent();
        if (!content) return;
        content->setOnClick([this](engine::Node*, ZQTouchEvent*) { onCloseTapped(); });
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        // The touch rectangle is widened to the window's size; otherwise only taps within the
        // content's own bounds would close the dialog.
        content->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    });
    const ItemMake* recipe = ConfigDataTemplateXml<ItemMake>::find(_key);
    const ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    // Either lookup may fail: without a recipe made is null too, so the one test below guards
    // every later use of both pointers.
    const Item* made = recipe ? items.getItemConfById(recipe->itemId) : nullptr;
    if (!made) {
        game_log::warn("StudioDesignSuccess::initView", "no drawing " + _key + " or no row of its goods: as laid out");
        return;
    }
    shop_view::fillProperty(_layout, recipe->itemId, true);
    shop_view::loadPicture(_layout->getSubNode("icon"), made->icon, false);
    shop_view::setText(_layout, "num1",
                       std::to_string(morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById(recipe->itemId)));
    if (ZQSprite* light = _layout->getSubSprite("light")) {
        light->setBlendFunc(engine::BlendFunc::ADDITIVE_PREMULTIPLIED);
        // RotateBy is relative, so each repeat carries the light on from where it stopped, without
        // a jump back.
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
    }
    QuillmereHelper::trackSingleEvent({"design", std::to_string(made->type), recipe->itemId});
}

void StudioDesignSuccess::onCloseTapped() {
    // The first tap sets the flag before close starts; a second tap during the closing animation
    // returns here, so neither close nor completeStep runs again.
    if (_closed) return;
    _closed = true;
    close(2);
    // completeStep takes no step id, so this test is what ties the completion to kGuideStep.
    if (guide().getCurStepId() == kGuideStep) guide().completeStep();
}

void StudioDesignSuccess::onEnter() {
    KXModalDialogEx::onEnter();
    guide().insertView(kGuideName, this);
}

void StudioDesignSuccess::onExit() {
    KXModalDialogEx::onExit();
    guide().removeView(kGuideName);
}

ZQBase* StudioDesignSuccess::getCloseBtn() const { return _layout ? _layout->getSubBase("button_close") : nullptr; }
