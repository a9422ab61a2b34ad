// The single-finger bottom menu: layout, tabs, polish-group and pen buttons, the goods list in
// normal and limit mode, the goods-cell tap and the listeners. The colour strip, the red
// points and the tutorial getters are in SingleFingerBottomMenuStrip.cpp.
#include "game/nail/SingleFingerBottomMenu.h"

#include "game/chapter/FunctionOpen.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/ItemAddressLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailMenuMarks.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/NailSceneModel.h"

#include "config/GoodsTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

constexpr const char* kWhere = "SingleFingerBottomMenu";

// The key serves three purposes: index in m_menu1Btns, tag of the button, and the value the model
// stores as the selected tab. The feature is the id handed to FunctionOpen.
struct Tab {
    int key;
    const char* name;
    int feature;  // 0: not gated
};
constexpr Tab kTabs[] = {{morvaxen_Nail::kMenuPolish, "button_nailpolish", 0},
                         {morvaxen_Nail::kMenuPattern, "button_pattern", 10007},
                         {morvaxen_Nail::kMenuSticker, "button_chartlet", 10011},
                         {morvaxen_Nail::kMenuJewel, "button_jewelry", 10012}};

void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

// Listeners get no user data with the event.
void dispatch(const char* name) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, nullptr);
}

ZQSprite* spriteUnder(engine::Node* parent, const char* name) {
    return parent ? nail_nodes::findSprite(parent, name, kWhere) : nullptr;
}

const Item* itemRow(const std::string& id) {
    return morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(id);
}

using nail_menu::slideSeconds;

}  // namespace

// A null scene leaves m_model null, which is why so many methods below test it before use.
SingleFingerBottomMenu::SingleFingerBottomMenu(NailMainScene* scene, ZQLayer* layer)
    : m_scene(scene), m_layer(layer), m_model(scene ? scene->getModel() : nullptr) {
    init();
}

SingleFingerBottomMenu::~SingleFingerBottomMenu() {
    // The registered listeners capture this, so the dispatcher must drop them before the object
    // goes.
    releaseListeners();
    m_nailPolishBtns.clear();
    m_penBtns.clear();
    m_menu1Btns.clear();
    m_model.reset();
}

// A button the layout lacks has no entry, so its key gives null here; setMark accepts that null.
ZQSprite* SingleFingerBottomMenu::find(const std::map<int, ZQSprite*>& buttons, int key) {
    auto found = buttons.find(key);
    return found == buttons.end() ? nullptr : found->second;
}

void SingleFingerBottomMenu::init() { initPos(); }

// Finds the three strips, then fills them. The order matters: the hidden height needs m_menu2 and
// m_menu3, and the init calls that follow look for their buttons under the strips found here.
void SingleFingerBottomMenu::initPos() {
    if (m_layer == nullptr) {
        nail_nodes::reportMissing("single_down_layer", kWhere);
        return;
    }
    m_layer->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the middle of the bottom edge, that point of the layer lands on the
    // position set next.
    m_layer->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    m_layer->setPositionWorld(Utils4Me::getdownAndMiddle());
    m_menu1 = spriteUnder(m_layer, "menu01_single");
    m_menu2 = spriteUnder(m_layer, "menu02_single");
    m_menu3 = nail_nodes::findLayer(m_layer, "menu03_single", kWhere);
    // Saved before anything moves the strip, because slideMenu2 returns it to this position.
    if (m_menu2) m_menu2->saveCurrentPosition();
    // The strip hides below zero by both heights together: with 80 for m_menu3 and 120 for m_menu2
    // it goes to y = -200. A missing strip counts as 0.
    m_menu2HiddenY = -(m_menu3 ? m_menu3->getContentSize().height : 0) -
                     (m_menu2 ? m_menu2->getContentSize().height : 0);
    initMenu2Scroller();
    initMenu3Items();
    initMenu1Items();
}

// The scroller covers the whole of m_menu2 and starts without items; fillMenu2 supplies the goods
// later.
void SingleFingerBottomMenu::initMenu2Scroller() {
    if (m_menu2 == nullptr) return;
    m_menu2Scroller = ZQHScrollLayer::create();
    m_menu2->addChild(m_menu2Scroller);
    engine::Rect area(0, 0, m_menu2->getContentSize().width, m_menu2->getContentSize().height);
    m_menu2Scroller->initWithItems({}, area, &area, false, 180, ZQBase::kEffectGrey, true, false, true, 0, 0);
}

