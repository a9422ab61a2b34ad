/*
 * Makes two modal tips: one with a cancel and a confirm button that can switch to a single button,
 * and one with a single button throughout. Both are created by createTip, which loads the tip's
 * layout, binds its nodes and click handlers and then hands the layout to the dialog base. A tap
 * closes the tip first and then runs the matching call, if one is set. Nodes the layout lacks are
 * logged while binding and skipped by the setters later.
 */
#include "game/common/TipPops.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "utils/MyRichText.h"
#include "utils/StringUtils4Me.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"

namespace {

void setText(engine::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

void setShown(ZQSprite* button, bool shown) {
    if (button) button->setVisible(shown);
}

template <class T>
T* find(T* found, const char* layout, const char* name) {
    // The pointer is passed through unchanged, null included, so one missing node is logged and
    // the binding goes on with the next.
    if (!found) game_log::error("TipPop::bindNodes", std::string(layout) + " has no node " + name);
    return found;
}

// The common steps of both tips' create: construct, load, bind, init, autorelease, centre.
template <class Tip>
Tip* createTip(bool removeOnClose) {
    ZQLayerJsonEx* layout = ZQLayerJsonEx::create(Tip::kLayout);
    if (!layout) {
        game_log::error("TipPop::create", std::string("the tip's layout does not load: ") + Tip::kLayout);
        return nullptr;
    }
    // The tip is made after the layout has loaded, so the exit above has nothing to delete. From
    // here until autorelease, a failure has to delete the tip by hand.
    auto* tip = new Tip();
    // Binding may come before init because it works on the layout's nodes alone; the dialog base
    // is first used when a handler runs.
    tip->bindNodes(layout);
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (!tip->init(layout, removeOnClose)) {
        delete tip;
        return nullptr;
    }
    tip->autorelease();
    // The dialog sits at the window's origin; the visible middle in its space is the same point.
    layout->setPosition(tip->convertToNodeSpace(Utils4Me::getWinMiddle()));
    return tip;
}

}  // namespace

// ---------------------------------------------------------------- DoubleBtnsTipPop

DoubleBtnsTipPop* DoubleBtnsTipPop::create(bool removeOnClose) { return createTip<DoubleBtnsTipPop>(removeOnClose); }

bool DoubleBtnsTipPop::init(ZQBase* content, bool removeOnClose) {
    return KXModalDialogEx::init(content, removeOnClose);
}

void DoubleBtnsTipPop::bindNodes(ZQLayerJsonEx* layout) {
    _layout = layout;
    _singleBtn = find(layout->getSubSprite("button_confirm2"), kLayout, "button_confirm2");
    _titleLabel = find(layout->getSubLabel("Text_5"), kLayout, "Text_5");
    _contentLabel = find(layout->getSubLabel("text"), kLayout, "text");
    _sureBtn = find(layout->getSubSprite("button_confirm"), kLayout, "button_confirm");
    _noBtn = find(layout->getSubSprite("button_cancel"), kLayout, "button_cancel");
    _sureLabel = find(layout->getSubLabel("Text_3"), kLayout, "Text_3");
    _noLabel = find(layout->getSubLabel("Text_2"), kLayout, "Text_2");
    // The tip starts with two buttons; the single one stays hidden until changeOnlyOneBtn() is
    // called.
    setShown(_singleBtn, false);
    // One handler serves the single and the sure button, so _sureCall runs in either arrangement.
    // It is read at the tap, not here, so it may be set or replaced after creation.
    const auto sure = [this](engine::Node* node, ZQTouchEvent* event) {
        close(KXModalDialogAnimationBackOut);
        if (_sureCall) _sureCall(node, event);
    };
    for (ZQSprite* button : {_singleBtn, _sureBtn}) {
        if (!button) continue;
        button->noClickMoveEffect();
        button->setOnClick(sure);
    }
    if (_noBtn) {
        _noBtn->noClickMoveEffect();
        _noBtn->setOnClick([this](engine::Node* node, ZQTouchEvent* event) {
            close(KXModalDialogAnimationBackOut);
            if (_noCall) _noCall(node, event);
        });
    }
}

void DoubleBtnsTipPop::setTitle(const std::string& text) { setText(_titleLabel, text); }
void DoubleBtnsTipPop::setContent(const std::string& text) { setText(_contentLabel, text); }
void DoubleBtnsTipPop::setSureBtnContent(const std::string& text) { setText(_sureLabel, text); }
void DoubleBtnsTipPop::setNoBtnContent(const std::string& text) { setText(_noLabel, text); }

void DoubleBtnsTipPop::setRichText(const std::string& text) {
    // The label supplies the parent, depth, position and size of the rich text, so without the
    // label or its parent nothing is changed.
    if (!_contentLabel || !_contentLabel->getParent()) return;
    // A repeated call replaces the earlier rich text; left in place, the old one would be drawn
    // together with the new one.
    if (_richText) _richText->removeFromParent();
    _richText = MyRichText::create(StringUtils4Me::csv2html(text));
    if (!_richText) return;
    _contentLabel->getParent()->addChild(_richText);
    // The label is hidden rather than removed, because its place and size are read below and again
    // by the next call.
    _contentLabel->setVisible(false);
    // One step above the label: a label at depth 3 puts the rich text at 4.
    _richText->setLocalZOrder(_contentLabel->getLocalZOrder() + 1);
    _richText->setPosition(_contentLabel->getPosition());
    const engine::Size size = _contentLabel->getContentSize();
    _richText->ignoreContentAdaptWithSize(false);
    // Half the label's size in each direction: a label of 600 x 200 gives an area of 300 x 100.
    _richText->setContentSize(engine::Size(size.width / 2, size.height / 2));
    _richText->refreshContent();
}

// Switches by visibility alone: texts and handlers stay as they are, so resetTwoBtns() can undo it
// at any time.
void DoubleBtnsTipPop::changeOnlyOneBtn() {
    setShown(_singleBtn, true);
    setShown(_sureBtn, false);
    setShown(_noBtn, false);
}

void DoubleBtnsTipPop::resetTwoBtns() {
    setShown(_singleBtn, false);
    setShown(_sureBtn, true);
    setShown(_noBtn, true);
}

// ---------------------------------------------------------------- OnlyOneBtnTipPop

OnlyOneBtnTipPop* OnlyOneBtnTipPop::create(bool removeOnClose) { return createTip<OnlyOneBtnTipPop>(removeOnClose); }

bool OnlyOneBtnTipPop::init(ZQBase* content, bool removeOnClose) {
    return KXModalDialogEx::init(content, removeOnClose);
}

void OnlyOneBtnTipPop::bindNodes(ZQLayerJsonEx* layout) {
    _layout = layout;
    _titleLabel = find(layout->getSubLabel("theme"), kLayout, "theme");
    _contentLabel = find(layout->getSubLabel("text"), kLayout, "text");
    _buttonLabel = find(layout->getSubLabel("Text_3"), kLayout, "Text_3");
    _singleBtn = find(layout->getSubSprite("button_confirm2"), kLayout, "button_confirm2");
    // The labels are bound before this exit, so a layout without the button still gives a tip
    // whose texts can be set.
    if (!_singleBtn) return;
    _singleBtn->noClickMoveEffect();
    // The call runs in the same tap, after the close has been started, and gets the tap's node and
    // event.
    _singleBtn->setOnClick([this](engine::Node* node, ZQTouchEvent* event) {
        close(KXModalDialogAnimationBackOut);
        if (_sureCall) _sureCall(node, event);
    });
}

void OnlyOneBtnTipPop::setTitle(const std::string& text) { setText(_titleLabel, text); }
void OnlyOneBtnTipPop::setContent(const std::string& text) { setText(_contentLabel, text); }
void OnlyOneBtnTipPop::setSureBtnContent(const std::string& text) { setText(_buttonLabel, text); }

void OnlyOneBtnTipPop::showWithNewContent(const std::string& text) {
    // The text is set before the opening starts, so the tip does not open with its previous
    // message.
    setContent(text);
    show(KXModalDialogAnimationBackOut, true);
}
