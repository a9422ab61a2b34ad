/*
 * Wraps a reusable one-button modal dialog in a layer. init creates the dialog around its layout
 * and then looks up the labels; after that the texts can be changed and show() and hide() called
 * repeatedly. They use the dialog unchecked, so init must have succeeded first.
 */
#include "game/common/OnlyOkBtnDialog.h"

#include "framework/utils/GameLog.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "kit/KXModalDialogEx.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

void setText(engine::Label* label, const std::string& text) {
    // A label the layout lacks is null here, and its setter then changes nothing.
    if (label) label->setString(text);
}

}  // namespace

bool OnlyOkBtnDialog::init() {
    if (!ZQLayer::init()) return false;
    createDialog();
    // A dialog exists only when the layout loaded too, so this one check also covers the layout
    // that bindNodes reads.
    if (!_dialog) return false;
    bindNodes();
    return true;
}

void OnlyOkBtnDialog::createDialog() {
    _content = ZQLayerJsonEx::create(kLayout);
    if (!_content) {
        game_log::error("OnlyOkBtnDialog::init", std::string("the dialog's layout does not load: ") + kLayout);
        return;
    }
    // The same dialog is shown again after each close and is held by a plain pointer, so it has to
    // stay attached to this layer through closing.
    _dialog = KXModalDialogEx::create(_content, false);
    if (!_dialog) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Utils4Me::placeCentred(_content, engine::Vec2(win.width / 2, win.height / 2));
    if (ZQBase* ok = _content->getSubBase("button_confirm2")) {
        ok->setOnClick([this](engine::Node*, ZQTouchEvent*) { onOkClicked(); });
    }
    addChild(_dialog);
}

void OnlyOkBtnDialog::bindNodes() {
    _titleLabel = _content->getSubLabel("theme");
    _contentLabel = _content->getSubLabel("text");
    _buttonLabel = _content->getSubLabel("Text_3");
}

// Hidden before the function runs, so that the function may show the dialog again at once.
void OnlyOkBtnDialog::onOkClicked() {
    _dialog->setVisible(false);
    _dialog->close(KXModalDialogAnimationNone);
    if (_onOk) _onOk();
}

void OnlyOkBtnDialog::show() {
    // Actions left on the dialog by an earlier show or hide are stopped first, so that they do not
    // run on into the new opening.
    _dialog->stopAllActions();
    _dialog->show(KXModalDialogAnimationBackOut, true);
}

void OnlyOkBtnDialog::hide() { _dialog->close(KXModalDialogAnimationBackOut); }

void OnlyOkBtnDialog::setTitle(const std::string& text) { setText(_titleLabel, text); }

void OnlyOkBtnDialog::setContent(const std::string& text) { setText(_contentLabel, text); }

void OnlyOkBtnDialog::setBtnLabel(const std::string& text) { setText(_buttonLabel, text); }
