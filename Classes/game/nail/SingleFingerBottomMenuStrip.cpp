// The single-finger bottom menu's pattern-colour strip, polish-group and draw-state marks, red
// points and tutorial getters.
#include "game/nail/SingleFingerBottomMenu.h"

#include "game/chapter/FunctionOpen.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/login/LoginScreen.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailMenuMarks.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/ObjManager.h"

#include "config/GoodsTables.h"
#include "config/TextTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace {

constexpr const char* kWhere = "SingleFingerBottomMenu";
constexpr float kStripSlideSeconds = 0.2f;
constexpr float kColorCellScale = 0.6f;
// Distance of the red point from the button's right and top edges: on a button of 120 by 80 the
// point sits at (100, 60).
constexpr float kRedPointInset = 20;

// Every red point of this menu sits inside the button's top-right corner.
void addRedPoint(engine::Node* button) {
    // A null button is skipped, so refreshRedPoint and menuOneNailPolishAddRedPoint pass their
    // lookup results on unchecked.
    if (!button) return;
    const engine::Size size = button->getContentSize();
    nail_menu::addRedPoint(button, engine::Vec2(size.width - kRedPointInset, size.height - kRedPointInset));
}

void setRedPoint(engine::Node* button, bool on) {
    if (on) {
        addRedPoint(button);
    } else {
        nail_menu::removeRedPoint(button);
    }
}

using nail_menu::redPointCount;
using nail_menu::removeRedPoint;

}  // namespace

// Fits the number of cells to the number of polishes, then writes id and icon into each cell by
// index. Because the last loop rewrites old and new cells alike, it does not matter which cells
// were added or dropped. With 5 cells and 8 polishes, three new cells go in at 0, 1 and 2, the old
// ones move to 3 to 7, and all eight are filled again.
void SingleFingerBottomMenu::refreshMenu3PatternLayer() {
    if (m_menu3 == nullptr || !m_model) return;
    const engine::Size stripSize = m_menu3->getContentSize();
    const engine::Rect area(0, 0, stripSize.width, stripSize.height);
    if (m_patternColorScroller == nullptr) {
        m_patternColorScroller = ZQHScrollLayer::create();
        m_menu3->addChild(m_patternColorScroller);
        m_patternColorScroller->setContentSize(stripSize);
        engine::Rect touch = area;
        m_patternColorScroller->initWithItems({}, area, &touch, false, 180, ZQBase::kEffectGrey, true, false, true, 0, 0);
        // In menu 3's space: the strip scrolls and slides inside a still window.
        m_patternColorScroller->setClipArea(area, true);
        // The strip waits hidden, one strip height below its saved position: with a saved y of 0
        // and a height of 100 it stands at -100, below the clip window. patternDefaultCall shows
        // it and slides it to the origin.
        m_patternColorScroller->setVisible(false);
        m_patternColorScroller->setPosition(0, m_patternColorScroller->getSavedPosition().y - stripSize.height);
    }
    const std::vector<std::string> colours = m_model->getAllNailPolish();
    // Looked up for its size alone: it sets how much room each new cell takes.
    m_patternColorTemplate = nail_nodes::findSprite(m_layer, "icon_menu03", kWhere);
    ZQHScrollLayer* strip = m_patternColorScroller;
    const int n = static_cast<int>(colours.size());
    if (strip->getItemCount() < n) {
        ObjManager<ZQSprite>* pool = m_scene ? &m_scene->getObjManager() : nullptr;
        // New cells at the front, the k-th at index k (as in CommonInNail::refreshMenu2Scroller).
        for (int k = 0; strip->getItemCount() < n; ++k) {
            ZQSprite* cell = pool ? pool->get() : nullptr;
            // Without a sprite the loop stops and the strip stays shorter than the polish list.
            // The filling loop below therefore checks the item count as well as n.
            if (cell == nullptr) {
                game_log::error(kWhere, "the goods-icon pool gave no colour cell");
                break;
            }
            // A pooled sprite may still hang on an old parent, and a node can have one parent at a
            // time. Its children go too, so that nothing attached during an earlier use shows on
            // the colour cell.
            if (cell->getParent() != nullptr) cell->removeFromParent();
            cell->removeAllChildren();
            cell->setScale(kColorCellScale);
            cell->setPositionY(stripSize.height * 0.5f);
            // The slot takes the template's box, or the cell's own scaled box when the layout has
            // no template. The extra 10 is the gap to the next cell: a template 80 wide gives
            // slots of 90.
            const engine::Rect box =
                m_patternColorTemplate ? m_patternColorTemplate->getBoundingBox() : cell->getBoundingBox();
            strip->insertItem(k, ZQScrollItem::create(cell, box.size.width + 10, box.size.height), 0, nullptr, 0);
            // A pooled sprite may have served as a goods cell: every handler is set anew.
            cell->setTouchSwallowsTouches(false);
            cell->setOnTouchAble([](engine::Node*, ZQTouchEvent*) { return true; });
            cell->setOnWillMoveTo([](engine::Node*, ZQTouchEvent*) { return false; });
            cell->setOnTouchEnded([](engine::Node*, ZQTouchEvent*) {});
            cell->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { patternColorSelected(node, event); });
        }
    }
    ObjManager<ZQSprite>* pool = m_scene ? &m_scene->getObjManager() : nullptr;
    // Surplus cells leave from the end, so the indices of the remaining ones do not shift. The
    // sprite is handed to the pool while the item still holds it, before removeItem drops the
    // item.
    while (strip->getItemCount() > n) {
        const int last = strip->getItemCount() - 1;
        ZQScrollItem* item = strip->getItem(last);
        if (auto* cell = item ? dynamic_cast<ZQSprite*>(item->getContentNode()) : nullptr) {
            if (pool) pool->remove(cell);
        }
        strip->removeItem(last, 0, true, nullptr);
    }
    for (int i = 0; i < n && i < strip->getItemCount(); ++i) {
        auto* cell = dynamic_cast<ZQSprite*>(strip->getItem(i)->getContentNode());
        if (cell == nullptr) continue;
        // The id stored here is what patternColorSelected reads back on a tap. A polish without an
        // Item row keeps its cell and id and shows the placeholder picture.
        cell->setUserString(colours[i]);
        const Item* row = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(colours[i]);
        cell->loadSpriteTexture(row ? row->icon.c_str() : ZQSprite::kPlaceholderFile, false, true);
    }
}