// In spite of the name, the polish-group and pen buttons set up here are found under m_menu2.
void SingleFingerBottomMenu::initMenu3Items() {
    if (m_menu2 == nullptr) return;
    for (auto [key, name] : {std::pair<int, const char*>{morvaxen_Nail::kPolishGroupPlain, "button_nailpolish"},
                             {morvaxen_Nail::kPolishGroupTexture, "button_texture"}}) {
        ZQSprite* button = spriteUnder(m_menu2, name);
        if (button == nullptr) continue;
        m_nailPolishBtns[key] = button;
        // The tag carries the group's key, which the click handler reads back from the node it is
        // given.
        button->setTag(key);
        button->setOnClick([this](engine::Node* node, ZQTouchEvent*) {
            // A tap on the group already selected is dropped before the click sound. Otherwise the
            // handler changes the model and leaves the display alone.
            if (!m_model || node->getTag() == m_model->getSingleFingerNailPolishSelectd().second) return;
            playClick();
            m_model->setSingleFingerSelectedNailPolish(node->getTag());
        });
    }
    for (auto [key, name] : {std::pair<int, const char*>{morvaxen_Nail::kDrawFill, "button_allpen"},
                             {morvaxen_Nail::kDrawBrush, "button_pen"}}) {
        ZQSprite* button = spriteUnder(m_menu2, name);
        if (button == nullptr) continue;
        m_penBtns[key] = button;
        button->setTag(key);
        // The pen buttons stay hidden: the brush is not offered in this menu.
        button->setVisible(false);
        // The drawing state set here decides what a tap on a polish does in
        // onMenu2ScrollerItemClicked: fill the nail or set the drawing colour.
        button->setOnClick([this](engine::Node* node, ZQTouchEvent*) {
            if (!m_model || node->getTag() == m_model->getCurDrawNailPolishState()) return;
            playClick();
            m_model->setCurDrawNailPolishState(node->getTag());
        });
    }
}

void SingleFingerBottomMenu::initMenu1Items() {
    if (m_menu1 == nullptr) return;
    for (const Tab& tab : kTabs) {
        ZQSprite* button = spriteUnder(m_menu1, tab.name);
        if (button == nullptr) continue;
        m_menu1Btns[tab.key] = button;
        button->setTag(tab.key);
        button->setOnClick([this](engine::Node* node, ZQTouchEvent*) { onTabClicked(node); });
        // The gate is read while the menu is being built. A closed tab gets its mark and a second
        // click handler in place of the first, so tapping it asks FunctionOpen to open the feature
        // and does not reach onTabClicked.
        if (tab.feature != 0 && !FunctionOpen::checkOpen(tab.feature)) {
            setMark(button, "unlock", true);
            const int feature = tab.feature;
            button->setOnClick([feature](engine::Node*, ZQTouchEvent*) {
                playClick();
                FunctionOpen::tryOpen(feature);
            });
        }
    }
}

// Changes the model's selection and nothing on screen. The marks and the slide follow in
// menu1SelectedChanged when its event arrives.
void SingleFingerBottomMenu::onTabClicked(engine::Node* tab) {
    if (!m_model) return;
    const int key = tab->getTag();
    // Outside limit mode the selected tab does nothing; inside, any tab leaves limit mode.
    if (m_model->getInLimit().empty() && key == m_model->getSingleFingerMenuOneSelected().second) return;
    playClick();
    m_model->setSingleFingerSelectedMenuOne(key);
}

// A null button or a button without such a mark is passed over, so callers need not check that the
// layout has them.
void SingleFingerBottomMenu::setMark(engine::Node* button, const char* name, bool visible) {
    if (button == nullptr) return;
    if (engine::Node* mark = button->getChildByName(name)) mark->setVisible(visible);
}

// No events are heard between onExit and this call, so the pattern layer and the red points are
// refreshed to catch up with what changed meanwhile.
void SingleFingerBottomMenu::onEnter() {
    initListeners();
    refreshMenu3PatternLayer();
    refreshRedPoint();
}

