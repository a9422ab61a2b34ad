/*
 * Fills six reward slots from one gift row and carries a claim from the button to its outcome.
 * init loads the layout before the modal base takes it over, then initView fills the slots and
 * binds the button. A click locks the claim and sends the request; the reply callback deals with
 * failure, while success arrives through the award event that onEnter listens for. onExit undoes
 * both the tutorial registration and the listener, so each stay on the scene starts afresh.
 */
#include "game/competition/SpecialAwardLayer.h"

#include "config/GoodsTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "game/common/AwardLayer.h"
#include "game/common/DialogLayout.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/ContestViewKit.h"
#include "game/guide/GuideModel.h"

#include "engine/data/JsonTree.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

namespace {

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

SpecialAwardLayer::~SpecialAwardLayer() = default;

SpecialAwardLayer* SpecialAwardLayer::create() { return engine::createWith<SpecialAwardLayer>(); }

SpecialAwardLayer* SpecialAwardLayer::showView() {
    return dialog_layout::showOnScene<SpecialAwardLayer>(LOCAL_ZORDER_TOP_POPUP);
}

bool SpecialAwardLayer::init() {
    // A layout that is already loaded is kept, and nothing goes on without one, since initView
    // uses it unchecked.
    if (!_awardLayout) _awardLayout = dialog_layout::loadCentred(kLayout);
    if (!_awardLayout || !KXModalDialogEx::init(_awardLayout, true)) return false;
    initView();
    return true;
}

void SpecialAwardLayer::initView() {
    Gift::InitData();
    const Gift* gift = ConfigDataTemplateXml<Gift>::find("1");
    if (!gift) return;
    _hasGift = true;
    const int ids[] = {gift->itemId1, gift->itemId2, gift->itemId3, gift->itemId4, gift->itemId5, gift->itemId6};
    const int counts[] = {gift->itemNum1, gift->itemNum2, gift->itemNum3, gift->itemNum4, gift->itemNum5, gift->itemNum6};
    ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    for (int slot = 0; slot < 6; ++slot) {
        // Slot 0 pairs "reward_icon1" with itemId1 and itemNum1; a layout without that icon skips
        // the slot.
        ZQSprite* icon = _awardLayout->getSubSprite(("reward_icon" + std::to_string(slot + 1)).c_str());
        if (!icon) continue;
        const Item* item = ids[slot] != 0 ? items.getItemConfById(std::to_string(ids[slot])) : nullptr;
        if (!item) {
            icon->setVisible(false);
            continue;
        }
        contest_view::loadPicture(contest_view::sprite(icon, "gold_icon"), item->icon);
        contest_view::setText(icon, "gold_num_text", std::to_string(counts[slot]));
    }
    if (ZQBase* claim = getClaimBtn()) claim->setOnClick([this](engine::Node*, ZQTouchEvent*) { onClaimClicked(); });
}

ZQBase* SpecialAwardLayer::getClaimBtn() const { return _awardLayout ? _awardLayout->getSubSprite("button_claim") : nullptr; }

void SpecialAwardLayer::setClaimEnabled(bool enabled) {
    if (ZQBase* claim = getClaimBtn()) claim->setClickAble(enabled);
}

void SpecialAwardLayer::onClaimClicked() {
    // Checked here as well as by disabling the button, because this method is public and can be
    // called without a click.
    if (!_hasGift || _claimPending) return;
    _claimPending = true;
    setClaimEnabled(false);
    // The callback holds a reference, so the object still exists if the reply comes after the
    // pop-up has left the scene; the parent check then leaves it alone.
    engine::RefPtr<SpecialAwardLayer> self(this);
    morvaxen::Singleton<CompetitionModel>::getInstance()->sendUpdateappflag(1, [self](int rt) {
        // The award event, dispatched before this runs, closed the pop-up on success.
        if (rt != 0 && self->getParent()) {
            self->_claimPending = false;
            self->setClaimEnabled(true);
        }
    });
}

void SpecialAwardLayer::onEnter() {
    KXModalDialogEx::onEnter();
    runActionDelay(0.01f, [this] {
        // Registered before find(), because the tutorial's claim step looks the pop-up up by this
        // name.
        guide().insertView(kGuideName, this);
        guide().find();
    });
    _awardListener = dispatcher()->addCustomEventListener("EVENT_FIRSTCOMPETITIONAWARD", [this](engine::EventCustom* event) {
        // An event without rewards still closes this pop-up.
        if (const engine::JsonNode* rewards = event->getUserDataAs<engine::JsonNode>()) AwardLayer::showView(*rewards);
        close(2);
    });
}

void SpecialAwardLayer::onExit() {
    KXModalDialogEx::onExit();
    guide().removeView(kGuideName);
    // The listener captures this object, so it must not outlast the stay on the scene.
    if (_awardListener) dispatcher()->removeEventListener(_awardListener);
    _awardListener = nullptr;
}
