#include "game/common/TopAndBottomLayer.h"

#include "framework/utils/GameLog.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "utils/Utils4Me.h"

namespace {

float heightOf(const engine::Node* node) { return node ? node->getContentSize().height : 0.0f; }

}  // namespace

bool TopAndBottomLayer::init() {
    if (!ZQLayer::init()) return false;
    initJson();
    if (!_layout) return false;
    bindNodes();
    adaptation();
    return true;
}

void TopAndBottomLayer::initJson() {
    _layout = ZQLayerJsonEx::create(kLayout);
    if (!_layout) {
        game_log::error("TopAndBottomLayer::init", std::string("the bar's layout does not load: ") + kLayout);
        return;
    }
    const engine::Size size = getContentSize();
    Utils4Me::placeCentred(_layout, engine::Vec2(size.width / 2, size.height / 2));
    addChild(_layout);
}

void TopAndBottomLayer::bindNodes() {
    _topBar = _layout->getSubLayer("bg_up_layer");
    _bottomBar = _layout->getSubLayer("bg_down_layer");
    _settingButton = _layout->getSubImageView("button_set");
    _backButton = _layout->getSubImageView("button_back");
    if (_backButton) _backButton->setVisible(false);
}

// The top bar hangs from the top edge of the visible area, the bottom bar stands on its bottom
// edge, both centred.
void TopAndBottomLayer::adaptation() {
    const engine::Vec2 origin = Utils4Me::getLeftAndBottom();
    const engine::Size visible = Utils4Me::getVisibleSize();
    for (ZQLayer* bar : {_topBar, _bottomBar}) {
        if (!bar) continue;
        bar->setIgnoreAnchorPointForPosition(false);
        bar->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    }
    if (_topBar && _topBar->getParent()) {
        const engine::Vec2 top =
            _topBar->getParent()->convertToNodeSpace(origin + engine::Vec2(visible.width / 2, visible.height));
        _topBar->setPosition(engine::Vec2(top.x, top.y - heightOf(_topBar)));
    }
    if (_bottomBar && _bottomBar->getParent()) {
        _bottomBar->setPosition(
            _bottomBar->getParent()->convertToNodeSpace(origin + engine::Vec2(visible.width / 2, 0)));
    }
}

void TopAndBottomLayer::showSettingBtn() {
    if (_settingButton) _settingButton->setVisible(true);
    if (_backButton) _backButton->setVisible(false);
}

void TopAndBottomLayer::hideSettingBtn() {
    if (_settingButton) _settingButton->setVisible(false);
}

float TopAndBottomLayer::getRemainingHeight() const {
    return Utils4Me::getVisibleSize().height - (_bottomBarShown ? heightOf(_bottomBar) : 0.0f) - heightOf(_topBar);
}

float TopAndBottomLayer::getOriginY() const {
    return Utils4Me::getLeftAndBottom().y + (_bottomBarShown ? heightOf(_bottomBar) : 0.0f);
}
