#pragma once
// The ended contests ("game/json/NailRank.json"): a banner of at most three pages, one per
// latest ended contest with a top list, each showing a random top player's design, name and
// badge with the contest's name (turning by itself every 5 s back and forth, dots marking the
// page), and the list of every ended contest known to the model with its banner, name and
// date (the day the entries closed, "fid_comp_time" as its format). A page or a row (inside
// the list's area) opens the contest's rank view on page 1. Built once; nothing refreshes.
// Pages and rows keep contest ids and copies of their entries.
//
//   CompetitionRankListView::showView();
//
// Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "game/competition/ContestViewKit.h"

#include <string>
#include <vector>

class ZQLayerJsonEx;
class ZQScrollLayer;
class ZQSprite;

class CompetitionRankListView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailRank.json";

    static CompetitionRankListView* showView();
    static CompetitionRankListView* create();
    // The date text of an ended contest's row: the device-local day of start + entry hours.
    static std::string rowDate(long long startTime, int preparationHours);

    CompetitionRankListView() = default;
    ~CompetitionRankListView() override;
    bool init() override;

    void delayChangePage(engine::Node* sender, int newPage, int oldPage);
    void autoFlipPage();
    void onRowClicked(const std::string& contestId, ZQTouchEvent* event);

    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getList() const { return _list; }
    ZQScrollLayer* getBanner() const { return _banner; }
    const std::vector<ZQSprite*>& getDots() const { return _dots; }
    const std::vector<std::string>& getPageContests() const { return _pageContests; }
    const std::vector<std::string>& getRowContests() const { return _rowContests; }
    int getFlipDirection() const { return _flipDirection; }

private:
    void initSceneJson(const char* file);
    void initView();

    ZQLayerJsonEx* _layout = nullptr;
    ZQScrollLayer* _list = nullptr;
    ZQScrollLayer* _banner = nullptr;
    ZQSprite* _pageTemplate = nullptr;
    contest_view::Template _row;
    ZQSprite* _dotTemplate = nullptr;
    std::vector<ZQSprite*> _dots;
    std::vector<std::string> _pageContests;
    std::vector<std::string> _rowContests;
    int _flipDirection = 1;
};
