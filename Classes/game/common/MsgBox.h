#pragma once
// The app-wide modal message box: one message and either one confirm button (type 1) or a
// cancel and a confirm button (any other type), on the layout "game/json/Nailpopup.json":
//
//   MsgBox::showView(text, [](MsgBoxBtnType button) { if (button == MsgBoxBtnType::Confirm) go(); }, 2);
//
// The box goes into the current scene (GameData::getPBase()) at depth 1, below the common tips
// (depth 2). A button closes the box first (close animation 2) and then, in the same tap, calls
// the callback once; further taps during the close reach no button. Neither the back key nor
// a tap outside closes it. A message containing "lg&;" is table markup ("lg&;" for "<",
// "rg&;" for ">") and is shown as rich text of 500 x 190 points over the emptied label;
// anything else is the label's plain, centred text.
//
// With no current scene, or when the layout does not load, nothing is shown and the callback
// never runs. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <functional>
#include <string>

class ZQLayerJsonEx;
class MyRichText;

enum class MsgBoxBtnType : int {
    Cancel = 1,   // "button_cancel"
    Confirm = 2,  // "button_confirm" or "button_confirm2"
};

class MsgBox : public KXModalDialogEx {
public:
    using Callback = std::function<void(MsgBoxBtnType)>;

    static constexpr const char* kLayout = "game/json/Nailpopup.json";
    static constexpr const char* kMarkupMark = "lg&;";
    static constexpr float kRichWidth = 500.0f;
    static constexpr float kRichHeight = 190.0f;

    static void showView(const std::string& text, const Callback& callback, int type);
    // Constructed and initialised, autoreleased; null when the layout does not load.
    static MsgBox* create(const std::string& text, const Callback& callback, int type);

    MsgBox(const std::string& text, const Callback& callback, int type);
    ~MsgBox() override;
    bool init() override;

    ZQLayerJsonEx* getLayout() const { return _content; }
    // The rich text shown for a markup message; null for a plain one.
    MyRichText* getRichText() const { return _richText; }
    int getType() const { return _type; }

private:
    void initJson(const char* file);
    void initView();
    void onButton(MsgBoxBtnType button);

    ZQLayerJsonEx* _content = nullptr;
    std::string _text;
    int _type = 0;
    Callback _callback;
    MyRichText* _richText = nullptr;
};
