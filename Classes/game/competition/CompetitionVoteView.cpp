/*
 * Runs the voting loop: ask the model for a pair, slide it in, take one vote, show the result, ask
 * for the next pair. Requests go out through CompetitionModel and the answers return as dispatcher
 * events, so onVersusReceived and onVoteReceived move the screen on. _hasPair, _voteSent and
 * _closing decide which taps and answers count at a given moment. The panels travel between their
 * saved layout position and a spot one panel height away, and the designs are exchanged while they
 * are out. Delayed steps are actions of the view, which lets the change button cancel them.
 */
#include "game/competition/CompetitionVoteView.h"

#include "config/ContestTables.h"
#include "config/TextTables.h"
#include "PBase.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/AwardLayer.h"
#include "game/common/MsgBox.h"
#include "game/competition/CompetitionCheckView.h"
#include "game/competition/CompetitionVoteTipView.h"
#include "game/competition/ContestViewKit.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/data/JsonTree.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
int number(const std::string& text) { return std::atoi(text.c_str()); }

// The code arrives as an int and is kept as text; vote turns it back with number() when sending.
// The "ranking" field lands in finalScore, which showVoteResult passes to ratingStars as the
// rating.
CompetitionPlayerData readSide(const engine::JsonNode& side) {
    CompetitionPlayerData player;
    player.code = std::to_string(side.getInt("code"));
    player.nick = side.getString("nick");
    player.level = side.getInt("level");
    player.finalScore = side.getInt("ranking");
    player.win = side.getInt("win");
    player.lose = side.getInt("lose");
    player.collection = side.getString("collection");
    return player;
}

}  // namespace

CompetitionVoteView::~CompetitionVoteView() = default;

CompetitionVoteView* CompetitionVoteView::create(const std::string& contestId) {
    return engine::createWith<CompetitionVoteView>(contestId);
}

// Returns null when there is no current PBase scene to hold the view, or when the view cannot be
// made.
CompetitionVoteView* CompetitionVoteView::showView(const std::string& contestId) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    CompetitionVoteView* view = create(contestId);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

// Linear and not clamped: 800 gives 3 stars, 1200 gives 4, 1600 gives 5, and 400 gives 2. Values
// beyond the five stars need no clamp here, because showStars only compares each star's number
// with the result.
float CompetitionVoteView::ratingStars(int rating) { return 3.0f + static_cast<float>(rating - 800) * 0.0025f; }

bool CompetitionVoteView::init(const std::string& contestId) {
    if (!ZQLayer::init()) return false;
    _contestId = contestId;
    initSceneJson(kLayout);
    initView();
    return true;
}

// Looks up the nodes once and keeps them by side, index 0 for the first panel and 1 for the
// second. A node the layout lacks stays null, which is why the later methods test these pointers
// before using them.
void CompetitionVoteView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = contest_view::loadLayout(this, file);
    if (!_layout) return;
    for (int side = 0; side < 2; ++side) {
        _nailLayers[side] = _layout->getSubLayer(side == 0 ? "nail_layer01" : "nail_layer02");
        ZQLayer* nails = _nailLayers[side];
        _fingers[side] = contest_view::fingers(contest_view::child(nails, "bg_nail/hand_layer"));
        _resultLayers[side] = dynamic_cast<ZQLayer*>(contest_view::child(nails, "result_layer"));
        _pictureFrames[side] = contest_view::sprite(nails, "nail_bg");
        _panels[side] = contest_view::sprite(nails, "bg_nail");
        _playerLayers[side] = dynamic_cast<ZQLayer*>(contest_view::child(_resultLayers[side], "player_layer"));
        // The result layer takes the touches that land on it, so a tap on a shown result does not
        // go on to the voting panel.
        if (ZQLayer* result = _resultLayers[side]) {
            result->setClickAble(true);
            result->noClickMoveEffect();
            result->setTouchSwallowsTouches(true);
        }
    }
    for (int i = 0; i < 4; ++i) {
        _milestoneIcons[i] = contest_view::sprite(_layout->getSubSprite(("reward0" + std::to_string(i + 1)).c_str()), "icon");
    }
    // Parks both panels outside their places without animation, so the first showVoteNail has
    // somewhere to slide them in from.
    hideVoteResult(false);
}