void SingleFingerBottomMenu::onEnterTransitionDidFinish() {
    // The goods list is left alone when another page is the current one.
    if (!m_model || m_model->getCurPage() != morvaxen_Nail::kPageSingleFinger) return;
    const std::string limit = m_model->getInLimit();
    if (!limit.empty()) {
        // The limit comes from the model itself, so immediate must be true: without it the method
        // would see an unchanged limit and return without filling the list.
        refreshMenu2ScrollerByLimit(limit, true);
    } else {
        refreshMenu2Scroller();
    }
}

void SingleFingerBottomMenu::onExit() { releaseListeners(); }

void SingleFingerBottomMenu::show() {
    if (m_layer) m_layer->setVisible(true);
}

void SingleFingerBottomMenu::hide() {
    if (m_layer) m_layer->setVisible(false);
}

// A fixed-priority listener is not tied to the life of a node, so it has to be removed by hand. It
// is kept in m_listeners for releaseListeners to do that.
void SingleFingerBottomMenu::listen(const char* name, void (SingleFingerBottomMenu::*handler)(engine::EventCustom*)) {
    auto* listener =
        engine::EventListenerCustom::create(name, [this, handler](engine::EventCustom* event) { (this->*handler)(event); });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    m_listeners.push_back(listener);
}

void SingleFingerBottomMenu::initListeners() {
    // Entering twice without an exit would otherwise register each handler a second time and run
    // it twice per event.
    releaseListeners();
    listen("SingleFingerMenuOneSelectedChanged", &SingleFingerBottomMenu::menu1SelectedChanged);
    listen("SingleFingerNailPolishSelectedChanged", &SingleFingerBottomMenu::menu3NailPolishItemClickedCall);
    listen("PatternDefault", &SingleFingerBottomMenu::patternDefaultCall);
    listen("NailPolishDrawStateChanged", &SingleFingerBottomMenu::drawStateChangedCall);
    listen("RefreshMenu2Scroller", &SingleFingerBottomMenu::onRefreshMenu2Scroller);
    listen("ShowAndHidePatternColorMenu", &SingleFingerBottomMenu::onShowAndHidePatternColorMenu);
    listen("RefreshRedPointMenuOne", &SingleFingerBottomMenu::onRefreshRedPointMenuOne);
    listen("GoodsNumIncrease", &SingleFingerBottomMenu::onGoodsNumIncrease);
}

// Clearing the list makes a repeated call do nothing, which matters because onExit, initListeners
// and the destructor all come through here.
void SingleFingerBottomMenu::releaseListeners() {
    if (m_listeners.empty()) return;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom* listener : m_listeners) dispatcher->removeEventListener(listener);
    m_listeners.clear();
}

// This event ends limit mode, since refreshMenu2Scroller clears the limit.
void SingleFingerBottomMenu::onRefreshMenu2Scroller(engine::EventCustom*) {
    refreshMenu2Scroller();
    refreshMenu3PatternLayer();
}

void SingleFingerBottomMenu::onRefreshRedPointMenuOne(engine::EventCustom*) { refreshRedPoint(); }

// Unlike onRefreshMenu2Scroller, this keeps a running limit: the limited list is refilled in
// place, and the normal list is rebuilt when no limit is set.
void SingleFingerBottomMenu::onGoodsNumIncrease(engine::EventCustom*) {
    if (!m_model) return;
    const std::string limit = m_model->getInLimit();
    if (!limit.empty()) {
        refreshMenu2ScrollerByLimit(limit, true);
    } else {
        refreshMenu2Scroller();
    }
    refreshMenu3PatternLayer();
}

void SingleFingerBottomMenu::menu1SelectedChanged(engine::EventCustom*) {
    // A negative finger number leaves the marks and the strip as they are.
    if (!m_model || m_model->getFingerNum() < 0) return;
    // The pair holds the previous tab and the current one; -1 as the first means there was no
    // previous tab to unmark.
    const auto& selected = m_model->getSingleFingerMenuOneSelected();
    if (selected.first != -1) setMark(getMenu1Btn(selected.first), "yes", false);
    setMark(getMenu1Btn(selected.second), "yes", true);
    // A slide still under way is stopped first, or two sequences would move the strip at once. If
    // its callback had not run yet it is lost, but the new slide refills the list anyway.
    if (m_menu2) m_menu2->stopAllActions();
    if (selected.second == morvaxen_Nail::kMenuPattern) refreshMenu3PatternLayer();
    slideMenu2([this] { menu2changedCall(); });
}

