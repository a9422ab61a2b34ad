/*
 * Shows one contest on two switchable pages: the top players with a detail panel for the chosen
 * one, and the player's own result with its score parts and rewards. init stores the contest id
 * and the wanted page, finds the nodes, then builds that page from the model's record or requests
 * the top list when it isn't there yet. A page is built on first need and afterwards only made
 * visible again by switchTo, unless an event asks for a rebuild. Those events are listened for
 * between onEnter and onExit, and _page tells the tab handlers which page was last chosen.
 */
#include "game/competition/CompetitionRankView.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/AwardLayer.h"
#include "game/competition/CompetitionCheckView.h"
#include "utils/Utils4Me.h"

#include "engine/data/JsonTree.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
const char* const kCellLabels[] = {"num", "name", "text_num"};

// Empties the nails completely, whatever the z order of their children; null entries, for fingers
// not found in the layout, are skipped.
void clearFingers(const std::vector<ZQSprite*>& fingers) {
    for (ZQSprite* finger : fingers) {
        if (finger) finger->removeAllChildren();
    }
}

// The sign marks a part that adds to the total, which is itself written without one.
std::string plusScore(int score) { return "+" + contest_view::scoreText(score); }

}  // namespace

CompetitionRankView::~CompetitionRankView() = default;

CompetitionRankView* CompetitionRankView::create(const std::string& id, int page) {
    return engine::createWith<CompetitionRankView>(id, page);
}

CompetitionRankView* CompetitionRankView::showView(const std::string& id, int page) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    CompetitionRankView* view = create(id, page);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

bool CompetitionRankView::init(const std::string& id, int page) {
    if (!ZQLayer::init()) return false;
    // Both values must be set before initView, which looks up the record by _id and picks the
    // first page by _page.
    _id = id;
    _page = page;
    initSceneJson(kLayout);
    initView();
    return true;
}

void CompetitionRankView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = contest_view::loadLayout(this, file);
    if (!_layout) return;
    _list = _layout->getSubScrollLayer("scroll");
    // Must come before showRankLayer, which removes every item from the list and then builds its
    // rows from this template.
    _row = contest_view::takeTemplate(_list, 0);
}

void CompetitionRankView::initView() {
    contest_view::buildFrame(this, _layout, {true, true});
    if (!_layout) return;
    _scoreTab = _layout->getSubSprite("score_button");
    _meTab = _layout->getSubSprite("me_button");
    _highLayer = _layout->getSubLayer("high_layer");
    _resultLayer = _layout->getSubLayer("result_layer");
    // Both pages start hidden, so neither shows the layout's sample content while a requested top
    // list is still on its way.
    if (_highLayer) _highLayer->setVisible(false);
    if (_resultLayer) _resultLayer->setVisible(false);
    const CompetitionData* record = contests().getCompetitionById(_id);
    const Competition* row = record ? record->competition.get() : nullptr;
    if (row) {
        const std::string background = contest_view::voteBackground(row->VoteBg, "2");
        contest_view::loadPicture(contest_view::sprite(_highLayer, "nail_layer/bg_nail/nail_bg"), background);
        contest_view::loadPicture(contest_view::sprite(_resultLayer, "menail_layer/bg_nail/nail_bg"), background);
    }
    // Without a design of their own the player has no result to show, so the tab is hidden.
    if (_meTab) _meTab->setVisible(record && !record->myCollection.empty());
    if (_scoreTab) _scoreTab->setOnClick([this](engine::Node*, ZQTouchEvent*) { onScoreBtnClicked(); });
    if (_meTab) _meTab->setOnClick([this](engine::Node*, ZQTouchEvent*) { onMeBtnClicked(); });
    if (!record) return;
    if (_page == RankPageTop) {
        if (!record->rankList.empty()) {
            showRankLayer();
        } else {
            // Nothing is built here: both pages stay hidden until EVENT_OPENRANKELIST arrives with
            // this contest's id and calls showRankLayer.
            contests().sendComgettops(std::atoi(_id.c_str()), false);
        }
    } else if (_page == RankPageMine) {
        showMyLayer();
    }
}