// With a contest id the first pair is requested at once. Without one a contest is drawn, and since
// the empty id differs from the drawn one, the vote tip comes up first and the pair is requested
// only on its confirm.
void CompetitionVoteView::initView() {
    contest_view::buildFrame(this, _layout, {true, false});
    if (!_contestId.empty()) {
        requestPair();
        refreshCompetitionInfo();
    } else {
        randomCompetition();
    }
    initAward();
}

// _closing makes this run once, and from then on versus answers, vote answers and the change
// button are ignored while the view waits for its removal.
void CompetitionVoteView::closeWithTip() {
    if (_closing) return;
    _closing = true;
    MsgBox::showView(FontsTemplate::text("fid_tips_44"), nullptr, 1);
    contest_view::removeSoon(this);
}

// Draws the contest for the next round of pairs. With two or more candidates the current one is
// taken out first, so the draw moves on; with a single candidate the current contest can come up
// again, and its next pair is requested without asking.
void CompetitionVoteView::randomCompetition() {
    std::vector<CompetitionData*> list = contests().getVoteCompetition();
    if (list.empty()) {
        closeWithTip();  // the last vote phase ended while the view was open
        return;
    }
    if (!_contestId.empty() && list.size() >= 2) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->id == _contestId) {
                list.erase(it);
                break;
            }
        }
    }
    // The modulo keeps the index inside the list whatever randomInt returns; the list is not empty
    // here, because the empty case has returned above and the erase needs at least two entries.
    const std::string picked = list[static_cast<size_t>(ZQUtils::randomInt(static_cast<int>(list.size()))) % list.size()]->id;
    if (picked == _contestId) {
        requestPair();
        return;
    }
    // The new id is stored before the player answers, so the summary and backgrounds behind the
    // tip already belong to the drawn contest. No pair is requested until onSwitchTipClosed gets a
    // confirm.
    _contestId = picked;
    std::weak_ptr<CompetitionVoteView*> weak = _alive;
    CompetitionVoteTipView::showView(picked, [weak, picked](MsgBoxBtnType button) {
        if (auto view = weak.lock()) (*view)->onSwitchTipClosed(button, picked);
    });
    refreshCompetitionInfo();
}

// Confirm requests a pair for the contest the tip was showing; the other button closes the whole
// voting view.
void CompetitionVoteView::onSwitchTipClosed(MsgBoxBtnType button, const std::string& contestId) {
    if (button == MsgBoxBtnType::Confirm) {
        contests().sendComgetversus(number(contestId));
    } else {
        contest_view::removeSoon(this);
    }
}

// Each side gets its own picture from one pattern: voteBackground puts "1" or "2" in place of the
// marker in VoteBg. A contest without a row leaves the shown texts and pictures as they are.
void CompetitionVoteView::refreshCompetitionInfo() {
    const CompetitionData* contest = contests().getCompetitionById(_contestId);
    const Competition* row = contest ? contest->competition.get() : nullptr;
    if (!row || !_layout) return;
    if (engine::Label* tip = _layout->getSubLabel("vote_tip")) tip->setString(row->summary);
    for (int side = 0; side < 2; ++side) {
        contest_view::loadPicture(_pictureFrames[side], contest_view::voteBackground(row->VoteBg, side == 0 ? "1" : "2"));
    }
}

void CompetitionVoteView::requestPair() {
    if (_contestId.empty()) return;
    contests().sendComgetversus(number(_contestId));
}

void CompetitionVoteView::onVersusReceived(const engine::JsonNode* data) {
    if (_closing || !data || !data->item("playera").isObject() || !data->item("playerb").isObject()) return;
    _sides[0] = readSide(data->item("playera"));
    _sides[1] = readSide(data->item("playerb"));
    // The first pair needs no exit animation, because initSceneJson has already parked the panels.
    if (_firstPair) {
        _firstPair = false;
        showVoteNail();
        return;
    }
    hideVoteResult(true);
    // The panels take 0.5 s to leave, so waiting 0.7 s exchanges the designs out of sight.
    // Shortening this below the slide time in hideVoteResult would make the swap visible.
    runActionDelay(0.7f, [this] { showVoteNail(); });
}

