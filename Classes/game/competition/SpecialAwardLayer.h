#pragma once
// The one-time award pop-up of the contest tutorial ("game/json/Nailteacher.json"): the goods
// of the Gift row "1" in six slots (a slot with goods id 0, or a goods without an Item row, is
// hidden) and the claim button, which sends "updateappflag" with step 1 and stays disabled
// until the answer: on "EVENT_FIRSTCOMPETITIONAWARD" the award pop-up shows the rewards and
// this one closes (animation 2); a failed answer (result code other than 0) enables the claim
// again. Without the Gift row the slots keep the layout's look and the claim does nothing.
//
//   SpecialAwardLayer::showView();
//
// Registered with the tutorial as "SpecialAwardLayer" from 0.01 s after it enters until it
// exits (getClaimBtn). Main thread only.
#include "kit/KXModalDialogEx.h"

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQLayerJsonEx;

class SpecialAwardLayer : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailteacher.json";
    static constexpr const char* kGuideName = "SpecialAwardLayer";

    static SpecialAwardLayer* showView();
    static SpecialAwardLayer* create();

    SpecialAwardLayer() = default;
    ~SpecialAwardLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    ZQBase* getClaimBtn() const;
    void onClaimClicked();
    bool isClaimPending() const { return _claimPending; }
    ZQLayerJsonEx* getLayout() const { return _awardLayout; }

private:
    void initView();
    void setClaimEnabled(bool enabled);

    ZQLayerJsonEx* _awardLayout = nullptr;
    engine::EventListenerCustom* _awardListener = nullptr;
    bool _claimPending = false;
    bool _hasGift = false;
};
