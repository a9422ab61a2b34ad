#pragma once
// The slide-in settings panel that the bar's setting button opens over a blurred copy of the
// screen. It covers the window and takes every touch while shown. show() slides its panel in
// from the left edge; hide() slides it out, then hides the layer and dispatches
// "settingLayerHide" (no user data), on which the bar hides its blur picture.
//
// Small form: the layout "game/json/NailSetting.json" with its close button
// ("button_close"); the developer entry "GMuse" is hidden, as players never see it.
// Main thread only.
#include "framework/widgets/ZQLayer.h"

class ZQLayerJsonEx;

class SettingLayer : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailSetting.json";
    static constexpr float kSlideSeconds = 0.3f;

    static SettingLayer* create();
    bool init() override;

    void show();
    void hide();
    bool isShown() const { return _shown; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void bindEvents();

    ZQLayerJsonEx* _layout = nullptr;
    bool _shown = false;
};
