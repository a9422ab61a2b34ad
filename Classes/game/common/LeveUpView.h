#pragma once
// The pop-up that celebrates a rise in the player's level. Made with the level before the gain,
// it reads the current level itself and shows both ("Lv.4", "Lv.5"), the energy caps of the two
// levels' Experience rows ("num1", at half scale, and "num2") and the sum of the rewards of
// every level gained ("reward_num": its layout text used as the format, filled safely).
//
//   LeveUpView::showView(oldLevel);   // into the current scene at depth 1
//
// Its skeleton ("game/skeleton/UI_Reward_LevelUp") loads in the background behind the busy
// overlay ("SmallLoading" true, then false once loaded); only then is the layout built. The
// panel rises into place in 0.6 s, the close cue fades in over 0.2 s, and from then on
// (0.8 s) a tap on the background removes the pop-up 0.01 s later. On exit the new-package
// promotion and the tutorial get their turn.
//
// A load that completes after the pop-up has gone is dropped (the overlay is still hidden);
// a level without an Experience row leaves its labels as the layout has them and adds 0.
// With no current scene nothing is shown. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <memory>
#include <string>

class ZQLayerJsonEx;

class LeveUpView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nail_levelup.json";
    static constexpr const char* kSkeleton = "game/skeleton/UI_Reward_LevelUp/UI_Reward_LevelUp.json";
    static constexpr const char* kAtlas = "game/skeleton/UI_Reward_LevelUp/UI_Reward_LevelUp.atlas";
    static constexpr float kRiseSeconds = 0.6f;
    static constexpr float kCueSeconds = 0.2f;
    static constexpr float kRiseDistance = 250.0f;

    static void showView(int oldLevel);
    // Null when init fails.
    static LeveUpView* create(int oldLevel);

    explicit LeveUpView(int oldLevel) : _oldLevel(oldLevel) {}
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The sum of the Experience rewards of the levels above oldLevel up to newLevel.
    static int rewardSum(int oldLevel, int newLevel);

    ZQLayerJsonEx* getLayout() const { return _layout; }
    int getOldLevel() const { return _oldLevel; }
    bool isClosable() const { return _closable; }

private:
    void asyncLoadResource();
    void onLoadRes();
    void initSceneJson(const char* file);
    void initView();

    int _oldLevel = 0;
    ZQLayerJsonEx* _layout = nullptr;
    bool _closable = false;
};
