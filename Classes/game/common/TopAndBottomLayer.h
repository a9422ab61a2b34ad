#pragma once
// The top currency bar and the bottom scene menu that scenes show through
// PBase::showTopAndBottomLayer: the layout "game/json/NailFixed.json" with its top bar
// ("bg_up_layer") on the top edge of the visible area and its bottom bar ("bg_down_layer") on
// the bottom edge, and the geometry scenes fit their content into.
//
// Made with new, init() and autorelease; init() fails when the layout does not load.
#include "framework/widgets/ZQLayer.h"

class ZQLayerJsonEx;
class ZQSpriteImageView;

class TopAndBottomLayer : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailFixed.json";

    TopAndBottomLayer() = default;
    bool init() override;

    // Shows the setting button and hides the back button, which shares its place.
    void showSettingBtn();
    void hideSettingBtn();

    // The visible height minus the top bar and (while shown) the bottom bar.
    float getRemainingHeight() const;
    // The visible origin's y plus (while shown) the bottom bar's height.
    float getOriginY() const;

    ZQLayer* getTopBar() const { return _topBar; }
    ZQLayer* getBottomBar() const { return _bottomBar; }
    ZQSpriteImageView* getSettingButton() const { return _settingButton; }
    ZQSpriteImageView* getBackButton() const { return _backButton; }

private:
    void initJson();
    void bindNodes();
    void adaptation();

    ZQLayerJsonEx* _layout = nullptr;
    ZQLayer* _topBar = nullptr;
    ZQLayer* _bottomBar = nullptr;
    ZQSpriteImageView* _settingButton = nullptr;
    ZQSpriteImageView* _backButton = nullptr;
    bool _bottomBarShown = true;
};
