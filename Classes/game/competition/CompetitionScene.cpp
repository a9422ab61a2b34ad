/*
 * Runs the contest hub: a banner that pages through the live contests, four tabs that lead to the
 * challenge, vote, rank and shop views, and a counter of the player's votes. init loads the
 * layout, binds its nodes and then wires tabs and banner, in that order. onEnter adds the event
 * listeners, opens the contest the scene was entered for, if there is one, and plays the fly-in;
 * onExit removes the listeners. The rank tab works in two steps: the tap sends a request, and the
 * list opens when "EVENT_OPENRANKE" arrives.
 */
#include "game/competition/CompetitionScene.h"

#include "config/TextTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/MsgBox.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/competition/CompetitionChallengeView.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/CompetitionRankListView.h"
#include "game/competition/CompetitionReadView.h"
#include "game/competition/CompetitionVoteView.h"
#include "game/competition/ContestViewKit.h"
#include "game/guide/GuideModel.h"
#include "game/studio/StudioDesignView.h"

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

// A static object, so its constructor ties GameNumber::Competition to the two functions during
// program start-up, before a scene is asked for.
const PLoader s_loader(GameNumber::Competition, &CompetitionScene::createSceneNode,
                       &CompetitionScene::asyncLoadSceneResource);

CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// A view of the type among the scene's children.
template <class T>
bool hasView(engine::Node* scene) {
    // Looks at direct children only; a view nested deeper is not found. The cast also accepts
    // types derived from T.
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<T*>(child)) return true;
    }
    return false;
}

// One step of the fly-in played by showAni: the layout node, how far above its resting place it
// starts, and the wait and length in seconds.
struct Fly {
    const char* name;
    float rise;
    float delay;
    float duration;
};
// The delays overlap to make a wave: the first node settles after 0.4 seconds and the last after
// 0.25 + 0.35 = 0.6.
constexpr Fly kFlyIn[] = {{"com_layer", 50, 0, 0.4f},
                          {"challenge_bg", 25, 0.1f, 0.3f},
                          {"vote_bg", 25, 0.13f, 0.3f},
                          {"rank_layer", 10, 0.18f, 0.35f},
                          {"comshop_layer", 10, 0.25f, 0.35f}};

}  // namespace

// userData is either null or a string made with new, whose ownership passes to the scene; a
// pointer to a local or shared string would be deleted wrongly. It is taken over before init, so
// it is also released when init fails. autorelease likewise comes first and leaves a failed scene
// to the pool.
engine::Node* CompetitionScene::createSceneNode(void* userData) {
    auto* scene = new CompetitionScene();
    scene->_entryContest.reset(static_cast<std::string*>(userData));
    scene->autorelease();
    if (!scene->init()) {
        game_log::error("CompetitionScene::createSceneNode", "the hub cannot be made");
        return nullptr;
    }
    return scene;
}

void CompetitionScene::asyncLoadSceneResource() {
    // Loads the same layout file that init uses, ahead of the scene's creation.
    ZQLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

CompetitionScene::~CompetitionScene() = default;

bool CompetitionScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    bindNodes();
    initView();
    return true;
}

// Without a layout the members stay as they are, so the methods that use them test for null first.
void CompetitionScene::bindNodes() {
    ZQLayerJsonEx* layout = getSceneLayout();
    if (!layout) return;
    _banner = layout->getSubScrollLayer("compic_bg");
    _challengeTab = layout->getSubSprite("challenge_bg");
    _voteTab = layout->getSubSprite("vote_bg");
    _rankTab = layout->getSubLayer("rank_layer");
    _shopTab = layout->getSubLayer("comshop_layer");
    _dotTemplate = layout->getSubSprite("night");
}

void CompetitionScene::initView() {
    if (TopAndBottomLayer* bar = showTopAndBottomLayer(false)) {
        if (ZQLayerJsonEx* layout = getSceneLayout()) {
            if (ZQScrollLayer* content = layout->getSubScrollLayer("content_layer")) bar->autoAdaptation(content, true, nullptr, 0);
        }
        bar->showBackBtn(nullptr);
        bar->setBottomIndex(BottomMenuCompetition);
        bar->showTicketLayer();
        bar->showTheme(TopAndBottomLayer::Theme(contest_view::kContestTheme));
    }
    // The tabs differ in type and handler, so a table of member pointers lets one loop wire them
    // all. layer marks those that are plain layers, which get a touch area as large as their
    // content.
    const struct {
        ZQBase* tab;
        bool layer;
        void (CompetitionScene::*onClick)();
    } tabs[] = {{_challengeTab, false, &CompetitionScene::onChallengeClicked},
                {_voteTab, false, &CompetitionScene::onVoteClicked},
                {_rankTab, true, &CompetitionScene::onRankClicked},
                {_shopTab, true, &CompetitionScene::onShopClicked}};
    for (const auto& t : tabs) {
        if (!t.tab) continue;
        // Touches go on to the nodes below, so a drag that starts on a tab can still scroll the
        // content.
        t.tab->setTouchSwallowsTouches(false);
        t.tab->noClickMoveEffect();
        if (t.layer) {
            const engine::Size size = t.tab->nodeInstance()->getContentSize();
            t.tab->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
        }
        // Copied out of the table, which ends with this method while the click handler lives on.
        auto onClick = t.onClick;
        t.tab->setOnClick([this, onClick](engine::Node*, ZQTouchEvent*) { (this->*onClick)(); });
    }
    initBanner();
    // The template is only a pattern: its clones are made visible one by one in initBanner, and
    // with no live contest no dot is left on screen.
    if (_dotTemplate) _dotTemplate->setVisible(false);
}