// Lowers the strip, runs the callback while it is down and brings it back up, so the change of
// content happens out of sight. Stop the strip's running actions before calling this.
void SingleFingerBottomMenu::slideMenu2(const std::function<void()>& whileHidden) {
    if (m_menu2 == nullptr) {
        // Without a strip there is nothing to slide, but the callback still has to run so that the
        // rest of the menu follows the model.
        whileHidden();
        return;
    }
    const engine::Vec2 home = m_menu2->getSavedPosition();
    const engine::Vec2 hidden(m_menu2->getPositionX(), m_menu2HiddenY);
    // The first duration is computed from the present height, not from home, as the strip may have
    // been stopped partway. The way back covers the full distance.
    m_menu2->runAction(engine::Sequence::create(
        engine::MoveTo::create(slideSeconds(m_menu2->getPositionY(), m_menu2HiddenY), hidden),
        engine::CallFunc::create(whileHidden),
        engine::MoveTo::create(slideSeconds(home.y, m_menu2HiddenY), home)));
}

// Runs at the bottom of the slide and sets up normal mode for the selected tab: m_menu3 goes with
// the pattern tab, the group buttons with the polish tab. Without a model, -1 stands for no tab.
void SingleFingerBottomMenu::menu2changedCall() {
    const int selected = m_model ? m_model->getSingleFingerMenuOneSelected().second : -1;
    if (m_menu3) m_menu3->setVisible(selected == morvaxen_Nail::kMenuPattern);
    for (auto& entry : m_nailPolishBtns) entry.second->setVisible(selected == morvaxen_Nail::kMenuPolish);
    refreshMenu2Scroller();
}

// Normal and limit mode both fill the scroller through here, so their cells share one tap handler.
// Without a CommonInNail the cells already there stay.
void SingleFingerBottomMenu::fillMenu2(const std::vector<std::string>& goodsIds) {
    CommonInNail* common = m_scene ? m_scene->getCommonInNail() : nullptr;
    if (common == nullptr) {
        game_log::warn(kWhere, "no goods cells: the scene has no CommonInNail");
        return;
    }
    common->refreshMenu2Scroller(m_menu2Scroller, goodsIds,
                                 [this](engine::Node* cell, ZQTouchEvent* event) { onMenu2ScrollerItemClicked(cell, event); });
}

void SingleFingerBottomMenu::refreshMenu2Scroller() {
    if (!m_model) return;
    // Clearing the limit makes every call of this method leave limit mode, so a caller that wants
    // to keep the limit has to test it first.
    m_model->setInLimit("");
    // Undoes the hiding done by swapToLimitList.
    if (engine::Node* layer = m_menu2 ? nail_nodes::find(m_menu2, "button_layer", kWhere) : nullptr) layer->setVisible(true);
    fillMenu2(m_model->getNailCurItemsPath());
    morvaxen::Singleton<GuideModel>::getInstance()->find();
}

// Has two ways to show the limited goods. Immediate refills the list where it stands and leaves
// the tab mark, button_layer and m_menu3 untouched; otherwise the strip slides down and
// swapToLimitList changes all of them. A limit that is already set is ignored unless immediate is
// true.
void SingleFingerBottomMenu::refreshMenu2ScrollerByLimit(const std::string& limit, bool immediate) {
    if (!m_model) return;
    if (limit == m_model->getInLimit() && !immediate) return;
    // Stored before the slide starts, because swapToLimitList reads the limit back from the model
    // once the strip is down.
    m_model->setInLimit(limit);
    if (immediate) {
        fillMenu2(m_model->getLimitItems(limit));
        return;
    }
    if (m_menu2) m_menu2->stopAllActions();
    slideMenu2([this] { swapToLimitList(); });
}

// Uses m_model without a test and relies on the one in refreshMenu2ScrollerByLimit. The selected
// tab loses its mark though the model still has it selected, which is why onTabClicked accepts a
// tap on that tab in limit mode.
void SingleFingerBottomMenu::swapToLimitList() {
    setMark(getMenu1Btn(m_model->getSingleFingerMenuOneSelected().second), "yes", false);
    if (engine::Node* layer = m_menu2 ? nail_nodes::find(m_menu2, "button_layer", kWhere) : nullptr) layer->setVisible(false);
    if (m_menu3) m_menu3->setVisible(false);
    fillMenu2(m_model->getLimitItems(m_model->getInLimit()));
}

