#pragma once
// The studio hub (game number 11). Small form: its layout under the bar with the studio
// title and the studio entry of the bottom menu marked. It takes no entry parameter; back leaves it by the bar's
// default way back.
#include "PBase.h"

class ZQBase;

class StudioScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/NailStudio.json";

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    GameNumber getGameNumber() const override { return GameNumber::Studio; }
    // The bar's bottom menu entry i (1 home ... 5 studio), for the tutorial.
    ZQBase* getBottomBtn(int index) const;
    // The bar's back button.
    ZQBase* getCloseBtn() const;
};
