#pragma once
// The two reusable tips of the kit's animated dialog:
//
//   DoubleBtnsTipPop ("game/json/Nailpopup.json"): title "Text_5", content "text" (or rich
//   text), a sure button "button_confirm" with caption "Text_3" and a no button
//   "button_cancel" with caption "Text_2" (two-button mode, after creation and after
//   resetTwoBtns), or the single button "button_confirm2" (after changeOnlyOneBtn), which runs
//   the sure callback.
//
//   OnlyOneBtnTipPop ("game/json/NailReconnect.json"): title "theme", content "text", one
//   button "button_confirm2" with caption "Text_3".
//
//   DoubleBtnsTipPop* tip = DoubleBtnsTipPop::create(true);      // removed 0.7 s after closing
//   scene->addView(tip, LOCAL_ZORDER_TOP_POPUP);
//   tip->setContent(text);
//   tip->setSureBtnClickedCall([](engine::Node*, ZQTouchEvent*) { buy(); });
//   tip->show(KXModalDialogAnimationBackOut, true);
//
// Every button closes the tip first (close animation 2) and then, in the same tap, runs its
// callback, if any; taps during the close reach no button. A tip made with removeOnClose false
// stays hidden in its parent with its texts, mode and callbacks for the next show. Callers add
// tips to a scene themselves. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

namespace engine {
class Label;
}  // namespace engine

class MyRichText;
class ZQLayerJsonEx;
class ZQSprite;

class DoubleBtnsTipPop : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailpopup.json";

    // Autoreleased, in no scene and not shown; null when the layout does not load.
    static DoubleBtnsTipPop* create(bool removeOnClose);

    bool init(ZQBase* content, bool removeOnClose) override;
    using KXModalDialogEx::init;
    void bindNodes(ZQLayerJsonEx* layout);

    void setTitle(const std::string& text);
    void setContent(const std::string& text);
    void setSureBtnContent(const std::string& text);
    void setNoBtnContent(const std::string& text);
    // The text (markup written with "lg&;" and "rg&;") as rich text in place of the hidden
    // content label, at half the label's size; markup that does not parse shows nothing.
    void setRichText(const std::string& text);
    // An empty callback clears one.
    void setSureBtnClickedCall(const TouchCallback& callback) { _sureCall = callback; }
    void setNoBtnClickedCall(const TouchCallback& callback) { _noCall = callback; }
    bool hasSureBtnClickedCall() const { return static_cast<bool>(_sureCall); }
    void changeOnlyOneBtn();
    void resetTwoBtns();

    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQSprite* getSureButton() const { return _sureBtn; }
    ZQSprite* getNoButton() const { return _noBtn; }
    ZQSprite* getSingleButton() const { return _singleBtn; }
    engine::Label* getContentLabel() const { return _contentLabel; }
    MyRichText* getRichText() const { return _richText; }

private:
    ZQLayerJsonEx* _layout = nullptr;
    engine::Label* _titleLabel = nullptr;
    engine::Label* _contentLabel = nullptr;
    engine::Label* _noLabel = nullptr;
    engine::Label* _sureLabel = nullptr;
    ZQSprite* _noBtn = nullptr;
    ZQSprite* _sureBtn = nullptr;
    ZQSprite* _singleBtn = nullptr;
    MyRichText* _richText = nullptr;
    TouchCallback _noCall;
    TouchCallback _sureCall;
};

class OnlyOneBtnTipPop : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailReconnect.json";

    static OnlyOneBtnTipPop* create(bool removeOnClose);

    bool init(ZQBase* content, bool removeOnClose) override;
    using KXModalDialogEx::init;
    void bindNodes(ZQLayerJsonEx* layout);

    void setTitle(const std::string& text);
    void setContent(const std::string& text);
    void setSureBtnContent(const std::string& text);
    void setSureBtnClickedCall(const TouchCallback& callback) { _sureCall = callback; }
    // setContent, then show(2, true).
    void showWithNewContent(const std::string& text);

    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQSprite* getSingleButton() const { return _singleBtn; }
    engine::Label* getContentLabel() const { return _contentLabel; }

private:
    ZQLayerJsonEx* _layout = nullptr;
    engine::Label* _titleLabel = nullptr;
    engine::Label* _contentLabel = nullptr;
    engine::Label* _buttonLabel = nullptr;
    ZQSprite* _singleBtn = nullptr;
    TouchCallback _sureCall;
};
