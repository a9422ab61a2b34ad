#pragma once
// The page of one contest before the player enters it ("game/json/Nailcompready.json"): theme,
// banner, the time left ("fid_comp_time" while entries run, "fid_comp_time1" before the start,
// when the start button is hidden; none for the tutorial contest), the situation, up to three
// limit conditions (each "buttonTip" slides in the panel of the items its condition accepts),
// the style and tag rows, the ticket cost, the four reward tiers and the start button, which
// opens the nail scene for the contest (entry kind 1, the contest id under key 2) once: later
// taps do nothing. The page keeps the contest id and looks the record up when it acts: an id
// the model does not know shows the layout and the bar only and the start does nothing.
// Reward and limit ids without an Item row, and counts missing from their list, are skipped.
//
//   CompetitionReadView::showView("301");
//
// Registered with the tutorial as "CompetitionReadView" while on screen (getStartBtn). While
// the panel is shown, a "GoodsNumIncrease" lists its items again. Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "game/competition/ContestViewKit.h"

#include <string>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class Competition;
class ZQLayerJsonEx;
class ZQScrollLayer;

class CompetitionReadView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nailcompready.json";
    static constexpr const char* kGuideName = "CompetitionReadView";
    static constexpr float kPanelDrop = 220.0f;
    static constexpr float kRewardStep = 75.0f;

    // Made and added to the current scene at z 1; null when it cannot be made.
    static CompetitionReadView* showView(const std::string& competitionId);
    static CompetitionReadView* create(const std::string& competitionId);

    CompetitionReadView() = default;
    ~CompetitionReadView() override;
    using ZQLayer::init;
    bool init(const std::string& competitionId);
    void onEnter() override;
    void onExit() override;

    void showLimitItem(const std::string& conditionId, bool force);
    void hideLimitItem();
    ZQBase* getStartBtn() const;
    void onStartBtnClicked();

    const std::string& getCompetitionId() const { return _competitionId; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getLimitList() const { return _limitList; }
    bool isPanelShown() const { return _panelShown; }
    bool hasStarted() const { return _started; }
    // The rows the page counted for its height (limit slots shown, style, tag).
    int getRequirementRows() const { return _rows; }

private:
    void initSceneJson(const char* file);
    void initView();
    void fillRewards(const Competition& row);
    void fitHeight(int rows, float rowHeight);

    ZQLayerJsonEx* _layout = nullptr;
    std::string _competitionId;
    ZQLayer* _panel = nullptr;
    ZQScrollLayer* _limitList = nullptr;
    contest_view::Template _rowTemplate;
    std::string _shownCondition;
    engine::EventListenerCustom* _goodsListener = nullptr;
    bool _panelShown = false;
    bool _started = false;
    int _rows = 0;
};