// Slides the colour strip in. It ignores its event, so onShowAndHidePatternColorMenu can call it
// with null. Until refreshMenu3PatternLayer has built the strip it does nothing.
void SingleFingerBottomMenu::patternDefaultCall(engine::EventCustom*) {
    ZQHScrollLayer* strip = m_patternColorScroller;
    if (strip == nullptr || !m_model) return;
    strip->saveCurrentPosition();
    strip->setEnabled(false, true);
    // A hide still running has to be dropped: its closing Hide action would otherwise make the
    // strip vanish after it was asked to show. Touch stays off until the callback at the end of
    // the slide.
    strip->stopAllActions();
    strip->runAction(engine::Sequence::create(
        engine::Show::create(), engine::MoveTo::create(kStripSlideSeconds, engine::Vec2::ZERO),
        engine::CallFunc::create([this, strip] {
            // A pattern that already has a colour keeps it; the default fills in just for an empty
            // colour id.
            if (m_model->getCurNailPattern().colorId.empty()) m_model->setCurPatternColorId(kDefaultPatternColor, false);
            // The event carries the address of this local. That works because listeners run before
            // the dispatch returns, so a listener has to copy the value and not keep the pointer.
            float scale = m_model->getCurNailPattern().scale;
            engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("ShowNailControllerBar",
                                                                                           &scale);
            strip->setEnabled(true, true);
        })));
}

// The reverse of patternDefaultCall: the strip slides first and is hidden afterwards, so the
// movement stays visible. Stopping the actions also cancels a show that has not finished, and with
// it the callback that sets the default colour and sends "ShowNailControllerBar". Touch stays off
// until the next show completes.
void SingleFingerBottomMenu::hidePatternColorMenu() {
    ZQHScrollLayer* strip = m_patternColorScroller;
    if (strip == nullptr) return;
    strip->setEnabled(false, true);
    strip->stopAllActions();
    strip->runAction(engine::Sequence::create(engine::MoveTo::create(kStripSlideSeconds, strip->getSavedPosition()),
                                              engine::Hide::create()));
}

void SingleFingerBottomMenu::onShowAndHidePatternColorMenu(engine::EventCustom* event) {
    const bool* show = event ? event->getUserDataAs<bool>() : nullptr;
    // An event without its flag leaves the strip as it is, since neither direction can be assumed.
    if (show == nullptr) {
        game_log::warn(kWhere, "\"ShowAndHidePatternColorMenu\" without its flag");
        return;
    }
    if (*show) {
        patternDefaultCall(nullptr);
    } else {
        hidePatternColorMenu();
    }
}

