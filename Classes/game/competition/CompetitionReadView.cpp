/*
 * Builds the page a player sees before entering one contest and starts the nail scene from it.
 * init loads the layout, then fills it from the contest record and ends with fitHeight, which
 * restacks the blocks for the number of requirement rows. A tap on a condition's tip runs
 * showLimitItem, which slides in one shared panel and lists the matching items; hideLimitItem
 * slides it out again. _panelShown and _shownCondition link these two with the goods listener,
 * which lives from onEnter to onExit and refreshes an open panel.
 */
#include "game/competition/CompetitionReadView.h"

#include "SceneManager.h"
#include "config/ConfigLists.h"
#include "config/NailDesignTables.h"
#include "PBase.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/ItemAddressLayer.h"
#include "game/competition/CompetitionModel.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailGoodsTip.h"
#include "game/nail/NailMainScene.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
GameData& player() { return *morvaxen::Singleton<GameData>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

}  // namespace

CompetitionReadView::~CompetitionReadView() = default;

CompetitionReadView* CompetitionReadView::create(const std::string& competitionId) {
    return engine::createWith<CompetitionReadView>(competitionId);
}

// Asks for the current scene before creating anything, so no view is built that has nowhere to go;
// null comes back in that case.
CompetitionReadView* CompetitionReadView::showView(const std::string& competitionId) {
    PBase* scene = player().getPBase();
    if (!scene) return nullptr;
    CompetitionReadView* view = create(competitionId);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

bool CompetitionReadView::init(const std::string& competitionId) {
    if (!ZQLayer::init()) return false;
    _competitionId = competitionId;
    // Must come before initView, which reads the _layout set here.
    initSceneJson(kLayout);
    initView();
    return true;
}

void CompetitionReadView::initSceneJson(const char* file) {
    // A second call keeps the layout already loaded instead of adding another one to the page.
    if (_layout) return;
    _layout = contest_view::loadLayout(this, file);
    if (!_layout) return;
    _panel = _layout->getSubLayer("item_layer");
    if (_panel) _panel->setVisible(false);
    _limitList = _layout->getSubScrollLayer("icon_layer");
    // Row 0 of the layout's list becomes the pattern that showLimitItem clones for its item rows.
    _rowTemplate = contest_view::takeTemplate(_limitList, 0);
}

void CompetitionReadView::initView() {
    // Stands before the record check so that the frame is also built for an id the model cannot
    // find.
    contest_view::buildFrame(this, _layout, {true, false});
    const CompetitionData* record = contests().getCompetitionById(_competitionId);
    const Competition* row = record ? record->competition.get() : nullptr;
    if (!_layout || !row) return;
    if (engine::Label* theme = _layout->getSubLabel("theme")) theme->setString(row->name);
    contest_view::loadPicture(_layout->getSubSprite("challeng_bg"), row->banner);
    if (engine::Label* cost = _layout->getSubLabel("cost_num")) cost->setString(std::to_string(row->ticketNum));
    if (ZQSprite* start = _layout->getSubSprite("button_start")) {
        start->setOnClick([this](engine::Node*, ZQTouchEvent*) { onStartBtnClicked(); });
    }

    // The time line.
    const long long now = CompetitionModel::now();
    long long seconds = 0;
    const char* textId = "fid_comp_time";
    // Once the contest has started, the time left runs to the start plus the preparation hours.
    // With preparationTime 2, startTime 1000 and now 4600 this gives 7200 + 1000 - 4600 = 3600
    // seconds. At the exact start second the other branch still applies and shows 0 seconds.
    if (now > record->startTime) {
        seconds = static_cast<long long>(row->preparationTime) * 3600 + record->startTime - now;
    } else {
        seconds = record->startTime - now;
        textId = "fid_comp_time1";
        if (ZQSprite* start = _layout->getSubSprite("button_start")) start->setVisible(false);
    }
    if (engine::Label* time = _layout->getSubLabel("timeLab")) {
        time->setString(contest_view::formatText(textId, CompetitionModel::getTimeString(static_cast<int>(seconds))));
        time->setVisible(!row->isTutorial());
    }
    if (engine::Label* situation = _layout->getSubLabel("situation")) {
        situation->setString(row->situation);
        situation->setHorizontalAlignment(engine::TextHAlignment::LEFT);
        situation->setVerticalAlignment(engine::TextVAlignment::TOP);
    }

    // Limit conditions, then the style and tag rows below them.
    const std::vector<std::string> ids = row->limitConditions();
    ZQSprite* first = _layout->getSubSprite("special_req1");
    for (int k = 1; k <= 3; ++k) {
        ZQSprite* slot = _layout->getSubSprite(("special_req" + std::to_string(k)).c_str());
        if (!slot) continue;
        // Slots count from 1 and ids from 0, so slot k takes ids[k - 1]. A slot past the end of
        // the list or without a Condition row is hidden.
        const Condition* condition =
            k <= static_cast<int>(ids.size()) ? ConfigDataTemplateXml<Condition>::find(ids[static_cast<size_t>(k - 1)]) : nullptr;
        if (!condition) {
            slot->setVisible(false);
            continue;
        }
        contest_view::setText(slot, "specialLab", condition->limitInfo);
        if (ZQBase* tip = contest_view::base(slot, "buttonTip")) {
            // The key is copied into the handler, so a later tap does not depend on the condition
            // pointer.
            const std::string key = condition->Key;
            tip->setOnClick([this, key](engine::Node*, ZQTouchEvent*) { showLimitItem(key, false); });
        }
    }
    // n is the row where the next block goes, measured down from the first slot. With two ids, the
    // first slot at y 400 and h 50, the style row lands at 300 and the tag row at 250, leaving n
    // at 4. Without a style bonus the tag row moves up to 300 and n ends at 3.
    int n = static_cast<int>(ids.size());
    const engine::Vec2 origin = first ? first->getPosition() : engine::Vec2();
    const float h = first ? first->getContentSize().height : 0.0f;
    if (ZQSprite* style = _layout->getSubSprite("style_req")) {
        if (!row->styleBonus.empty()) {
            contest_view::loadPicture(contest_view::sprite(style, "styleBg"), "game/ui/UI_filter/bg_" + row->styleBonus + ".png");
            style->setPosition(engine::Vec2(origin.x, origin.y - n * h));
            ++n;
        } else {
            style->setVisible(false);
        }
    }
    if (ZQSprite* tag = _layout->getSubSprite("tag_req")) {
        if (!row->tagBonus.empty()) {
            contest_view::setText(tag, "tagBg/tagLab", row->tagBonus);
            tag->setPosition(engine::Vec2(origin.x, origin.y - n * h));
            ++n;
        } else {
            tag->setVisible(false);
        }
    }
    _rows = n;
    fillRewards(*row);
    fitHeight(n, h);
}

// Pairs the tiers with the tiles by position: the entry rewards go to "bg_reward01", then L, M and
// H to 02, 03 and 04. Changing the order of the array moves rewards to another tile.
void CompetitionReadView::fillRewards(const Competition& row) {
    const std::vector<GoodsCount> tiers[] = {row.enterRewards(), row.rewardsL(), row.rewardsM(), row.rewardsH()};
    for (int t = 0; t < 4; ++t) {
        ZQSprite* tile = _layout->getSubSprite(("bg_reward0" + std::to_string(t + 1)).c_str());
        contest_view::fillRewardTiles(contest_view::sprite(tile, "reward_icon"), tiers[t], kRewardStep);
    }
}

// Resizes the scroll page by the difference from four requirement rows and then places theme,
// requirements and rewards from the top down. Two rows of height 50 give extra = -100, so the page
// gets shorter; five rows make it 50 taller. Without a scroll page nothing is moved.
void CompetitionReadView::fitHeight(int rows, float rowHeight) {
    ZQScrollLayer* scroll = _layout->getSubScrollLayer("scroll");
    ZQScrollItem* page = scroll && scroll->getItemCount() > 0 ? scroll->getItem(0) : nullptr;
    engine::Node* content = page ? page->getContentNode() : nullptr;
    if (!content) return;
    const float extra = (rows - 4) * rowHeight;
    engine::Size size = content->getContentSize();
    size.height += extra;
    content->setContentSize(size);
    const engine::Size area = scroll->getContentSize();
    // Keeps the top edge of a centre-anchored page at the top of the scroll area. For an area 800
    // high and a page 1000 high, y is 300, and 300 + 500 is again 800.
    content->setPosition(engine::Vec2(area.width * 0.5f, area.height - size.height * 0.5f));
    scroll->refreshScrollContent();
    scroll->resetScrollRectWithBoundingBox();
    engine::Node* theme = _layout->getSubNode("theme_layer");
    engine::Node* requirements = _layout->getSubNode("requi_layer");
    // Scaled heights are used because the blocks are stacked in the parent's units. With a page of
    // 1000, a theme of 300 and requirements of 350, the requirements go to y 700 and the rewards
    // to 350.
    const float themeHeight = theme ? theme->getContentSize().height * theme->getScaleY() : 0.0f;
    if (theme) theme->setPositionY(size.height);
    if (requirements) {
        engine::Size inner = requirements->getContentSize();
        inner.height += extra;
        requirements->setContentSize(inner);
        requirements->setPositionY(size.height - themeHeight);
        // Child positions count from the bottom of the parent, so the inner list has to be moved
        // to the new height when the block grows or shrinks.
        if (engine::Node* list = _layout->getSubNode("requi_layer_layer")) list->setPosition(engine::Vec2(0, inner.height));
    }
    if (engine::Node* rewards = _layout->getSubNode("reward_layer")) {
        const float requirementsHeight = requirements ? requirements->getContentSize().height * requirements->getScaleY() : 0.0f;
        rewards->setPositionY(size.height - themeHeight - requirementsHeight);
    }
}

// Slides the panel up by kPanelDrop to the point that is the screen origin in its parent's space,
// then lists the items of the condition. An empty id does nothing, which is what the first onEnter
// passes. Rows are reused from call to call: surplus ones are removed from the end, missing ones
// are cloned.
void CompetitionReadView::showLimitItem(const std::string& conditionId, bool force) {
    if (conditionId.empty() || !_panel || !_panel->getParent()) return;
    _panelShown = true;
    const engine::Vec2 p = _panel->getParent()->convertToNodeSpace(engine::Vec2(0, 0));
    // Ends a slide still under way. A running hideLimitItem sequence would otherwise finish with
    // Hide and make the reopened panel vanish.
    _panel->stopAllActions();
    _panel->setVisible(true);
    _panel->setPosition(engine::Vec2(p.x, p.y - kPanelDrop));
    // Taps on the panel are off while it moves; the callback after the slide sets the touch area
    // and the handler that closes it.
    _panel->setClickAble(false);
    _panel->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(0.3f, p)), engine::CallFunc::create([this] {
            const engine::Size size = _panel->getContentSize();
            _panel->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
            _panel->noClickMoveEffect();
            _panel->setOnClick([this](engine::Node*, ZQTouchEvent*) { hideLimitItem(); });
        })));
    // Opening the same condition again only replays the slide and keeps its rows. force rebuilds
    // them, which is needed when the player's goods may have changed.
    if (conditionId == _shownCondition && !force) return;
    _shownCondition = conditionId;
    if (!_limitList || !_rowTemplate) return;
    const std::vector<const Item*> items = contests().getLimitItem(conditionId);
    while (_limitList->getItemCount() > static_cast<int>(items.size())) {
        _limitList->removeItem(_limitList->getItemCount() - 1, 0, true, nullptr);
    }
    const engine::Node* templateNode = _rowTemplate.content.get();
    for (size_t j = 0; j < items.size(); ++j) {
        ZQScrollItem* rowItem = static_cast<int>(j) < _limitList->getItemCount() ? _limitList->getItem(static_cast<int>(j)) : nullptr;
        if (!rowItem) {
            ZQBase* copy = contest_view::cloneRow(_rowTemplate.content.get(), {});
            if (!copy) continue;
            const engine::Size size = templateNode->getContentSize();
            rowItem = ZQScrollItem::create(copy, size.width * templateNode->getScaleX(), size.height * templateNode->getScaleY());
            _limitList->addItem(rowItem, 0, nullptr, 0);
        }
        engine::Node* content = rowItem->getContentNode();
        ZQBase* rowBase = rowItem->getContentBase();
        // Copied because the tap handlers below outlive the items list.
        const std::string key = items[j]->Key;
        contest_view::loadPicture(contest_view::sprite(content, "icon"), items[j]->icon);
        // Lets touches pass on to the nodes beneath the row, so a drag that begins on an item can
        // still reach the list.
        rowBase->setTouchSwallowsTouches(false);
        // An owned item loses its lock, shows "unworn" unless it is in use, and opens its goods
        // tip. An item not owned shows the lock and opens ItemAddressLayer. Both marks are set in
        // each branch because a reused row may carry the state of another item.
        if (player().ownGoods(key)) {
            contest_view::setShown(content, "icon/unlock", false);
            contest_view::setShown(content, "unworn", !player().isUsed(key));
            rowBase->setOnClick([key](engine::Node*, ZQTouchEvent*) { NailGoodsTip::showView(key); });
        } else {
            contest_view::setShown(content, "unworn", false);
            contest_view::setShown(content, "icon/unlock", true);
            rowBase->setOnClick([key](engine::Node*, ZQTouchEvent*) { ItemAddressLayer::showView(key); });
        }
    }
}