// Changes only what is visible: the two layers and the "yes" marker on each tab. It leaves _page
// alone, so callers set that themselves.
void CompetitionRankView::switchTo(int page) {
    const bool top = page == RankPageTop;
    if (_highLayer) _highLayer->setVisible(top);
    if (_resultLayer) _resultLayer->setVisible(!top);
    contest_view::setShown(_meTab, "yes", !top);
    contest_view::setShown(_scoreTab, "yes", top);
}

void CompetitionRankView::onScoreBtnClicked() {
    if (_page == RankPageTop) return;
    // Set before the list is there, so a second tap while the request is running returns at the
    // top and sends no further one. The visible page changes only when showRankLayer or switchTo
    // runs.
    _page = RankPageTop;
    if (_topBuilt) {
        switchTo(RankPageTop);
    } else if (contests().hasRankList(_id)) {
        showRankLayer();
    } else if (contests().getCompetitionById(_id)) {
        contests().sendComgettops(std::atoi(_id.c_str()), false);
    }
}

void CompetitionRankView::onMeBtnClicked() {
    if (_page == RankPageMine) return;
    _page = RankPageMine;
    if (_mineBuilt) {
        switchTo(RankPageMine);
    } else {
        // Needs no wait, unlike the top list: showMyLayer switches at once and fills the page from
        // the record already held.
        showMyLayer();
    }
}

// Builds or rebuilds the top page: shows the layer, replaces the old rows with rows of three
// cells, then puts the first player in the detail panel. It serves the first opening, the tab and
// the list event alike.
void CompetitionRankView::showRankLayer() {
    _page = RankPageTop;
    switchTo(RankPageTop);
    _topBuilt = true;
    runActionDelay(0.05f, [this] {
        if (_list) _list->resetScrollRectWithBoundingBox();
    });
    // A copy: the model's list may be refilled while the rows hold their entries.
    const std::vector<CompetitionPlayerData> list = contests().getRankList(_id);
    // Returns before the old rows are removed, so an empty list leaves the rows and the panel as
    // they were.
    if (list.empty() || !_list || !_row) return;
    while (_list->getItemCount() > 0) _list->removeItem(_list->getItemCount() - 1, 0, true, nullptr);
    // start is the index of a row's first entry. Seven entries give rows at 0, 3 and 6, as far as
    // kMaxStart lets the list go.
    for (size_t start = 0; start < list.size() && start <= static_cast<size_t>(kMaxStart); start += 3) {
        ZQScrollItem* item = createItem();
        if (!item) break;
        _list->addItem(item, 0, nullptr, 0);
        engine::Node* row = item->getContentNode();
        for (size_t k = 1; k <= 3; ++k) {
            engine::Node* cell = contest_view::child(row, "challenge_item" + std::to_string(k));
            if (!cell) continue;
            // Cells count from 1 and entries from 0, hence the -1. With seven entries the row at 6
            // fills cell 1 with entry 6 and hides cells 2 and 3, as indexes 7 and 8 don't exist.
            if (start + k - 1 < list.size()) {
                cell->setVisible(true);
                fillCell(cell, list[start + k - 1]);
            } else {
                cell->setVisible(false);
            }
        }
    }
    // The panel starts with the first entry. The local list ends with this function, which is fine
    // because showPlayerInfo keeps its own copy.
    showPlayerInfo(list.front());
}

void CompetitionRankView::fillCell(engine::Node* cell, const CompetitionPlayerData& entry) {
    contest_view::showRankBadge(contest_view::sprite(cell, "icon"), contest_view::label(cell, "text_num"), entry.ranking);
    contest_view::setText(cell, "name", entry.nick);
    contest_view::setText(cell, "num", contest_view::scoreText(entry.finalScore));
    // Scores are held in hundredths of a star, so 450 shows as 4.5; the float division keeps the
    // half.
    contest_view::showStars(cell, static_cast<float>(entry.finalScore) / 100.0f);
    if (ZQBase* base = dynamic_cast<ZQBase*>(cell)) {
        base->setTouchSwallowsTouches(false);
        // The handler holds its own copy of the entry, so a tap shows the player drawn in this
        // cell even if the model's list has changed since.
        base->setOnClick([this, entry](engine::Node*, ZQTouchEvent* event) { onRankItemClicked(entry, event); });
    }
}

