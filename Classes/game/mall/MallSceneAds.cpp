// The mall's rewarded-video rows (IAP "Kind" 2, the key is the ad kind: "201" energy, "207"
// gold coins, "210" diamonds). Each kind has three views per period; the periods end at
// 05:00, 13:00 and 21:00 UTC. A row shows "%d/3", or once the views are spent the count-down
// to the next reset in place of its button text; it is enabled while a video is ready and a
// view is left (checked every frame under "adLoading").
//
// A tap shows the busy layer and starts the video. The busy layer goes when the video does
// not start (the shell's 2000 ms guard), when it is closed before its reward, when the
// reward's "mallbuy" is answered, and after LiveSettings::adBusySeconds of running frames
// without either outcome. The reward's request carries the kind it is for; its reply grants
// the IAP row's "ItemId" x "ItemNum" (never the server's figures), spends one view and starts
// the count-down of every kind that has none left.
#include "game/mall/MallScene.h"

#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/AwardLayer.h"
#include "game/common/VoiceController.h"
#include "game/competition/ContestViewKit.h"
#include "game/mall/MallBuyItemTip.h"
#include "game/manager/LiveSettings.h"
#include "game/manager/ScheduleManager.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/TimeUtils.h"

#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

constexpr const char* kAdBusyKey = "adBusy";

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

void showBusy(bool shown) {
    bool flag = shown;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("SmallLoading", &flag);
}

std::string viewsText(int left) { return std::to_string(std::max(0, left)) + "/" + std::to_string(MallScene::kAdViews); }

}  // namespace

// --- the row object ------------------------------------------------------------------------------

void MallScene::AdItem::setNumLabel(const std::string& text) {
    if (numLabel) numLabel->setString(text);
}

void MallScene::AdItem::setTime(const std::string& text) {
    if (timeLabel) timeLabel->setString(text);
}

void MallScene::AdItem::setEnabled(bool enabled) {
    if (button) button->setGrayEnabled(!enabled, true);
    if (base) base->setEnabled(enabled, true);
}

void MallScene::AdItem::showOrHideTime(bool show) {
    if (timeLabel) timeLabel->setVisible(show);
    if (button) {
        for (engine::Node* child : button->getChildren()) child->setVisible(!show);
    }
    setEnabled(true);
}

// --- rows ---------------------------------------------------------------------------------------

std::shared_ptr<MallScene::AdItem> MallScene::createAdItems() {
    ZQBase* row = cloneRow("free_bg", {"daily", "button_num/num", "num", "icon_bg/num", "time"});
    if (!row) return nullptr;
    engine::Node* node = row->nodeInstance();
    using contest_view::label;
    using contest_view::sprite;
    return std::make_shared<AdItem>(row, sprite(node, "more_bg/more"), label(node, "num"), sprite(node, "icon_bg/icon"),
                                    label(node, "icon_bg/num"), label(node, "time"),
                                    dynamic_cast<ZQSpriteImageView*>(contest_view::child(node, "button_num")));
}

engine::Node* MallScene::buildAdRow(const std::string& key) {
    const IAP* row = ConfigDataTemplateXml<IAP>::find(key);
    std::shared_ptr<AdItem> item = row ? createAdItems() : nullptr;
    if (!item) return nullptr;
    _adItems.emplace(key, item);  // a second row of the same kind is shown but not entered
    item->setIcon(row->Icon);
    item->setGoods(row->ItemName);
    item->setTitle(row->BonusName);
    item->setNumLabel(viewsText(gameData().getAdNumByKind(key)));
    ZQBase* base = item->getBase();
    base->noClickMoveEffect();
    base->setTouchSwallowsTouches(false);
    base->setUserString(key);
    base->setOnClick([this](engine::Node* n, ZQTouchEvent* e) { adItemClicked(n, e); });
    item->showOrHideTime(false);
    // A new mall shows the kind's current state at once.
    if (gameData().getAdNumByKind(key) == 0) {
        item->setTime(TimeUtils::formatTimeHMS(static_cast<int>(gameData().getAdCdByKind(key)), ""));
        item->showOrHideTime(true);
    }
    return base->nodeInstance();
}

// --- enabling and events --------------------------------------------------------------------------

