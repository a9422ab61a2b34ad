#pragma once
// The busy overlay of a scene: a spinning loading picture over a dim mask that takes every
// touch while it is shown. The scene base keeps one per scene (PBase::showLoadingLayer) and
// drives it by the custom event "SmallLoading".
//
// Invisible after creation; show() makes it visible and fades it in over 0.5 s, hide() fades
// it out over 0.5 s and then hides it; each stops the other's fade first.
#include "framework/widgets/ZQLayer.h"

class SmallLoading : public ZQLayer {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kImageFolder = "game/ui/new_item/";

    // Null when init fails.
    static SmallLoading* create();
    bool init() override;

    void show();
    void hide();

private:
    void initdata();
};
