#pragma once
// The busy overlay of a scene: a spinning loading picture over a dim mask that takes every
// touch while it is shown. The scene base keeps one per scene (PBase::showLoadingLayer) and
// drives it by the custom event "SmallLoading".
//
// Its children, drawn in this order: a ShieldLayer (768 x 1663, takes every touch inside it
// while the overlay is visible, the fade-out included), the background picture with the
// spinner turning +360 degrees a second for as long as the overlay exists, and a
// BlackMaskLayer of black at alpha 100 over both. Without the shield (it could not be made)
// the overlay is built on and no longer blocks touches.
//
// Invisible after creation; show() makes it visible and fades it in over 0.5 s, hide() fades
// it out over 0.5 s and then hides it; each stops the other's fade first.
#include "framework/widgets/ZQLayer.h"

class BlackMaskLayer;
class ShieldLayer;

class SmallLoading : public ZQLayer {
public:
    static constexpr uint8_t kMaskAlpha = 100;

    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kImageFolder = "game/ui/new_item/";

    // Null when init fails.
    static SmallLoading* create();
    bool init() override;

    void show();
    void hide();

    BlackMaskLayer* getMask() const { return _mask; }
    ShieldLayer* getShield() const { return _shield; }

private:
    void initdata();

    BlackMaskLayer* _mask = nullptr;
    ShieldLayer* _shield = nullptr;
};
