#pragma once
// The contest hub (game number 15): a banner of the contests taking entries (one page each,
// dots, the current contest's name, turning itself every 5 s back and forth), four tabs
// (challenge list, vote view, rank list after the ended contests' top lists, the studio's
// drawing list), the day's vote counter and the bar with the ticket counter, the contest title
// and the contest entry marked. On every entry it plays the fly-in of the banner block and the
// tabs, registers with the tutorial ("CompetitionScene") and lets a guide of trigger 5 start.
//
//   engine::Node* hub = CompetitionScene::createSceneNode(new std::string("301"));
//
// The entry datum is null or a heap-allocated std::string holding a contest id; the scene owns
// it from createSceneNode on (also when the scene never enters, or init fails) and, on its
// first onEnter, opens the challenge list with that contest's read view on top, then frees
// it. createSceneNode returns null when init fails. A tab opens no second view while its view
// is open, and the rank tab sends no second "comgettops" while one is out. Tabs act at once
// (no debounce, no sound of their own). Main thread only.
#include "PBase.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQBase;
class ZQLayer;
class ZQScrollLayer;
class ZQSprite;

class CompetitionScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailcompetition.json";
    static constexpr const char* kGuideName = "CompetitionScene";
    static constexpr int kGuideTrigger = 5;

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    CompetitionScene() = default;
    ~CompetitionScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void initSceneJson(const char* name) override { PBase::initSceneJson(name); }
    GameNumber getGameNumber() const override { return GameNumber::Competition; }

    // The challenge tab (null before the tabs are bound), for the tutorial.
    ZQBase* getChallengeBtn() const;
    // The bar's bottom menu entry i (1 home ... 5 studio), for the tutorial.
    ZQBase* getBottomBtn(int index) const;
    // The bar's back button.
    ZQBase* getCloseBtn() const;

    void refreshVote();
    void showAni();
    void delayChangePage(engine::Node* sender, int newPage, int oldPage);
    void autoFlipPage();

    void onChallengeClicked();
    void onVoteClicked();
    void onRankClicked();
    void onShopClicked();

    ZQScrollLayer* getBanner() const { return _banner; }
    const std::vector<ZQSprite*>& getDots() const { return _dots; }
    const std::vector<std::string>& getBannerContests() const { return _bannerContests; }
    int getFlipDirection() const { return _flipDirection; }
    const std::string* getEntryContest() const { return _entryContest.get(); }

private:
    void bindNodes();
    void initView();
    void initBanner();

    ZQScrollLayer* _banner = nullptr;
    ZQSprite* _challengeTab = nullptr;
    ZQSprite* _voteTab = nullptr;
    ZQLayer* _rankTab = nullptr;
    ZQLayer* _shopTab = nullptr;
    ZQSprite* _dotTemplate = nullptr;
    std::vector<ZQSprite*> _dots;
    std::vector<std::string> _bannerContests;
    int _flipDirection = 1;
    engine::EventListenerCustom* _rankListener = nullptr;
    engine::EventListenerCustom* _voteListener = nullptr;
    std::unique_ptr<std::string> _entryContest;
};