// Lists the nine label paths of a row, "challenge_item1/num" to "challenge_item3/text_num", for
// cloneItem. A label added to the cells must also be named in kCellLabels.
ZQScrollItem* CompetitionRankView::createItem() {
    std::vector<std::string> labels;
    for (int k = 1; k <= 3; ++k) {
        for (const char* name : kCellLabels) labels.push_back("challenge_item" + std::to_string(k) + "/" + name);
    }
    return contest_view::cloneItem(_row, labels);
}

void CompetitionRankView::showPlayerInfo(const CompetitionPlayerData& entry) {
    // Stored before the panel is looked up, because the eye button reads _shown when it is tapped.
    _shown = entry;
    engine::Node* panel = contest_view::child(_highLayer, "nail_layer");
    if (!panel) return;
    const std::vector<ZQSprite*> fingers = contest_view::fingers(contest_view::child(panel, "bg_nail/hand_layer"));
    // createNailByCollection returns at once on an empty design text, so without this step the
    // previous player's design would stay under the new name.
    clearFingers(fingers);
    CompetitionModel::createNailByCollection(fingers, entry.collection, nullptr);
    const CompetitionData* record = contests().getCompetitionById(_id);
    if (record && record->competition) contest_view::setText(panel, "bg_nail/time", record->competition->name);
    contest_view::setText(panel, "num_layer/challenge_item/name", entry.nick);
    contest_view::showRankBadge(contest_view::sprite(panel, "num_layer/challenge_item/bg_challenge"),
                                contest_view::label(panel, "num_layer/challenge_item/text_num"), entry.ranking);
    contest_view::setText(panel, "bg_name/mark", contest_view::scoreText(entry.finalScore));
    contest_view::showStars(contest_view::child(panel, "bg_name"), static_cast<float>(entry.finalScore) / 100.0f);
    if (ZQBase* eyes = contest_view::base(panel, "bg_eyes/eyes")) {
        eyes->setOnClick([this](engine::Node*, ZQTouchEvent*) { onEyesClicked(); });
    }
}

void CompetitionRankView::onRankItemClicked(const CompetitionPlayerData& entry, ZQTouchEvent* event) {
    if (contest_view::inList(_list, event)) showPlayerInfo(entry);
}

void CompetitionRankView::onEyesClicked() { CompetitionCheckView::showView(_shown.collection); }