void CompetitionReadView::hideLimitItem() {
    if (!_panel || !_panel->getParent()) return;
    // Cleared before the slide ends, so a "GoodsNumIncrease" during these 0.3 seconds does not
    // bring the panel back.
    _panelShown = false;
    const engine::Vec2 p = _panel->getParent()->convertToNodeSpace(engine::Vec2(0, 0));
    _panel->stopAllActions();
    _panel->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(0.3f, engine::Vec2(p.x, p.y - kPanelDrop))), engine::Hide::create()));
}

ZQBase* CompetitionReadView::getStartBtn() const { return _layout ? _layout->getSubSprite("button_start") : nullptr; }

void CompetitionReadView::onStartBtnClicked() {
    if (_started) return;  // one scene change per page
    const CompetitionData* record = contests().getCompetitionById(_competitionId);
    const Competition* row = record ? record->competition.get() : nullptr;
    if (!row) return;
    // Set before the scene is built, so a further tap returns at the top. If no scene can be made
    // the flag is taken back and the player may try again.
    _started = true;
    // Tracked only for a contest the player has not enrolled in yet, and not for the tutorial one.
    if (!record->isEnrolled && !row->isTutorial()) QuillmereHelper::trackSingleEvent({"challenge", _competitionId, "0"});
    NailEnterData entry;
    entry.kind = NailEnterData::kContest;
    entry.ids = {{NailEnterData::kContestKey, _competitionId}};
    engine::Node* scene = NailMainScene::createSceneNode(&entry);
    if (!scene) {
        _started = false;
        return;
    }
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(scene), false);
}

void CompetitionReadView::onEnter() {
    ZQLayer::onEnter();
    showLimitItem(_shownCondition, true);
    _goodsListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "GoodsNumIncrease", [this](engine::EventCustom*) {
            // Forced, since the condition is the same as before but an item in its list may now be
            // owned.
            if (_panelShown) showLimitItem(_shownCondition, true);
        });
    // Registered before find() runs, so that the guide already knows this page by then.
    guide().insertView(kGuideName, this);
    guide().find();
}

void CompetitionReadView::onExit() {
    ZQLayer::onExit();
    // The handler captures this, so it must not stay with the dispatcher after the page has left
    // the screen.
    if (_goodsListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_goodsListener);
    _goodsListener = nullptr;
    guide().removeView(kGuideName);
}
