#pragma once
// The contest hub (game number 15). Small form: its layout under the bar with the ticket
// counter, the contest title and the contest entry of the bottom menu marked. It takes no entry parameter; back leaves
// it by the bar's default way back.
#include "PBase.h"

class ZQBase;

class CompetitionScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailcompetition.json";

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    GameNumber getGameNumber() const override { return GameNumber::Competition; }
    // The bar's bottom menu entry i (1 home ... 5 studio), for the tutorial.
    ZQBase* getBottomBtn(int index) const;
    // The bar's back button.
    ZQBase* getCloseBtn() const;
};