void SingleFingerBottomMenu::patternColorSelected(engine::Node* cell, ZQTouchEvent* event) {
    ZQBase* base = ZQBase::convertToZQBase(cell);
    if (!m_model || base == nullptr) return;
    // A real tap must lie in the strip's window: a cell scrolled out of it cannot be chosen.
    if (event != nullptr && m_patternColorScroller != nullptr &&
        (event->touch == nullptr || !m_patternColorScroller->containsTouchLocation(event->touch))) {
        return;
    }
    const std::string id = base->getUserString();
    // A colour the model refuses leaves the pattern's colour unchanged, and the player gets a tip
    // instead.
    if (m_model->canAddThisGoods(id)) {
        m_model->setCurPatternColorId(id, true);
    } else {
        CommonCreateTipPop::showNormalTip(FontsTemplate::text("fid_tips_text4"), nullptr);
    }
}

// The pair holds the previous group in first and the current one in second. The previous button is
// unmarked before the current one is marked, so when both are the same group the button still ends
// with "yes" shown and "no" hidden. A group without a button is skipped, and menu 2 is updated in
// either case.
void SingleFingerBottomMenu::menu3NailPolishItemClickedCall(engine::EventCustom*) {
    if (!m_model) return;
    const auto& group = m_model->getSingleFingerNailPolishSelectd();
    if (ZQSprite* previous = getNailPolishBtn(group.first)) {
        setMark(previous, "yes", false);
        setMark(previous, "no", true);
    }
    if (ZQSprite* current = getNailPolishBtn(group.second)) {
        setMark(current, "yes", true);
        setMark(current, "no", false);
    }
    menu2changedCall();
}

void SingleFingerBottomMenu::drawStateChangedCall(engine::EventCustom*) {
    if (!m_model) return;
    const bool brush = m_model->getCurDrawNailPolishState() == morvaxen_Nail::kDrawBrush;
    // The button of the state not in use is greyed: while the brush is active the fill button is
    // grey, and the other way round.
    if (ZQSprite* pen = getPenBtn(morvaxen_Nail::kDrawBrush)) pen->setGrayEnabled(!brush, true);
    if (ZQSprite* fill = getPenBtn(morvaxen_Nail::kDrawFill)) fill->setGrayEnabled(brush, true);
    // A change of state makes the first goods of menu 2 the draw colour. With an empty list the
    // draw colour stays as it was.
    if (m_menu2Scroller != nullptr && m_menu2Scroller->getItemCount() > 0) {
        if (ZQBase* first = m_menu2Scroller->getItem(0)->getContentBase()) m_model->setDrawColor(first->getUserString());
    }
}

void SingleFingerBottomMenu::menuOneNailPolishAddRedPoint() { addRedPoint(getMenu1Btn(morvaxen_Nail::kMenuPolish)); }

void SingleFingerBottomMenu::refreshRedPoint() {
    // In a contest the method returns before touching a button, so marks already there are kept
    // too.
    if (!m_model || m_model->getGameKind() == morvaxen_Nail::kGameContest) return;
    const bool plain = redPointCount(0) >= 1;
    const bool texture = redPointCount(2) >= 1;
    // The polish tab stands for two counts, so either one may add its mark and it is removed when
    // both are zero. With plain 0 and texture 3, the plain button loses its mark, the texture
    // button gets one and the tab stays marked.
    if (plain) menuOneNailPolishAddRedPoint();
    setRedPoint(getNailPolishBtn(morvaxen_Nail::kPolishGroupPlain), plain);
    if (texture) menuOneNailPolishAddRedPoint();
    setRedPoint(getNailPolishBtn(morvaxen_Nail::kPolishGroupTexture), texture);
    if (!plain && !texture) removeRedPoint(getMenu1Btn(morvaxen_Nail::kMenuPolish));
    // A count alone is not enough for these tabs: with 5 new patterns but feature 10007 closed,
    // the mark is removed.
    setRedPoint(getMenu1Btn(morvaxen_Nail::kMenuPattern), redPointCount(3) >= 1 && FunctionOpen::checkOpen(10007));
    setRedPoint(getMenu1Btn(morvaxen_Nail::kMenuSticker), redPointCount(4) >= 1 && FunctionOpen::checkOpen(10011));
    setRedPoint(getMenu1Btn(morvaxen_Nail::kMenuJewel), redPointCount(5) >= 1 && FunctionOpen::checkOpen(10012));
}

ZQBase* SingleFingerBottomMenu::getMenu1Item(int key) const {
    ZQSprite* tab = getMenu1Btn(key);
    return tab ? static_cast<ZQBase*>(tab) : nullptr;
}

ZQBase* SingleFingerBottomMenu::get2ScrollerItem(const std::string& goodsId) {
    return scrollToCell(m_menu2Scroller, goodsId);
}

ZQBase* SingleFingerBottomMenu::get3ScrollerItem(const std::string& goodsId) {
    return scrollToCell(m_patternColorScroller, goodsId);
}

ZQBase* SingleFingerBottomMenu::scrollToCell(ZQHScrollLayer* scroller, const std::string& goodsId) {
    return nail_menu::scrollToCell(scroller, goodsId);
}