// Adds one banner page per live contest and, if the template exists, one dot with it. A contest
// without a config row gets neither, which keeps pages and dots in step. With no live contests the
// method stops before page changes are hooked up.
void CompetitionScene::initBanner() {
    if (!_banner) return;
    _banner->setPageMode(true);
    const std::vector<CompetitionData*> alive = contests().getAliveCompetition();
    const int n = static_cast<int>(alive.size());
    for (int i = 0; i < n; ++i) {
        const CompetitionData* contest = alive[static_cast<size_t>(i)];
        const Competition* row = contest->competition.get();
        if (!row) continue;
        ZQSprite* page = ZQSprite::create();
        contest_view::loadPicture(page, row->banner2);
        page->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        page->setPosition(engine::Vec2(0, _banner->getContentSize().height / 2));
        const engine::Size size = page->getContentSize();
        _banner->addItem(ZQScrollItem::create(page, size.width, size.height), 0, nullptr, 0);
        page->noClickMoveEffect();
        // The handler keeps a copy of the id, not the record pointer, so it does not depend on how
        // long the model keeps the record.
        const std::string id = contest->id;
        page->setOnClick([id](engine::Node*, ZQTouchEvent*) { CompetitionReadView::showView(id); });
        _bannerContests.push_back(id);
        if (!_dotTemplate || !_dotTemplate->getParent()) continue;
        ZQBase* copy = _dotTemplate->clone(false, true);
        auto* dot = copy ? dynamic_cast<ZQSprite*>(copy->nodeInstance()) : nullptr;
        if (!dot) continue;
        _dotTemplate->getParent()->addChild(dot, _dotTemplate->getLocalZOrder());
        // The dot carries the contest's name; delayChangePage reads it back when the page is
        // turned.
        dot->setUserString(row->name);
        dot->setVisible(true);
        // Centres the dots on the template, 20 apart. With three contests and the template at x
        // 300 they stand at 280, 300 and 320.
        dot->setPosition(engine::Vec2(_dotTemplate->getPositionX() - 10.0f * (n - 1) + 20.0f * i, _dotTemplate->getPositionY()));
        contest_view::setShown(dot, "yes", false);
        _dots.push_back(dot);
    }
    if (n == 0) return;
    runActionDelay(0.1f, [this] {
        if (_banner) _banner->initWithSubNodes(true);
    });
    _banner->setOnPageChange([this](engine::Node* sender, int newPage, int oldPage) { delayChangePage(sender, newPage, oldPage); });
    // No page has been turned yet, so the first one is announced by hand; this sets the name label
    // and hands autoFlipPage to the banner helper.
    delayChangePage(nullptr, 0, 0);
}

void CompetitionScene::delayChangePage(engine::Node*, int newPage, int oldPage) {
    // Rejects negative pages and pages without a dot before _dots is indexed.
    if (newPage >= 0 && oldPage >= 0 && newPage < static_cast<int>(_dots.size())) {
        if (ZQLayerJsonEx* layout = getSceneLayout()) {
            if (engine::Label* name = layout->getSubLabel("comp_name")) name->setString(_dots[static_cast<size_t>(newPage)]->getUserString());
        }
    }
    contest_view::changeBannerPage(this, _dots, newPage, oldPage, [this] { autoFlipPage(); });
}

void CompetitionScene::autoFlipPage() { contest_view::turnBanner(_banner, _flipDirection); }

// Shows progress towards the next vote goal: up to 29 votes count towards 30, after that each
// further ten counts anew. 12 votes give "12/30", 30 give "0/10" and 47 give "7/10". From 100 on
// the counter is hidden.
void CompetitionScene::refreshVote() {
    ZQLayerJsonEx* layout = getSceneLayout();
    engine::Node* counter = _voteTab ? contest_view::child(_voteTab, "vote_num_bg") : nullptr;
    if (!layout || !counter) return;
    const int v = contests().getVoteNum();
    if (v >= 100) {
        counter->setVisible(false);
        return;
    }
    char text[32];
    if (v <= 29) {
        std::snprintf(text, sizeof text, "%d/%d", v, 30);
    } else {
        std::snprintf(text, sizeof text, "%d/%d", v % 10, 10);
    }
    contest_view::setText(counter, "vote_num", text);
}

