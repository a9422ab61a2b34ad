#include "game/sign/Sign7DayView.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"

Sign7DayView* Sign7DayView::create() { return engine::createWith<Sign7DayView>(); }

Sign7DayView* Sign7DayView::showView() { return dialog_layout::showOnScene<Sign7DayView>(LOCAL_ZORDER_POPUP); }

bool Sign7DayView::init() {
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    dialog_layout::bindClick(layout, "button_sign", [this](engine::Node*, ZQTouchEvent*) { onSignClicked(); });
    return true;
}

void Sign7DayView::onEnter() {
    KXModalDialogEx::onEnter();
    morvaxen::Singleton<GuideModel>::getInstance()->insertView("Sign7DayView", this);
}

void Sign7DayView::onExit() {
    KXModalDialogEx::onExit();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("Sign7DayView");
}

void Sign7DayView::onSignClicked() {
    if (!ZQUtils::canClick("SIGN_BACK", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("Sign7DayView");
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
    close(2);
}