void MallScene::refreshAdBtn() {
    schedule(
        [this](float) {
            for (const auto& [kind, item] : _adItems) {
                item->setEnabled(ZQUtils::isGetFreeRewardVideoReady(kind.c_str()) && gameData().getAdNumByKind(kind) > 0);
            }
        },
        kAdLoadingKey);
}

void MallScene::refreshAdItemData(engine::EventCustom* event, const std::string& adKind) {
    auto it = _adItems.find(adKind);
    const auto* record = event ? static_cast<const BuyDataLimit*>(event->getUserData()) : nullptr;
    if (it == _adItems.end() || !record) return;
    it->second->setNumLabel(viewsText(record->num));
    it->second->setTime(TimeUtils::formatTimeHMS(static_cast<int>(std::clamp<int64_t>(record->cd, 0, INT32_MAX)), ""));
    it->second->showOrHideTime(record->num == 0);
}

void MallScene::adItemClicked(engine::Node* node, ZQTouchEvent* event) {
    auto* base = dynamic_cast<ZQBase*>(node);
    if (!base || !acceptTap("adItemClicked", kOthers, event)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    const std::string kind = base->getUserString();
    if (!ZQUtils::isGetFreeRewardVideoReady(kind.c_str())) return;
    showBusy(true);
    setAdId(kind);
    QuillmereHelper::trackSingleEvent({"ads", "0", "3", kind});
    ZQUtils::setGetFreeUnlocked(kind.c_str(), false);
    if (!ZQUtils::playGetFreeRewardVideo(kind.c_str())) {
        showBusy(false);
        return;
    }
    // Running frames only: while the video plays the director stops its timers.
    scheduleOnce([](float) { showBusy(false); }, static_cast<float>(LiveSettings::current().adBusySeconds), kAdBusyKey);
}

void MallScene::onGetFreeVideoClosedBeforeUnlocked(const char* key) {
    PBase::onGetFreeVideoClosedBeforeUnlocked(key);
    unschedule(kAdBusyKey);
    showBusy(false);
    QuillmereHelper::trackSingleEvent({"ads", "0", "4", key ? key : ""});
}

void MallScene::onGetFreeVideoUnlocked(const char* key) {
    PBase::onGetFreeVideoUnlocked(key);
    unschedule(kAdBusyKey);
    showBusy(false);  // the request shows its own busy layer until its answer
    const std::string kind = key ? key : "";
    if (!ConfigDataTemplateXml<IAP>::find(kind)) {
        game_log::warn("MallScene", "no IAP row for the ad kind " + kind + ": nothing asked");
        return;
    }
    engine::WeakRef<MallScene> self(this);
    MallBuyItemTip::sendMallBuy(kind, [self, kind](int code, const engine::JsonNode* data) {
        getAdRewardSuccess(code, data, kind, self.get() != nullptr);
    });
    QuillmereHelper::trackSingleEvent({"ads", "0", "5", kind});
}

int MallScene::secondsToNextAdReset() {
    const ScheduleManager* clock = gameData().getSystemData().getScheduleManager();
    if (!clock) return 0;
    return std::min({clock->getDisdanceWithATime(5), clock->getDisdanceWithATime(13), clock->getDisdanceWithATime(21)});
}

void MallScene::getAdRewardSuccess(int resultCode, const engine::JsonNode* data, const std::string& kind,
                                   bool sceneAlive) {
    if (resultCode == -1 || !data || data->getInt("rt", -1) != 0) return;
    const IAP* row = ConfigDataTemplateXml<IAP>::find(kind);
    if (!row) {
        game_log::warn("MallScene", "no IAP row for the ad kind " + kind + ": nothing granted");
        return;
    }
    const std::string goods = std::to_string(row->ItemId);
    gameData().changeOwnGoods(goods, row->ItemNum);
    const char* code = goods == "1001" ? "1" : goods == "1004" ? "2" : "3";
    QuillmereHelper::trackSingleEvent({"ads", "0", "6", code, std::to_string(row->ItemNum)});
    if (sceneAlive) AwardLayer::showView(goods, row->ItemNum);
    gameData().setAdTimeByKind(kind, std::max(0, gameData().getAdNumByKind(kind) - 1), 0);
    const int wait = secondsToNextAdReset();
    for (const char* other : {GameData::kCoinsAd, GameData::kGemsAd, GameData::kEnergyAd}) {
        if (gameData().getAdNumByKind(other) == 0) gameData().setAdTimeByKind(other, 0, wait);
    }
}