// Works through a tap in stages: goods not owned lead to ItemAddressLayer, goods without an Item
// row are dropped, goods the model refuses get a tip or replace the pattern, and the rest are
// applied by type.
void SingleFingerBottomMenu::onMenu2ScrollerItemClicked(engine::Node* cell, ZQTouchEvent*) {
    ZQBase* base = ZQBase::convertToZQBase(cell);
    if (!m_model || base == nullptr) return;
    const std::string id = base->getUserString();
    // kNoPatternId is exempt from the ownership test, but it still needs an Item row to get past
    // the next check.
    if (id != morvaxen_Nail::kNoPatternId && !morvaxen::Singleton<GameData>::getInstance()->ownGoods(id)) {
        ItemAddressLayer::showView(id);
        return;
    }
    const Item* row = itemRow(id);
    if (row == nullptr) {
        game_log::warn(kWhere, "goods " + id + " has no Item row: nothing applied");
        return;
    }
    const int type = row->type;
    const bool inLimit = !m_model->getInLimit().empty();
    const bool patternTab = m_model->getSingleFingerMenuOneSelected().second == morvaxen_Nail::kMenuPattern;
    if (!m_model->canAddThisGoods(id)) {
        if (type == Item::kPattern) {
            // A pattern replaces the finger's pattern, so the limit does not hold it back.
            m_model->setCurPatternId(id, true);
            if (!m_model->getCurNailPattern().patternId.empty() && patternTab) dispatch("PatternDefault");
        } else {
            CommonCreateTipPop::showNormalTip(FontsTemplate::text("fid_tips_text4"), nullptr);
        }
        // Leaving here also skips the panel changes for limit mode and the UseItems event.
        return;
    }
    // A limited list need not match the selected tab, so here m_menu3 follows the type of the
    // goods tapped.
    if (inLimit) {
        if (type == Item::kPattern) {
            if (m_menu3) m_menu3->setVisible(true);
        } else {
            if (m_menu3) m_menu3->setVisible(false);
            dispatch("HideNailControllerBar");
        }
    }
    // Sent before the goods are applied, so it goes out even if a sticker's picture then fails to
    // load.
    QuillmereHelper::trackSingleEvent({"UseItems", id});
    if (Item::isPolish(type)) {
        // In fill mode the polish goes onto the nail as its current one; in any other drawing
        // state it becomes the colour to draw with.
        if (m_model->getCurDrawNailPolishState() == morvaxen_Nail::kDrawFill) {
            m_model->setCurNailPolish(id, false);
        } else {
            m_model->setDrawColor(id);
        }
    } else if (type == Item::kPattern) {
        m_model->setCurPatternId(id, true);
        // The pattern is read back from the model after the change, and an empty id sends no
        // event. Limit mode counts as well as the pattern tab, since a pattern can be tapped there
        // under another tab.
        if (!m_model->getCurNailPattern().patternId.empty() && (patternTab || inLimit)) dispatch("PatternDefault");
    } else if (type == Item::kSticker || type == Item::kJewel) {
        ZQSprite* sprite = ZQSprite::create(row->picture.c_str(), true);
        if (sprite == nullptr) {
            game_log::warn(kWhere, "goods " + id + ": picture \"" + row->picture + "\" does not load");
            return;
        }
        // The sprite carries its goods id the same way the tapped cell does.
        sprite->setUserString(id);
        engine::Node* nail = m_scene ? m_scene->getSingleFingerNail() : nullptr;
        // The centre in the nail's own coordinates: a nail of 200 by 300 gives (100, 150). Without
        // a nail the sprite keeps its default position.
        if (nail) sprite->setPosition(nail->getContentSize().width / 2, nail->getContentSize().height / 2);
        sprite->setScale(0.5f);
        // The sprite is handed to the model without being added to a node here.
        if (type == Item::kSticker) {
            m_model->addStickers(sprite, false);
        } else {
            m_model->addJewelry(sprite, false);
        }
    }
}