void CompetitionScene::showAni() {
    ZQLayerJsonEx* layout = getSceneLayout();
    if (!layout) return;
    for (const Fly& fly : kFlyIn) {
        engine::Node* node = layout->getSubNode(fly.name);
        ZQBase* base = dynamic_cast<ZQBase*>(node);
        if (!node || !base) continue;
        // The saved position is the target, not the current one. If the scene is entered again in
        // mid-flight, the current position would still include part of the rise and the node would
        // come to rest too high.
        const engine::Vec2 saved = base->getSavedPosition();
        node->stopAllActions();
        node->setOpacity(0);
        node->setScale(1.02f);
        // With a saved y of 600, "com_layer" starts at 650 and sinks to 600 while it fades in and
        // shrinks from 1.02 to 1.
        node->setPosition(engine::Vec2(saved.x, saved.y + fly.rise));
        node->runAction(engine::Sequence::create(
            engine::DelayTime::create(fly.delay),
            engine::Spawn::create(engine::FadeIn::create(fly.duration),
                                  engine::EaseSineOut::create(engine::MoveTo::create(fly.duration, saved)),
                                  engine::ScaleTo::create(fly.duration, 1.0f))));
    }
}

void CompetitionScene::onEnter() {
    PBase::onEnter();
    _rankListener = dispatcher()->addCustomEventListener("EVENT_OPENRANKE", [this](engine::EventCustom*) {
        // A repeated event leaves a list that is already open alone.
        if (!hasView<CompetitionRankListView>(this)) CompetitionRankListView::showView();
    });
    _voteListener = dispatcher()->addCustomEventListener("EVENT_ONCOMVOTE", [this](engine::EventCustom*) { refreshVote(); });
    if (_entryContest) {
        // The id is copied and the member emptied before the views open, so coming back to this
        // scene later does not open the contest again.
        const std::string id = *_entryContest;
        _entryContest.reset();
        CompetitionChallengeView::showView();
        CompetitionReadView::showView(id);
    }
    guide().insertView(kGuideName, this);
    // The guide's check for a new step runs only when find() reports nothing, and it depends on
    // the furthest chapter node opened.
    if (!guide().find()) {
        guide().check(kGuideTrigger, morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenNode());
    }
    // Called once by hand, since votes may have changed while no listener was attached.
    refreshVote();
    showAni();
}

void CompetitionScene::onExit() {
    PBase::onExit();
    // Both handlers capture this, so they must leave the dispatcher with the scene. Nulling the
    // pointers keeps a second exit from removing them twice.
    if (_rankListener) dispatcher()->removeEventListener(_rankListener);
    if (_voteListener) dispatcher()->removeEventListener(_voteListener);
    _rankListener = nullptr;
    _voteListener = nullptr;
    guide().removeView(kGuideName);
}

void CompetitionScene::onChallengeClicked() {
    if (!hasView<CompetitionChallengeView>(this)) CompetitionChallengeView::showView();
}

void CompetitionScene::onVoteClicked() {
    if (contests().getVoteCompetition().empty()) {
        MsgBox::showView(FontsTemplate::text("fid_tips_44"), nullptr, 1);
        return;
    }
    if (!hasView<CompetitionVoteView>(this)) CompetitionVoteView::showView("");
}

// With no ranked contest a message is shown and nothing is sent. An open list or a batch request
// still pending ends the tap too, so quick taps do not send the request twice.
void CompetitionScene::onRankClicked() {
    if (contests().getRankCompetition().empty()) {
        MsgBox::showView(FontsTemplate::text("fid_tips_45"), nullptr, 1);
        return;
    }
    if (hasView<CompetitionRankListView>(this) || contests().isBatchTopsPending()) return;
    contests().sendComgettops(0, true);
}

void CompetitionScene::onShopClicked() {
    // tryOpen decides whether the studio is available; if it returns false, no view is opened.
    if (FunctionOpen::tryOpen(FunctionOpen::kStudio)) StudioDesignView::showView("");
}

ZQBase* CompetitionScene::getChallengeBtn() const { return _challengeTab; }

// Null if the scene has no top and bottom bar, so callers have to check; getCloseBtn behaves the
// same way.
ZQBase* CompetitionScene::getBottomBtn(int index) const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getMenuBtn(index) : nullptr;
}

ZQBase* CompetitionScene::getCloseBtn() const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getBackBtn() : nullptr;
}
