/*
 * Shows a set of rewards in a modal pop-up that fades in and is closed by a tap. The rewards are
 * copied from the JSON into a sorted map before the layout is loaded, because initView chooses
 * between one icon and a row of copies by their number. Taps are swallowed from the start by empty
 * handlers, and the one on the panel's background is replaced by a closing handler only when the
 * fade-in sequence has ended.
 */
#include "game/sign/SignAwardView.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/sign/SignBoardKit.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

SignAwardView* SignAwardView::create(const engine::JsonNode& rewards) {
    auto* view = new SignAwardView();
    // The new view is owned here until initialisation succeeds; then autorelease hands it over, so
    // a caller must add it to a parent or retain it to keep it.
    if (view->initWithRewards(rewards)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

SignAwardView* SignAwardView::showView(const engine::JsonNode& rewards) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    SignAwardView* view = create(rewards);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

bool SignAwardView::initWithRewards(const engine::JsonNode& rewards) {
    if (!ZQLayer::init()) return false;
    if (rewards.isObject()) {
        for (const engine::JsonNode member : rewards) {
            if (member.isNumber()) _rewards.emplace(member.name(), member.asInt());
        }
    }
    initSceneJson(kLayout);
    // initSceneJson returns nothing, so a null _layout is the sign of failure, and initView relies
    // on it being set.
    if (!_layout) return false;
    initView();
    return true;
}

void SignAwardView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = ZQLayerJsonEx::create(file);
    if (!_layout) {
        game_log::error("SignAwardView::initSceneJson", std::string("the layout does not load: ") + file);
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Utils4Me::placeCentred(_layout, engine::Vec2(win.width / 2, win.height / 2));
    addChild(_layout);
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setOnClick([](engine::Node*, ZQTouchEvent*) {});  // takes every tap so nothing below reacts
}

void SignAwardView::initView() {
    auto* bg = dynamic_cast<ZQBase*>(_layout->getSubNode("bg"));
    if (bg) {
        bg->noClickMoveEffect();
        bg->setTouchSwallowsTouches(true);
        bg->setOnClick([](engine::Node*, ZQTouchEvent*) {});  // armed once the panel is in
    }
    ZQSprite* icon = _layout->getSubSprite("gold_icon");
    engine::Node* panel = _layout->getSubNode("up_bg");
    auto* amount = icon ? dynamic_cast<engine::Label*>(icon->getChildByName("reward_num")) : nullptr;
    const size_t n = _rewards.size();
    // With no rewards neither branch runs, and the icon stays as the layout has it.
    if (icon && n == 1) {
        const auto& [goodsId, count] = *_rewards.begin();
        sign_board::loadGoodsIcon(icon, goodsId);
        if (amount) amount->setString(std::to_string(count));
    } else if (icon && n >= 2) {
        const engine::Vec2 origin = icon->getPosition();
        float k = 0;
        for (const auto& [goodsId, count] : _rewards) {
            ZQBase* copy = icon->clone(false, true);
            engine::Node* node = copy ? copy->nodeInstance() : nullptr;
            if (!node || !icon->getParent()) continue;
            sign_board::loadGoodsIcon(node->getChildByName("gold_icon"), goodsId);
            // Centres the row on the template. With three rewards and origin.x = 300 it starts at
            // 300 - 75 * 2 = 150 and gives 150, 300 and 450; with two it gives 225 and 375.
            node->setPosition(engine::Vec2(origin.x - kIconSpacing / 2 * static_cast<float>(n - 1) + kIconSpacing * k, origin.y));
            icon->getParent()->addChild(node, icon->getLocalZOrder());
            if (amount) Utils4Me::cloneLabel(amount, std::to_string(count), node);
            _copies.push_back(node);
            // Counts placed copies only, so a clone that fails leaves no hole between its
            // neighbours.
            ++k;
        }
    }
    if (engine::Node* flashLayer = _layout->getSubNode("flash_layer")) {
        if (auto* flash = dynamic_cast<engine::Sprite*>(flashLayer->getChildByName("flash_bg"))) {
            flash->setBlendFunc(engine::BlendFunc::ADDITIVE_PREMULTIPLIED);
            flash->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
        }
        // FadeIn raises the opacity from where it stands, so it has to start at 0 for the light to
        // appear gradually.
        flashLayer->setOpacity(0);
        flashLayer->runAction(engine::FadeIn::create(0.3f));
    }
    // Opens the pop-up for closing. It runs as the last step of the panel's sequence, or at once
    // when there is no panel to wait for.
    auto arm = [this, bg] {
        _closable = true;
        if (bg) bg->setOnClick([this](engine::Node*, ZQTouchEvent*) {
            // Removing the view takes "bg" down with it, so this is put off briefly rather than
            // done inside that node's own tap handler.
            runActionDelay(0.01f, [this] { removeFromParent(); });
        });
    };
    if (panel) {
        panel->setOpacity(0);
        panel->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeIn::create(0.3f),
                                                  engine::CallFunc::create(arm)));
    } else {
        arm();
    }
}
