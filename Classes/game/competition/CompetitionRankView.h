#pragma once
// The outcome of one ended contest ("game/json/NailRankready.json") in two pages switched by
// two tabs: the top list (page 1: rows of three cells with badge, nick, score and stars, at
// most 51 entries, and a panel with the picked player's design, name, badge, score and stars)
// and the player's own result (page 2, showMyLayer: the entered design, name, badge, total
// score and stars, the three score parts, the tag or style plate and the three reward tiers;
// building it claims a waiting reward once). A page is built on its first showing; its tab
// only switches afterwards. "EVENT_OPENRANKELIST" for this view's contest rebuilds page 1 (rows
// cleared first), "EVENT_SHOWMYRESULT" rebuilds page 2 (designs cleared first, reward tiles
// built once), "EVENT_GETCOMPETITIONAWARD" shows the award pop-up.
//
//   CompetitionRankView::showView("525", 1);
//
// The view keeps the contest id and copies of the entries it shows, never pointers into the
// model: a list refilled or a login rebuild while it is open leaves nothing dangling. An id the
// model does not know shows the bar and the tabs only. Page types other than 1 and 2 show
// neither page. Reward ids without an Item row and counts missing from their list are skipped.
// Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/ContestViewKit.h"

#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQLayerJsonEx;
class ZQScrollLayer;
class ZQSprite;

enum RankPageType : int { RankPageTop = 1, RankPageMine = 2 };

class CompetitionRankView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailRankready.json";
    static constexpr int kMaxStart = 50;
    static constexpr float kRewardStep = 70.0f;

    static CompetitionRankView* showView(const std::string& id, int page);
    static CompetitionRankView* create(const std::string& id, int page);

    CompetitionRankView() = default;
    ~CompetitionRankView() override;
    using ZQLayer::init;
    bool init(const std::string& id, int page);
    void onEnter() override;
    void onExit() override;

    void showRankLayer();
    ZQScrollItem* createItem();
    void showPlayerInfo(const CompetitionPlayerData& entry);
    void showMyLayer();

    void onScoreBtnClicked();
    void onMeBtnClicked();
    void onRankItemClicked(const CompetitionPlayerData& entry, ZQTouchEvent* event);
    void onEyesClicked();

    const std::string& getContestId() const { return _id; }
    int getPage() const { return _page; }
    bool isTopListBuilt() const { return _topBuilt; }
    bool isOwnResultBuilt() const { return _mineBuilt; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getList() const { return _list; }
    const CompetitionPlayerData& getShownEntry() const { return _shown; }

private:
    void initSceneJson(const char* file);
    void initView();
    void switchTo(int page);
    void fillCell(engine::Node* cell, const CompetitionPlayerData& entry);
    void fillRewardTiers(const Competition& row);

    ZQLayerJsonEx* _layout = nullptr;
    std::string _id;
    int _page = 0;
    ZQSprite* _scoreTab = nullptr;
    ZQSprite* _meTab = nullptr;
    ZQLayer* _highLayer = nullptr;
    ZQLayer* _resultLayer = nullptr;
    bool _topBuilt = false;
    bool _mineBuilt = false;
    bool _tiersBuilt = false;
    ZQScrollLayer* _list = nullptr;
    contest_view::Template _row;
    CompetitionPlayerData _shown;
    std::vector<engine::EventListenerCustom*> _listeners;
};