// Puts the pair in _sides on screen and opens voting for it. The old nails are children of the
// finger sprites and must go first, or the new design would be added on top of them.
void CompetitionVoteView::showVoteNail() {
    for (const auto& side : _fingers) {
        for (ZQSprite* finger : side) {
            if (finger) finger->removeAllChildren();
        }
    }
    for (int side = 0; side < 2; ++side) CompetitionModel::createNailByCollection(_fingers[side], _sides[side].collection, nullptr);
    _hasPair = true;
    // Reopens voting: this flag stays set after a successful vote until the next pair is shown
    // here.
    _voteSent = false;
    _chosen.clear();
    for (int side = 0; side < 2; ++side) {
        ZQLayer* nails = _nailLayers[side];
        if (ZQBase* like = contest_view::base(nails, "bg_like")) {
            like->setOnClick([this, side](engine::Node*, ZQTouchEvent*) { onLikeClicked(side); });
        }
        if (ZQBase* eyes = contest_view::base(nails, "bg_eyes/eyes")) {
            eyes->setOnClick([this, side](engine::Node*, ZQTouchEvent*) { onEyesClicked(side); });
        }
        if (ZQSprite* panel = _panels[side]) {
            panel->noClickMoveEffect();
            panel->setOnClick([this, side](engine::Node*, ZQTouchEvent* event) { onNailTapped(side, event); });
        }
    }
    if (ZQBase* change = _layout ? _layout->getSubSprite("change_button") : nullptr) {
        change->setOnClick([this](engine::Node*, ZQTouchEvent*) { onChangeClicked(); });
    }
    // Picks at random which panel starts moving; the other follows 0.1 s later. With secondFirst
    // true, k = 0 moves panel 1 and k = 1 moves panel 0.
    const bool secondFirst = ZQUtils::randomInt(2) == 1;
    for (int k = 0; k < 2; ++k) {
        ZQSprite* panel = _panels[secondFirst ? 1 - k : k];
        if (!panel) continue;
        panel->stopAllActions();
        engine::FiniteTimeAction* move = engine::EaseSineOut::create(engine::MoveTo::create(0.5f, panel->getSavedPosition()));
        if (k == 0) {
            panel->runAction(move);
        } else {
            panel->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), move));
        }
    }
}

void CompetitionVoteView::onLikeClicked(int side) { vote(side); }

// The click is bound to the whole panel, but only a touch inside the picture frame votes. The
// touch point is converted to the frame's own space so that it can be compared with the frame's
// content rectangle.
void CompetitionVoteView::onNailTapped(int side, ZQTouchEvent* event) {
    ZQSprite* frame = _pictureFrames[side ? 1 : 0];
    if (!frame || !event || !event->touch) return;
    const engine::Vec2 point = frame->convertToNodeSpace(event->touch->getLocation());
    if (!frame->getContentRectInNode().containsPoint(point)) return;
    vote(side);
}

void CompetitionVoteView::vote(int side) {
    if (!_hasPair || _voteSent) return;  // one vote per pair
    side = side ? 1 : 0;
    const CompetitionPlayerData& chosen = _sides[side];
    const CompetitionPlayerData& other = _sides[1 - side];
    _chosen = chosen.code;
    // Set before the request goes out, so a second tap is refused while the answer is still on its
    // way.
    _voteSent = true;
    // The answer may come after the view has been destroyed; the weak handle has expired by then
    // and the callback does nothing.
    std::weak_ptr<CompetitionVoteView*> weak = _alive;
    contests().sendComvote(number(_contestId), number(chosen.code), number(other.code), chosen.win, [weak](int rt) {
        if (auto view = weak.lock()) {
            if (rt != 0) (*view)->_voteSent = false;  // a failed vote: the same pair can be voted again
        }
    });
}

void CompetitionVoteView::onVoteReceived(const engine::JsonNode* data) {
    if (!_voteSent || _closing) return;  // not this view's vote
    if (data && data->item("rewards").isObject()) AwardLayer::showView(data->item("rewards"));
    // Shows the names and stars and starts the timer for the next pair, so a vote answer without
    // rewards still moves the loop on.
    showVoteResult();
    refreshAward(false);
}

