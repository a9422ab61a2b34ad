#pragma once
// A modal dialog with a title, a text and one button, made from "game/json/NailReconnect.json"
// (the labels "theme", "text" and "Text_3" and the button "button_confirm2"). The scene base
// keeps one per scene for the reconnect prompt (PBase::showReconnectDialog); it is shown,
// closed and shown again, keeping its texts and its OK function.
//
// OK hides the dialog at once, closes it and then runs the OK function, which may show the
// dialog again (a failed retry shows it anew). Made with new, init() and autorelease; init()
// fails when the layout does not load.
#include "framework/widgets/ZQLayer.h"

#include <functional>
#include <string>

namespace engine {
class Label;
}  // namespace engine

class KXModalDialogEx;
class ZQLayerJsonEx;

class OnlyOkBtnDialog : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailReconnect.json";

    OnlyOkBtnDialog() = default;
    bool init() override;

    // Stops the dialog's actions and shows it from half size, with the mask.
    void show();
    void hide();
    void setTitle(const std::string& text);
    void setContent(const std::string& text);
    void setBtnLabel(const std::string& text);
    // An empty function clears it.
    void setOkBtnClickedCall(const std::function<void()>& onOk) { _onOk = onOk; }

    KXModalDialogEx* getDialog() const { return _dialog; }
    ZQLayerJsonEx* getContentLayout() const { return _content; }
    // The OK button's action, as a tap on it runs it.
    void onOkClicked();

private:
    void createDialog();
    void bindNodes();

    ZQLayerJsonEx* _content = nullptr;
    KXModalDialogEx* _dialog = nullptr;
    engine::Label* _titleLabel = nullptr;
    engine::Label* _contentLabel = nullptr;
    engine::Label* _buttonLabel = nullptr;
    std::function<void()> _onOk;
};
