#pragma once
// The contest list of the hub ("game/json/Nailchallenge.json"): the contests taking entries,
// coming soon and being voted on, each group under its title, each entry with its banner,
// name, summary, time left and the recommended and entered marks. A tap on a running or
// coming-soon entry inside the list's area opens its read view; voting entries only inform.
// Built once from the model and the clock; only the ticket label follows "GoodsNumIncrease".
// Under guide "10030" the tutorial contest comes first among the running ones and is the
// tutorial's target (getCompetitionBtn). Entries keep contest ids, never records.
//
//   CompetitionChallengeView::showView();
//
// Registered with the tutorial as "CompetitionChallengeView" while on screen. Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "game/competition/ContestViewKit.h"

#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQLayerJsonEx;
class ZQScrollLayer;

class CompetitionChallengeView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nailchallenge.json";
    static constexpr const char* kGuideName = "CompetitionChallengeView";
    static constexpr const char* kTutorialGuide = "10030";
    static constexpr const char* kSectionPicture = "game/ui/UI_competition/bg_10.png";

    static CompetitionChallengeView* showView();
    static CompetitionChallengeView* create();

    CompetitionChallengeView() = default;
    ~CompetitionChallengeView() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    ZQBase* getCompetitionBtn() const { return _competitionBtn; }
    void onEntryClicked(const std::string& contestId, ZQTouchEvent* event);
    void onGoodsNumIncrease(const std::string& goodsId);

    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getList() const { return _list; }
    // Per list item: the contest id of an entry, "" for a section title.
    const std::vector<std::string>& getItemContests() const { return _itemContests; }

private:
    void initSceneJson(const char* file);
    void initView();

    ZQBase* _competitionBtn = nullptr;
    ZQLayerJsonEx* _layout = nullptr;
    ZQScrollLayer* _list = nullptr;
    contest_view::Template _title;
    contest_view::Template _entry;
    engine::EventListenerCustom* _goodsListener = nullptr;
    std::vector<std::string> _itemContests;
};