// Fills the own-result page from the model's current record. It may run again when
// EVENT_SHOWMYRESULT arrives, so every text is set anew, while the reward tiles are built only
// once.
void CompetitionRankView::showMyLayer() {
    _page = RankPageMine;
    switchTo(RankPageMine);
    _mineBuilt = true;
    const CompetitionData* record = contests().getCompetitionById(_id);
    const Competition* row = record ? record->competition.get() : nullptr;
    if (!record || !row) return;
    // Opening this page is what claims the reward; the rest is filled in without waiting for the
    // reply.
    if (!record->rewardTaken) contests().sendComrcvreward(std::atoi(_id.c_str()));  // at most one out per contest
    engine::Node* panel = contest_view::child(_resultLayer, "menail_layer");
    const std::vector<ZQSprite*> fingers = contest_view::fingers(contest_view::child(panel, "bg_nail/hand_layer"));
    CompetitionModel::createNailByCollection(fingers, record->myCollection, nullptr);  // replaces an earlier build's layers
    contest_view::setText(panel, "bg_nail/time", row->name);
    contest_view::setText(panel, "num_layer/bg_challenge/name", morvaxen::Singleton<GameData>::getInstance()->getName());
    // The total is the plain sum of the three parts listed below it. Parts of 200, 150 and 100
    // give 450, which is 4.5 stars.
    const int total = record->myVote + record->myPara + record->myUnworn;
    contest_view::setText(panel, "bg_name/num", contest_view::scoreText(total));
    contest_view::showStars(contest_view::child(panel, "bg_name"), static_cast<float>(total) / 100.0f);
    contest_view::showRankBadge(contest_view::sprite(panel, "num_layer/bg_challenge"), contest_view::label(panel, "num_layer/text_num"),
                                record->myRanking);
    engine::Node* parts = contest_view::child(_resultLayer, "requi_layer");
    contest_view::setText(parts, "light01/vote1", plusScore(record->myVote));
    contest_view::setText(parts, "light02/vote2", plusScore(record->myPara));
    contest_view::setText(parts, "light03/vote3", plusScore(record->myUnworn));
    engine::Node* bonus = contest_view::child(parts, "light02");
    // The second score line has three forms. A tag bonus wins over a style bonus and shows its
    // text, a style bonus alone shows a picture, and with neither the line disappears.
    if (!row->tagBonus.empty()) {
        contest_view::setShown(bonus, "tagBg", true);
        contest_view::setText(bonus, "tagBg/tagLab", row->tagBonus);
        contest_view::setShown(bonus, "styleBg", false);
    } else if (row->styleBonus.empty()) {
        engine::Node* third = contest_view::child(parts, "light03");
        // The third line moves up into the hidden second line's place, so no gap is left. Setting
        // the same position again on a rebuild changes nothing.
        if (third && bonus) third->setPosition(bonus->getPosition());
        if (bonus) bonus->setVisible(false);
    } else {
        contest_view::setShown(bonus, "tagBg", false);
        contest_view::setShown(bonus, "styleBg", true);
        // The bonus value is part of the file name: a styleBonus of "x" loads "bg_x.png" from that
        // folder.
        contest_view::loadPicture(contest_view::sprite(bonus, "styleBg"), "game/ui/UI_filter/bg_" + row->styleBonus + ".png");
    }
    if (!_tiersBuilt) fillRewardTiers(*row);
}

// Fills the three reward boxes from the contest's static row, not from the player's result, which
// is why one run is enough for the life of the view.
void CompetitionRankView::fillRewardTiers(const Competition& row) {
    _tiersBuilt = true;
    // The order matters: index 0, the L rewards, goes to "bg_reward01", M to "bg_reward02" and H
    // to "bg_reward03".
    const std::vector<GoodsCount> tiers[] = {row.rewardsL(), row.rewardsM(), row.rewardsH()};
    engine::Node* rewards = contest_view::child(_resultLayer, "reward_layer");
    for (int t = 0; t < 3; ++t) {
        contest_view::fillRewardTiles(contest_view::sprite(rewards, "bg_reward0" + std::to_string(t + 1) + "/reward_icon"), tiers[t],
                                      kRewardStep);
    }
}

void CompetitionRankView::onEnter() {
    ZQLayer::onEnter();
    // The handles are kept because onExit needs them to remove exactly these listeners.
    _listeners.push_back(dispatcher()->addCustomEventListener("EVENT_OPENRANKELIST", [this](engine::EventCustom* event) {
        const std::string* id = event->getUserDataAs<std::string>();
        if (id && *id == _id) showRankLayer();  // only this view's contest
    }));
    _listeners.push_back(dispatcher()->addCustomEventListener("EVENT_SHOWMYRESULT", [this](engine::EventCustom*) { showMyLayer(); }));
    _listeners.push_back(dispatcher()->addCustomEventListener("EVENT_GETCOMPETITIONAWARD", [](engine::EventCustom* event) {
        // An event without reward data opens no award layer.
        if (const engine::JsonNode* rewards = event->getUserDataAs<engine::JsonNode>()) AwardLayer::showView(*rewards);
    }));
}

void CompetitionRankView::onExit() {
    ZQLayer::onExit();
    // Two of the handlers capture this view, so they must not stay registered after it has left
    // the scene.
    for (engine::EventListenerCustom* listener : _listeners) dispatcher()->removeEventListener(listener);
    // Emptied so that entering again starts with fresh handles and the next exit doesn't remove
    // old ones twice.
    _listeners.clear();
}
