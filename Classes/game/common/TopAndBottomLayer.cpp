/*
 * Builds the bar from its layout once, in init, and keeps plain pointers to the nodes found there,
 * any of which may be null. Later steps work from those pointers: placement on the screen edges,
 * the space left for a scene's list, and the counter, level and name texts, which are read afresh
 * from GameData. Entering a scene refreshes the texts, registers the event listeners and makes the
 * bars transparent; the end of the scene transition starts the slide-in, and leaving removes the
 * listeners. The tap handling that init wires up through bindEvents lives in
 * TopAndBottomLayerMenu.cpp.
 */
#include "game/common/TopAndBottomLayer.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/sprite/ZQSpriteShaderEffects.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/DialogLayout.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kListenerPriority = -1;

// A missing bar counts as height 0, so the geometry below still works without it.
float heightOf(const engine::Node* node) { return node ? node->getContentSize().height : 0.0f; }

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

}  // namespace

// The node members are plain pointers to nodes held by the node tree, so there is nothing to free
// here. The listeners are taken off in onExit.
TopAndBottomLayer::~TopAndBottomLayer() = default;

// The order matters: bindNodes looks names up in _layout, and adaptation and bindEvents use the
// pointers that bindNodes stores. Only a missing layout makes init fail; a missing node does not.
bool TopAndBottomLayer::init() {
    if (!ZQLayer::init()) return false;
    initJson();
    if (!_layout) return false;
    bindNodes();
    adaptation();
    bindEvents();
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

// Runs once, from init, which is why each missing node is logged once. Every pointer stored here
// may stay null, so its users must check it.
void TopAndBottomLayer::bindNodes() {
    const auto layer = [this](const char* name) {
        ZQLayer* found = _layout->getSubLayer(name);
        if (!found) game_log::error("TopAndBottomLayer::bindNodes", std::string(kLayout) + " has no layer " + name);
        return found;
    };
    const auto imageView = [this](const char* name) {
        ZQSpriteImageView* found = _layout->getSubImageView(name);
        if (!found)
            game_log::error("TopAndBottomLayer::bindNodes", std::string(kLayout) + " has no image view " + name);
        return found;
    };
    _topBar = layer("bg_up_layer");
    _bottomBar = layer("bg_down_layer");
    for (Counter& counter : _counters) {
        counter.layer = layer(counter.layerName);
        counter.label = _layout->getSubLabel(counter.labelName);
        if (!counter.label) {
            game_log::error("TopAndBottomLayer::bindNodes",
                            std::string(kLayout) + " has no label " + counter.labelName);
        }
    }
    _theme = _layout->getSubSprite("theme");
    if (!_theme) game_log::error("TopAndBottomLayer::bindNodes", std::string(kLayout) + " has no sprite theme");
    _settingButton = imageView("button_set");
    _backButton = imageView("button_back");
    // The level and name labels hang under the setting button, so hiding that button hides them as
    // well.
    _levelLabel = dialog_layout::childLabel(_settingButton, "level", kLayout);
    _nameLabel = dialog_layout::childLabel(_settingButton, "name", kLayout);
    static const char* const kIcons[kMenuCount] = {"icon_home", "icon_com", "icon_story", "icon_bou", "icon_studio"};
    for (int i = 0; i < kMenuCount; ++i) _menuIcons[i] = imageView(kIcons[i]);
    // The highlight starts on the home icon because _bottomIndex starts as BottomMenuHome;
    // setBottomIndex later moves this same particle to other icons.
    if (ZQSpriteImageView* home = _menuIcons[BottomMenuHome]) {
        _highlight =
            ZQUtils::playParticle("particles/skin.plist", home, kParticleZ, true, true, engine::Vec2::ZERO, 1.0f, 0.0f);
    }
    // Starting state: setting button, energy, gold and gem visible as the layout has them. The
    // back button, title, ticket and money-A counters wait for their show methods.
    if (_backButton) _backButton->setVisible(false);
    if (_counters[kTicket].layer) _counters[kTicket].layer->setVisible(false);
    if (_theme) _theme->setVisible(false);
    if (_counters[kMoneyA].layer) _counters[kMoneyA].layer->setVisible(false);
}

// The top bar hangs from the top edge of the visible area, the bottom bar stands on its bottom
// edge, both centred.
void TopAndBottomLayer::adaptation() {
    const engine::Vec2 origin = Utils4Me::getLeftAndBottom();
    const engine::Size visible = Utils4Me::getVisibleSize();
    for (ZQLayer* bar : {_topBar, _bottomBar}) {
        if (!bar) continue;
        // The anchor must count for the position, because both placements below treat a bar's
        // position as the middle of its bottom edge.
        bar->setIgnoreAnchorPointForPosition(false);
        bar->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    }
    // The target is a world point, so it is converted into the parent's space first. The bar's own
    // height is then taken off because its anchor is at the bottom: with a visible height of 1136,
    // origin 0, an unscaled parent at the world origin and a bar 90 high, the bar's bottom edge
    // lands at 1046.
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

// The bars take and swallow taps on their backgrounds, so that those taps do not reach the
// scene below.
void TopAndBottomLayer::ignoreEvents() {
    for (ZQLayer* bar : {_topBar, _bottomBar}) {
        if (!bar) continue;
        bar->noClickMoveEffect();
        const engine::Size size = bar->getContentSize();
        bar->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
        bar->setOnClick([](engine::Node*, ZQTouchEvent*) {});
    }
}

// With a visible height of 1136, a top bar of 90 and a bottom bar of 110 this gives 936, or 1046
// after hideDownLayer.
float TopAndBottomLayer::getRemainingHeight() const {
    return Utils4Me::getVisibleSize().height - (_bottomBarShown ? heightOf(_bottomBar) : 0.0f) - heightOf(_topBar);
}

float TopAndBottomLayer::getOriginY() const {
    return Utils4Me::getLeftAndBottom().y + (_bottomBarShown ? heightOf(_bottomBar) : 0.0f);
}

// Sets the list's height and bottom edge from getRemainingHeight and getOriginY, so the bars must
// be placed and hideDownLayer called, if wanted, beforehand. With 936 left above an origin of 110
// and a margin of 10, the list is 916 high and runs from 120 to 1036.
void TopAndBottomLayer::autoAdaptation(ZQScrollLayer* scroll, bool pinFirst, ZQSpriteImageView* background,
                                       float margin) {
    if (!scroll) return;
    const float height = getRemainingHeight();
    const float originY = getOriginY();
    engine::Rect rect = scroll->getScrollRect();
    rect.size.height = height - 2 * margin;
    scroll->setScrollRect(rect);
    // Only the world y is replaced; converting back through the parent keeps the result right when
    // the parent itself is moved or scaled.
    if (engine::Node* parent = scroll->getParent()) {
        engine::Vec2 world = scroll->convertToWorldSpace(engine::Vec2::ZERO);
        world.y = originY + margin;
        scroll->setPosition(parent->convertToNodeSpace(world));
    }
    scroll->setContentSize(rect.size);
    scroll->resetScrollRectWithBoundingBox();
    // Sharing the list's anchor lets the background follow the list's position: 10 lower and 20
    // taller gives the overlap of 10 at both ends. Its x and width stay as they were.
    if (background) {
        background->setAnchorPoint(scroll->getAnchorPoint());
        background->setPosition(engine::Vec2(background->getPositionX(), scroll->getPositionY() - 10));
        background->setContentSize(engine::Size(background->getContentSize().width, rect.size.height + 20));
    }
    if (!pinFirst || scroll->getItemCount() == 0) return;
    ZQScrollItem* first = scroll->getItem(0);
    engine::Node* content = first ? first->getContentNode() : nullptr;
    if (!content) return;
    const float listHeight = rect.size.height;
    // The content node is placed by its centre, so half its height below the list's top puts its
    // upper edge at the top. In a list 916 high, content 400 high goes to y 716.
    content->setPosition(engine::Vec2(content->getPositionX(), listHeight - 0.5f * content->getContentSize().height));
    // An item shorter than the list is moved down by half the spare room. With an item height of
    // 400 the spare room is 516, so y goes from 716 to 458, the middle of the list.
    if (listHeight > first->getHeight()) {
        scroll->pauseScroll();
        content->setPositionY(content->getPositionY() - 0.5f * (listHeight - first->getHeight()));
    }
}

// The geometry methods read _bottomBarShown and not the node's visibility, so hide the bar through
// this method; hiding the node directly would still reserve its height.
void TopAndBottomLayer::hideDownLayer() {
    if (_bottomBar) _bottomBar->setVisible(false);
    _bottomBarShown = false;
}

// Only the layers are hidden; the labels inside them go on being refreshed by goods events.
void TopAndBottomLayer::showTicketLayer() {
    for (CounterIndex index : {kEnergy, kGold, kGem}) {
        if (_counters[index].layer) _counters[index].layer->setVisible(false);
    }
    if (_counters[kTicket].layer) _counters[kTicket].layer->setVisible(true);
}

void TopAndBottomLayer::showMoneyALayer() {
    for (CounterIndex index : {kEnergy, kGold, kGem}) {
        if (_counters[index].layer) _counters[index].layer->setVisible(false);
    }
    if (_counters[kMoneyA].layer) _counters[kMoneyA].layer->setVisible(true);
}

// Writes the current total from GameData instead of adding a difference, so repeated or missed
// events cannot make the number drift.
void TopAndBottomLayer::refreshCounter(CounterIndex index) {
    Counter& counter = _counters[index];
    if (counter.label) counter.label->setString(std::to_string(gameData().getGoodsNumById(counter.goodsId)));
}

void TopAndBottomLayer::refreshEnergy() { refreshCounter(kEnergy); }
void TopAndBottomLayer::refreshGold() { refreshCounter(kGold); }
void TopAndBottomLayer::refreshDiamond() { refreshCounter(kGem); }
void TopAndBottomLayer::refreshTicket() { refreshCounter(kTicket); }
void TopAndBottomLayer::refreshMoneyA() { refreshCounter(kMoneyA); }

// Serves both the increase and the reduce event. The user data must point to a std::string with
// the goods id; a null event, null data or an id without a counter changes nothing.
void TopAndBottomLayer::goodsChangedCall(engine::EventCustom* event) {
    const auto* id = event ? static_cast<const std::string*>(event->getUserData()) : nullptr;
    if (!id) return;
    if (*id == "1002") {
        refreshDiamond();
    } else if (*id == "1001") {
        refreshGold();
    } else if (*id == "1004") {
        refreshEnergy();
    } else if (*id == "1006") {
        refreshTicket();
    } else if (*id == "1005") {
        refreshMoneyA();
    }
}

void TopAndBottomLayer::levelChangedCall(engine::EventCustom*) {
    if (_levelLabel) _levelLabel->setString("Lv." + std::to_string(gameData().getLevel()));
}

void TopAndBottomLayer::nameChangedCall(engine::EventCustom*) {
    if (_nameLabel) _nameLabel->setString(gameData().getName());
}

// Null means either an unknown id or a counter whose layer the layout lacks, so callers must check
// the result.
ZQLayer* TopAndBottomLayer::getCounterLayer(const std::string& goodsId) const {
    for (const Counter& counter : _counters) {
        if (goodsId == counter.goodsId) return counter.layer;
    }
    return nullptr;
}

engine::Label* TopAndBottomLayer::getCounterLabel(const std::string& goodsId) const {
    for (const Counter& counter : _counters) {
        if (goodsId == counter.goodsId) return counter.label;
    }
    return nullptr;
}

// The particle is a sibling of the number label, so it is looked up under the label's parent.
engine::Node* TopAndBottomLayer::counterParticle(const Counter& counter) const {
    engine::Node* parent = counter.label ? counter.label->getParent() : nullptr;
    return dialog_layout::child(parent, counter.particleName, kLayout);
}

void TopAndBottomLayer::setParticlesVisible(bool visible) {
    for (const Counter& counter : _counters) {
        if (engine::Node* particle = counterParticle(counter)) particle->setVisible(visible);
    }
}

void TopAndBottomLayer::playCurrencyParticles() { setParticlesVisible(true); }

// Goods, level and name events are not heard while the bar is out of a running scene, so every
// text is refreshed on entry. The two handlers get nullptr because they ignore the event and read
// GameData.
void TopAndBottomLayer::onEnter() {
    ZQLayer::onEnter();
    refreshEnergy();
    refreshDiamond();
    refreshGold();
    refreshTicket();
    refreshMoneyA();
    initAllListeners();
    levelChangedCall(nullptr);
    nameChangedCall(nullptr);
    // The bars stay transparent until onEnterTransitionDidFinish starts the fade, and the
    // particles stay hidden until the top bar has arrived.
    for (ZQLayer* bar : {_topBar, _bottomBar}) {
        if (bar) bar->setOpacity(0);
    }
    setParticlesVisible(false);
}

void TopAndBottomLayer::onEnterTransitionDidFinish() {
    ZQLayer::onEnterTransitionDidFinish();
    startAni();
}

void TopAndBottomLayer::onExit() {
    ZQLayer::onExit();
    releaseAllListeners();
}

// Each bar first jumps 40 outwards and then moves 40 back while fading in, so it ends where
// adaptation put it. A top bar at y 1046 jumps to 1086 and returns to 1046. The two distances must
// stay equal, or the bar would shift on every entry.
void TopAndBottomLayer::startAni() {
    const auto slideIn = [](float dy) {
        return engine::Spawn::create(
            engine::FadeIn::create(kEntranceSeconds),
            engine::EaseSineOut::create(engine::MoveBy::create(kEntranceSeconds, engine::Vec2(0, dy))));
    };
    if (_topBar) {
        ZQLayer* bar = _topBar;
        // Capturing the bare bar pointer is enough, since the action runs on that bar. The last
        // step shows the currency particles, so they appear only once the slide is over.
        _topBar->runAction(engine::Sequence::create(
            engine::CallFunc::create([bar] { bar->setPositionY(bar->getPositionY() + kEntranceDistance); }),
            slideIn(-kEntranceDistance), engine::CallFunc::create([this] { playCurrencyParticles(); })));
    }
    if (_bottomBar) {
        ZQLayer* bar = _bottomBar;
        _bottomBar->runAction(engine::Sequence::create(
            engine::CallFunc::create([bar] { bar->setPositionY(bar->getPositionY() - kEntranceDistance); }),
            slideIn(kEntranceDistance)));
    }
}

void TopAndBottomLayer::initAllListeners() {
    // Clears earlier registrations first, so that entering again cannot leave two listeners
    // answering one event.
    releaseAllListeners();
    const auto goods = [this](engine::EventCustom* event) { goodsChangedCall(event); };
    // The table is read by index up to the size of _listeners, so a new event needs both a row
    // here and a larger array in the header.
    const std::pair<const char*, std::function<void(engine::EventCustom*)>> kinds[] = {
        {"GoodsNumIncrease", goods},
        {"GoodsNumReduce", goods},
        {"LevelChanged", [this](engine::EventCustom* event) { levelChangedCall(event); }},
        {"NameChanged", [this](engine::EventCustom* event) { nameChangedCall(event); }},
        {"settingLayerHide", [this](engine::EventCustom*) {
             // The blurred picture is only hidden here; settingBtnClicked removes it when the
             // settings are opened again.
             if (_blur) _blur->setVisible(false);
         }}};
    for (size_t i = 0; i < _listeners.size(); ++i) {
        _listeners[i] = engine::EventListenerCustom::create(kinds[i].first, kinds[i].second);
        dispatcher()->addEventListenerWithFixedPriority(_listeners[i], kListenerPriority);
    }
}

// The listeners are registered by priority and not tied to a node, and their callbacks capture
// this, so they must be removed before the bar goes away. Each pointer is set to null, which makes
// a second call do nothing.
void TopAndBottomLayer::releaseAllListeners() {
    for (engine::EventListenerCustom*& listener : _listeners) {
        if (listener) dispatcher()->removeEventListener(listener);
        listener = nullptr;
    }
}