void CompetitionVoteView::showVoteResult() {
    for (int side = 0; side < 2; ++side) {
        ZQLayer* result = _resultLayers[side];
        ZQLayer* player = _playerLayers[side];
        if (result) result->setVisible(true);
        contest_view::setText(player, "name", _sides[side].nick);
        contest_view::showStars(player, ratingStars(_sides[side].finalScore));
    }
    // The chosen side is found by comparing player codes, so _chosen must still hold the code
    // stored by vote; showVoteNail clears it for the next pair.
    const bool first = _chosen == _sides[0].code;
    contest_view::setShown(_playerLayers[0], "vote_in", first);
    contest_view::setShown(_playerLayers[1], "vote_in", !first);
    runActionDelay(kNextPairSeconds, [this] { nextVersus(); });
    for (ZQLayer* result : _resultLayers) {
        if (!result) continue;
        result->setVisible(true);
        // FadeIn raises the opacity from its current value, so the layer is made transparent
        // first.
        result->setOpacity(0);
        result->runAction(engine::FadeIn::create(0.5f));
    }
}

// Counts pairs that were voted on. Calls one to nine raise the counter to 1 to 9 and request
// another pair; the tenth makes it 10, which is above 9, so it returns to 0 and a contest is
// drawn. Pairs skipped with the change button do not pass through here and are not counted.
void CompetitionVoteView::nextVersus() {
    if (++_pairCounter > kPairsPerDraw - 1) {
        _pairCounter = 0;
        randomCompetition();
    } else {
        requestPair();
    }
}

void CompetitionVoteView::onChangeClicked() {
    if (!_hasPair || _closing) return;
    // Drops the timer of a shown result; otherwise it would fire later and request a second pair
    // on top of this one.
    stopAllActions();
    requestPair();
}

void CompetitionVoteView::onEyesClicked(int side) { CompetitionCheckView::showView(_sides[side ? 1 : 0].collection); }

// Sends the first panel up and the second down by its own height. The target is computed from the
// saved position, not the current one, so repeated calls or an interrupted slide do not add up.
void CompetitionVoteView::hideVoteResult(bool animated) {
    for (int side = 0; side < 2; ++side) {
        ZQLayer* result = _resultLayers[side];
        ZQSprite* panel = _panels[side];
        if (result) {
            result->stopAllActions();
            if (animated) {
                // Fading only makes the layer transparent; Hide then makes it really invisible,
                // and showVoteResult turns it visible again.
                result->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::Hide::create()));
            } else {
                result->setVisible(false);
            }
        }
        if (!panel) continue;
        const engine::Vec2 saved = panel->getSavedPosition();
        const float height = panel->getContentSize().height;
        const engine::Vec2 away(saved.x, side == 0 ? saved.y + height : saved.y - height);
        panel->stopAllActions();
        if (animated) {
            panel->runAction(engine::EaseSineIn::create(engine::MoveTo::create(0.5f, away)));
        } else {
            panel->setPositionY(away.y);
        }
    }
}

// Fills the four milestone bubbles from the VoteReward rows "1" to "4" and creates both bars.
// InitData comes before the first find, and refreshAward comes last because it sets the bars made
// here.
void CompetitionVoteView::initAward() {
    if (!_layout) return;
    VoteReward::InitData();
    ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    for (int i = 1; i <= 4; ++i) {
        ZQSprite* milestone = _layout->getSubSprite(("reward0" + std::to_string(i)).c_str());
        engine::Node* bubble = contest_view::child(milestone, "reward_bg");
        if (!milestone || !bubble) continue;
        if (const VoteReward* row = ConfigDataTemplateXml<VoteReward>::find(std::to_string(i))) {
            if (const Item* item = items.getItemConfById(std::to_string(row->rewardId))) {
                contest_view::loadPicture(contest_view::sprite(bubble, "icon"), item->icon);
            }
            contest_view::setText(bubble, "num", std::to_string(row->rewardNum));
        }
        milestone->setOnClick([bubble](engine::Node*, ZQTouchEvent*) {
            bubble->setVisible(true);
            // A second tap drops the running timer, so the bubble stays for a full 2 s from the
            // latest tap.
            bubble->stopAllActions();
            bubble->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::Hide::create()));
        });
    }
    if (ZQSprite* load = _layout->getSubSprite("load")) _firstBar = Utils4Me::createProgressBySp(load);
    if (ZQSprite* load = _layout->getSubSprite("load_30")) _secondBar = Utils4Me::createProgressBySp(load);
    refreshAward(true);
}

