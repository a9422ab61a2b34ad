#include "game/sign/SignDailyView.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"

SignDailyView* SignDailyView::create() { return engine::createWith<SignDailyView>(); }

SignDailyView* SignDailyView::showView() { return dialog_layout::showOnScene<SignDailyView>(LOCAL_ZORDER_POPUP); }

bool SignDailyView::init() {
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    dialog_layout::bindClick(layout, "button_sign", [this](engine::Node*, ZQTouchEvent*) { onSignClicked(); });
    return true;
}

void SignDailyView::onEnter() {
    KXModalDialogEx::onEnter();
    morvaxen::Singleton<GuideModel>::getInstance()->insertView("SignDailyView", this);
}

void SignDailyView::onExit() {
    KXModalDialogEx::onExit();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("SignDailyView");
}

void SignDailyView::onSignClicked() {
    if (!ZQUtils::canClick("SIGN_BACK", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("SignDailyView");
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
    close(2);
}
