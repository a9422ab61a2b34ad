#pragma once
// The mall (game number 13). Its entry parameter, when set, points to an int tab index that
// init() reads: 0 packages, 1 gem packs, 2 the others; none (or an index outside 0-2) opens
// tab 2. While it is shown it switches tab on "MallScenePageChanged" (user data: int*).
//
// Small form: its layout under the bar with the mall title and three tabs ("tab_0" to
// "tab_2"), each with the mark "yes" of the current tab; a tap on a tab switches to it.
#include "PBase.h"

namespace engine {
class EventListenerCustom;
}  // namespace engine

class MallScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailshoppingmall.json";
    static constexpr int kTabCount = 3;
    static constexpr int kDefaultTab = 2;

    static engine::Node* createSceneNode(void* pageData);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    GameNumber getGameNumber() const override { return GameNumber::Mall; }

    void showPage(int tab);
    int getCurPage() const { return _page; }

private:
    int _page = kDefaultTab;
    engine::EventListenerCustom* _pageListener = nullptr;
};
