#include "game/nail/AllHandBottomMenu.h"

#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "game/common/FilterLayer.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

namespace {
constexpr const char* kWho = "AllHandBottomMenu";
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
}  // namespace

AllHandBottomMenu::AllHandBottomMenu(NailMainScene* scene, ZQLayer* layer)
    : _scene(scene), _layer(layer), _model(scene ? scene->getModel() : nullptr) {
    initPos();
    bindNodes();
}

AllHandBottomMenu::~AllHandBottomMenu() { onExit(); }

void AllHandBottomMenu::initPos() {
    if (!_layer) return;
    _layer->setIgnoreAnchorPointForPosition(false);
    _layer->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    if (engine::Node* parent = _layer->getParent()) {
        _layer->setPosition(parent->convertToNodeSpace(Utils4Me::getdownAndMiddle()));
    }
}

void AllHandBottomMenu::bindNodes() {
    engine::Node* menu1 = nail_nodes::find(_layer, "menu01", kWho);
    const char* tabs[] = {"button_nailpolish", "button_nailfrom", "button_skin", "button_nailall"};
    for (int i = 0; i < 4; ++i) {
        if (ZQBase* tab = nail_nodes::findBase(menu1, tabs[i], kWho)) {
            tab->nodeInstance()->setTag(i);
            _tabs[i] = tab;
        }
    }
    engine::Node* groups = nail_nodes::find(_layer, "button_layer", kWho);
    for (const auto& [key, name] : {std::pair<int, const char*>{5, "button_nailpolish"}, {7, "button_texture"}}) {
        if (ZQBase* group = nail_nodes::findBase(groups, name, kWho)) {
            group->nodeInstance()->setTag(key);
            _groups[key] = group;
        }
    }
    _shapeLayer = nail_nodes::find(nail_nodes::find(_layer, "menu02", kWho), "nail_layer", kWho);
}

void AllHandBottomMenu::onEnter() {
    if (_filterListener) return;
    _filterListener = engine::EventListenerCustom::create(
        "EVENT_FILTERSUBMIT", [this](engine::EventCustom* event) { onFilterSubmit(event); });
    dispatcher()->addEventListenerWithFixedPriority(_filterListener, -1);
}

void AllHandBottomMenu::onExit() {
    if (_filterListener) dispatcher()->removeEventListener(_filterListener);
    _filterListener = nullptr;
}

void AllHandBottomMenu::onFilterSubmit(engine::EventCustom* event) {
    // The filter dialog dispatches its FilterChoice untyped, living for the dispatch.
    const auto* choice = static_cast<const FilterChoice*>(event ? event->getUserData() : nullptr);
    if (!choice || !_model) {
        game_log::warn("AllHandBottomMenu::onFilterSubmit", "no filter lists: nothing changes");
        return;
    }
    _model->refreshFilterData(*choice);
    _model->setOpenOrCloseFilter(!choice->first.empty() || !choice->second.empty());
}

void AllHandBottomMenu::show() {
    if (_layer) _layer->setVisible(true);
}

void AllHandBottomMenu::hide() {
    if (_layer) _layer->setVisible(false);
}

ZQBase* AllHandBottomMenu::getMenu1Item(int i) const {
    const auto found = _tabs.find(i);
    return found == _tabs.end() ? nullptr : found->second;
}

ZQBase* AllHandBottomMenu::getSpecialNailpolishBtn() const {
    const auto found = _groups.find(7);
    return found == _groups.end() ? nullptr : found->second;
}

ZQBase* AllHandBottomMenu::getNailShap(int i) const {
    engine::Node* cell = _shapeLayer ? Utils4Me::getChildByName(_shapeLayer, std::to_string(i)) : nullptr;
    return cell ? ZQBase::convertToZQBase(cell) : nullptr;
}

ZQBase* AllHandBottomMenu::get2ScrollerItem(const std::string&) const { return nullptr; }

void AllHandBottomMenu::onScrollerMenu2ItemClicked(engine::Node*) {}
