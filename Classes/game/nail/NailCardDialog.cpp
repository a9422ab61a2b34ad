/*
 * Builds the card first and hands it to the base dialog as content, so a picture that does not
 * load ends the setup early and create deletes the unfinished object. Showing is a separate step
 * that needs a current scene.
 */
#include "game/nail/NailCardDialog.h"

#include "PBase.h"
#include "data/GameData.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "utils/Utils4Me.h"

NailCardDialog* NailCardDialog::create(bool removeOnClose) {
    auto* dialog = new NailCardDialog();
    if (!dialog->initCard(removeOnClose)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool NailCardDialog::initCard(bool removeOnClose) {
    ZQSprite* card = ZQSprite::create(kCardPicture, true);
    if (!card) {
        game_log::error("NailCardDialog::initCard", std::string("the card picture does not load: ") + kCardPicture);
        return false;
    }
    const engine::Size size = card->getContentSize();
    // Guards the divisions. Width and height are scaled separately, so a 240 by 120 picture gets
    // the factors 2 and 3 and is stretched to the card's size.
    if (size.width > 0 && size.height > 0) {
        card->setScaleX(kCardWidth / size.width);
        card->setScaleY(kCardHeight / size.height);
    }
    const engine::Size win = Utils4Me::getWinSize();
    card->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    if (!KXModalDialogEx::init(card, removeOnClose)) return false;
    // A tap on the card closes; so does one beside it.
    card->setOnClick([this](engine::Node*, ZQTouchEvent*) { close(KXModalDialogAnimationShownType); });
    setClickOutsideClose(true);
    return true;
}

// On false the dialog has not been added anywhere, so one from create goes with its autorelease
// unless the caller retains it.
bool NailCardDialog::addToCurrentScene(NailCardDialog* dialog, int depth, const char* who) {
    if (!dialog) return false;
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn(who, "no current scene: the dialog is not shown");
        return false;
    }
    scene->addView(dialog, static_cast<LOCAL_ZORDER>(depth));
    dialog->show(KXModalDialogAnimationBackOut, true);
    return true;
}