// Shows the vote count in one of three stages: up to 30 on the first bar with its milestones, 31
// to 99 on the second bar in rounds of ten, and from 100 on without counter or second-stage node.
// With instant the bar jumps to its value, otherwise it moves there in 0.5 s.
void CompetitionVoteView::refreshAward(bool instant) {
    if (!_layout) return;
    const int n = contests().getVoteNum();
    engine::Label* counter = _layout->getSubLabel("text_random");
    engine::Node* later = _layout->getSubNode("30later");
    auto moveBar = [instant](engine::ProgressTimer* bar, float x, bool restart) {
        if (!bar) return;
        if (instant) {
            bar->setPercentage(x);
            return;
        }
        // A full bar belongs to the finished round, so it is emptied first and fills upward again.
        // Otherwise going from vote 40 to 41 would run it backward from 100 to 10.
        if (restart && bar->getPercentage() >= 100.0f) bar->setPercentage(0);
        bar->stopAllActions();
        bar->runAction(engine::EaseSineOut::create(engine::ProgressTo::create(0.5f, x)));
    };
    // The steps at 5, 10, 20 and 30 votes each take a quarter of the bar, although they are not
    // equally far apart. For example 7 votes give 25 + 2 / 5 x 25 = 35 with one milestone reached,
    // and 15 votes give 50 + 5 / 10 x 25 = 62.5 with two.
    if (n <= 30) {
        if (counter) counter->setString(contest_view::formatText("fid_text_random2", std::to_string(n)));
        if (later) later->setVisible(false);
        int reached = 0;
        float x = 0;
        if (n < 5) {
            x = n / 5.0f * 25;
        } else if (n < 10) {
            reached = 1;
            x = 25 + (n - 5) / 5.0f * 25;
        } else if (n < 20) {
            reached = 2;
            x = 50 + (n - 10) / 10.0f * 25;
        } else if (n < 30) {
            reached = 3;
            x = 75 + (n - 20) / 10.0f * 25;
        } else {
            reached = 4;
            x = 100;
        }
        for (int i = 0; i < reached; ++i) contest_view::loadPicture(_milestoneIcons[i], kRewardedIcon);
        moveBar(_firstBar, x, false);
        return;
    }
    if (engine::Node* background = _layout->getSubNode("load_bg")) background->setVisible(false);
    for (int i = 1; i <= 4; ++i) {
        if (engine::Node* milestone = _layout->getSubNode(("reward0" + std::to_string(i)).c_str())) milestone->setVisible(false);
    }
    if (n >= 100) {
        if (later) later->setVisible(false);
        if (counter) counter->setVisible(false);
        return;
    }
    if (later) later->setVisible(true);
    // Maps the count to 1 to 10 within its round, so a finished round shows 10 and not 0: 31 gives
    // 1, 40 gives 10 and a full bar, 41 gives 1 again.
    const int k = (n - 1) % 10 + 1;
    if (counter) counter->setString(contest_view::formatText("fid_text_random", std::to_string(k)));
    moveBar(_secondBar, k / 10.0f * 100, true);
}

// An answer dispatched before this point is not heard, although init may already have sent the
// first request.
void CompetitionVoteView::onEnter() {
    ZQLayer::onEnter();
    _versusListener = dispatcher()->addCustomEventListener("EVENT_ONCOMGETVERSUS", [this](engine::EventCustom* event) {
        onVersusReceived(event->getUserDataAs<engine::JsonNode>());
    });
    _voteListener = dispatcher()->addCustomEventListener("EVENT_ONCOMVOTE", [this](engine::EventCustom* event) {
        onVoteReceived(event->getUserDataAs<engine::JsonNode>());
    });
}

// The listeners capture the raw view pointer, so they must be removed before the view can be
// destroyed.
void CompetitionVoteView::onExit() {
    ZQLayer::onExit();
    if (_versusListener) dispatcher()->removeEventListener(_versusListener);
    if (_voteListener) dispatcher()->removeEventListener(_voteListener);
    _versusListener = nullptr;
    _voteListener = nullptr;
}
