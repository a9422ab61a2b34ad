#include "game/nail/NailPlotResultView.h"

#include "PBase.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "utils/Utils4Me.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {
constexpr const char* kExperienceId = "1003";
constexpr const char* kShownSound = "Common:20";
}  // namespace

NailPlotResultView::~NailPlotResultView() = default;

NailPlotResultView* NailPlotResultView::create(const engine::JsonNode& data) {
    auto* view = new NailPlotResultView();
    if (!view->init(data)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

NailPlotResultView* NailPlotResultView::showView(const engine::JsonNode& data) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn("NailPlotResultView::showView", "no current scene: the result is not shown");
        return nullptr;
    }
    NailPlotResultView* view = create(data);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

// "rewards": the last "1003" is the experience; other ids keep their first count.
bool NailPlotResultView::init(const engine::JsonNode& data) {
    if (!ZQLayer::init()) return false;
    for (const engine::JsonNode reward : data.item("rewards")) {
        const std::string id = reward.name();
        if (id == kExperienceId) {
            _experience = reward.asInt();
        } else {
            _rewards.emplace(id, reward.asInt());
        }
    }
    initSceneJson(kLayout);
    if (!_layout) return true;
    bindNode();
    initEvent();
    initView();
    return true;
}

void NailPlotResultView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (_layout) addChild(_layout);
}

void NailPlotResultView::bindNode() {
    _awardLayer = _layout->getSubLayer("award_layer");
    _continueBtn = _layout->getSubSprite("button_continue");
    _expLayer = _layout->getSubLayer("exp_layer");
}

void NailPlotResultView::initEvent() {
    if (_continueBtn) {
        _continueBtn->setOnClick([this](engine::Node*, ZQTouchEvent*) { onContinueClicked(); });
    } else {
        game_log::error("NailPlotResultView::initEvent", std::string(kLayout) + " has no button_continue");
    }
    // Nothing below the view takes a touch while it is up.
    if (ZQSpriteImageView* background = _layout->getSubImageView("bg_01")) {
        background->setClickAble(true);
        background->setTouchSwallowsTouches(true);
        background->noClickMoveEffect();
    }
}

void NailPlotResultView::initView() {
    showAward();
    if (_expLayer) {
        if (engine::Label* level = _layout->getSubLabel("level")) {
            level->setString("Lv." + std::to_string(morvaxen::Singleton<GameData>::getInstance()->getLevel()));
        }
        if (engine::Label* points = _layout->getSubLabel("num")) {
            points->setString(std::to_string(morvaxen::Singleton<GameData>::getInstance()->getExp()));
        }
    }
    morvaxen::Singleton<VoiceController>::getInstance()->playSound(kShownSound);
}

void NailPlotResultView::showAward() {
    auto* icon = dynamic_cast<ZQSpriteImageView*>(_layout->getSubImageView("reward_icon"));
    engine::Node* parent = icon ? icon->getParent() : nullptr;
    if (!icon || !parent) return;
    auto* countTemplate = dynamic_cast<engine::Label*>(icon->getChildByName("gold_num_text"));
    const engine::Vec2 place = icon->getPosition();
    int placed = 0;
    for (const auto& [id, count] : _rewards) {
        const Item* row = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(id);
        if (!row) continue;
        auto* copy = dynamic_cast<ZQSpriteImageView*>(icon->clone(false, true));
        if (!copy) continue;
        if (auto* picture = dynamic_cast<ZQSprite*>(copy->getChildByName("gold_icon"))) {
            picture->loadSpriteTexture(row->icon.c_str(), false, true);
        }
        if (countTemplate) Utils4Me::cloneLabel(countTemplate, std::to_string(count), copy);
        copy->setPosition(place + engine::Vec2(kIconSpacing * static_cast<float>(placed), 0));
        parent->addChild(copy, icon->getLocalZOrder());
        ++placed;
    }
    icon->setVisible(false);
}

void NailPlotResultView::onContinueClicked() {
    runActionDelay(kRemoveDelay, [this] { removeFromParent(); });
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kCloseEvent);
}
