#include "game/nail/NailGoodsTip.h"

#include "framework/utils/GameLog.h"
#include "game/nail/NailCardDialog.h"

NailGoodsTip::NailGoodsTip(engine::Node* parent) : _parent(parent) {}

NailGoodsTip::~NailGoodsTip() {
    if (_dialog && _dialog->getParent()) _dialog->removeFromParent();
}

void NailGoodsTip::show(const std::string& goodsId) {
    if (!_parent) {
        game_log::warn("NailGoodsTip::show", "no parent: the tip of " + goodsId + " is not shown");
        return;
    }
    if (!_dialog) {
        _dialog = NailCardDialog::create(false);
        if (!_dialog) return;
        _parent->addChild(_dialog.get(), kDialogDepth);
    }
    _goodsId = goodsId;
    _dialog->show(KXModalDialogAnimationBackOut, true);
}

void NailGoodsTip::hide() {
    if (_dialog && _dialog->isShowing()) _dialog->close(KXModalDialogAnimationShownType);
}

bool NailGoodsTip::isShowing() const { return _dialog && _dialog->isShowing(); }
