/*
 * Builds a modal box for one message and reports the pressed button through a callback. showView
 * needs a current scene; create then runs init, which loads the layout, hands it to the dialog
 * base and after that wires the buttons and the text. The finished box is added to the scene and
 * shown. A tap goes through onButton, which closes the box and passes the result on.
 */
#include "game/common/MsgBox.h"

#include "PBase.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "utils/MyRichText.h"
#include "utils/StringUtils4Me.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"

void MsgBox::showView(const std::string& text, const Callback& callback, int type) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn("MsgBox::showView", "no current scene: the message is not shown");
        return;
    }
    MsgBox* box = create(text, callback, type);
    if (!box) return;
    box->setKeyEscapeClose(false);
    scene->addView(box, LOCAL_ZORDER_POPUP);
    box->show(KXModalDialogAnimationBackOut, true);
}

MsgBox* MsgBox::create(const std::string& text, const Callback& callback, int type) {
    auto* box = new MsgBox(text, callback, type);
    // A failed init is deleted by hand, because the box has not been given to the autorelease pool
    // yet.
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

MsgBox::MsgBox(const std::string& text, const Callback& callback, int type)
    : _text(text), _type(type), _callback(callback) {}

MsgBox::~MsgBox() = default;

bool MsgBox::init() {
    initJson(kLayout);
    // initJson returns nothing, so _content tells whether the load worked. initView uses _content
    // without a check and relies on this exit.
    if (!_content) return false;
    if (!KXModalDialogEx::init(_content, true)) return false;
    initView();
    return true;
}

void MsgBox::initJson(const char* file) {
    // A layout already held is kept, so a repeated call does not load a second one.
    if (_content) return;
    _content = ZQLayerJsonEx::create(file);
    if (!_content) {
        game_log::error("MsgBox::initJson", std::string("the message box's layout does not load: ") + file);
        return;
    }
    const engine::Size win = Utils4Me::getWinSize();
    Utils4Me::placeCentred(_content, engine::Vec2(win.width * 0.5f, win.height * 0.5f));
}

void MsgBox::onButton(MsgBoxBtnType button) {
    // The buttons are disabled from the close on, so this runs once per box.
    close(KXModalDialogAnimationBackOut);
    if (_callback) _callback(button);
}

void MsgBox::initView() {
    engine::Label* label = _content->getSubLabel("text");
    ZQSprite* cancel = _content->getSubSprite("button_cancel");
    ZQSprite* confirm = _content->getSubSprite("button_confirm");
    ZQSprite* single = _content->getSubSprite("button_confirm2");
    // Both confirm buttons map to the same result, so the callback cannot tell which arrangement
    // was on screen.
    const struct {
        ZQSprite* button;
        const char* name;
        MsgBoxBtnType result;
    } buttons[] = {{cancel, "button_cancel", MsgBoxBtnType::Cancel},
                   {confirm, "button_confirm", MsgBoxBtnType::Confirm},
                   {single, "button_confirm2", MsgBoxBtnType::Confirm}};
    for (const auto& entry : buttons) {
        if (!entry.button) {
            game_log::error("MsgBox::initView", std::string(kLayout) + " has no sprite " + entry.name);
            continue;
        }
        // The handler captures a copy of the result: the table is local to this method and is gone
        // by the time a button is tapped.
        const MsgBoxBtnType result = entry.result;
        entry.button->setOnClick([this, result](engine::Node*, ZQTouchEvent*) { onButton(result); });
    }
    if (!label) {
        game_log::error("MsgBox::initView", std::string(kLayout) + " has no label text");
    } else if (_text.find(kMarkupMark) == std::string::npos) {
        label->setString(_text);
        label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    } else if (engine::Node* parent = label->getParent()) {
        _richText = MyRichText::create(StringUtils4Me::csv2html(_text));
        if (_richText) {
            _richText->ignoreContentAdaptWithSize(false);
            _richText->setContentSize(engine::Size(kRichWidth, kRichHeight));
            _richText->setIgnoreAnchorPointForPosition(false);
            // With the anchor in the middle, the area centres on the label's position: it reaches
            // 250 points to each side and 95 points up and down.
            _richText->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            _richText->setPosition(label->getPosition());
            _richText->refreshContent();
            parent->addChild(_richText, label->getLocalZOrder());
        }
        // The label is emptied even when no rich text could be made, so the raw markup does not
        // show in it.
        label->setString("");
    }
    // Type 1 leaves "button_confirm2" alone on screen; 0, 2 or another value shows the cancel and
    // confirm pair. The handlers are set for both arrangements, and visibility alone picks one.
    const bool oneButton = _type == 1;
    if (cancel) cancel->setVisible(!oneButton);
    if (confirm) confirm->setVisible(!oneButton);
    if (single) single->setVisible(oneButton);
}
