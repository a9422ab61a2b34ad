#pragma once
// The slide-in settings panel that the bar's setting button opens over a blurred copy of the
// screen. It covers the window and takes every touch while shown. show() refreshes it and
// slides its panel in from the left edge; hide() slides it out, then hides the layer and
// dispatches "settingLayerHide" (no user data), on which the bar hides its blur picture.
//
// It shows the player's head icon, name, level and experience (against the next level's row
// of Experience), follows "NameChanged" and "HeadIconChanged", and offers: the music and sound
// switches (GameData::changeBgMusicOpen / changeSoundOpen; music on plays "Common:01", off
// stops it), the rename and head-icon dialogs, and the social bind ("bindfb" with the social
// account of the last sign-in of the social network, then the binding tip: rt 0 "bound", any
// other rt "refused"). Its hidden ShieldLayer shows while the bind request is out. The
// developer entry "GMuse" is hidden, as players never see it.
//
// The layout "game/json/NailSetting.json". Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "game/manager/FacebookPersonalMsg.h"

#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ShieldLayer;
class ZQLayerJsonEx;

class SettingLayer : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailSetting.json";
    static constexpr float kSlideSeconds = 0.3f;

    static SettingLayer* create();
    ~SettingLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void show();
    void hide();
    bool isShown() const { return _shown; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ShieldLayer* getShield() const { return _shield; }

    // The name, level, experience and switches from the player state.
    void refresh();
    void onMusicClicked();
    void onSoundClicked();
    // Binds the social account: "bindfb", then fbBindCallBack.
    void bindAccount(const FacebookPersonalMsg& account);
    void fbBindCallBack(int rt);
    // The account the bind button sends (the social sign-in's, once it has run).
    static FacebookPersonalMsg& socialAccount();

private:
    void bindEvents();

    ZQLayerJsonEx* _layout = nullptr;
    ShieldLayer* _shield = nullptr;
    bool _shown = false;
    std::vector<engine::EventListenerCustom*> _listeners;
};
