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

Sign7DayView* Sign7DayView::showView() {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    Sign7DayView* view = create();
    if (!view) return nullptr;
    scene->addView(view, LOCAL_ZORDER_POPUP);
    view->show(2, true);
    return view;
}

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
