#pragma once
// The small dialogs of the home scene and its settings panel, each a KXModalDialogEx over its
// layout, closed by its "button_close":
//
// - RenameDialog ("game/json/NailRename.json"): a text field for the new name; its sure
//   button asks with the rename tip, then sends "modifyname"; on result 0 the player state
//   takes the name (changeName), the rename count goes up by one and the reply's "costs",
//   when present, are spent; any other result changes nothing.
// - HeadIconDialog ("game/json/NailHeadIcon.json"): the head icons "head_1" to "head_6"; a
//   tap sends "modifyskin" with the icon's number; on result 0 the player state takes it
//   (changeHeadIcon).
// - QuestionnaireView ("game/json/NailQuestionnaire.json"): a text field for the age (digits
//   only); an age outside 1 to 150 shows the one-button hint box; otherwise
//   GameData::sendQuestionnaire(age), and on "EVENT_QUESTIONNAIRESUCC" the award pop-up
//   shows the reply's reward and the dialog closes.
//
// The rename and head-icon dialogs keep a hidden ShieldLayer over themselves, shown while
// their request is out, so that a second tap sends nothing. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

namespace engine {
class EventListenerCustom;
class TextField;
}  // namespace engine
class ShieldLayer;
class ZQLayerJsonEx;

namespace home_dialog {
// A text field over the layout's frame node, in the sheet's default style (null, logged,
// without the frame).
engine::TextField* fieldOver(ZQLayerJsonEx* layout, const char* frame, const std::string& placeholder,
                             size_t maxLength);
// The text table's text of the id, or the fallback when the table lacks it.
std::string text(const char* fid, const std::string& fallback);
}  // namespace home_dialog

class RenameDialog : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailRename.json";
    static constexpr size_t kMaxLength = 12;

    static RenameDialog* create();
    static RenameDialog* showView();
    bool init() override;

    engine::TextField* getField() const { return _field; }
    ShieldLayer* getShield() const { return _shield; }
    // The name in the field, spaces trimmed; nothing happens for an empty one.
    void onSureClicked();
    void sendRename(const std::string& name);

private:
    engine::TextField* _field = nullptr;
    ShieldLayer* _shield = nullptr;
};

class HeadIconDialog : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailHeadIcon.json";
    static constexpr int kIcons = 6;

    static HeadIconDialog* create();
    static HeadIconDialog* showView();
    bool init() override;

    ShieldLayer* getShield() const { return _shield; }
    void sendSkin(int icon);

private:
    ShieldLayer* _shield = nullptr;
};

class QuestionnaireView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailQuestionnaire.json";
    static constexpr int kMinAge = 1;
    static constexpr int kMaxAge = 150;

    static QuestionnaireView* create();
    static QuestionnaireView* showView();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    engine::TextField* getField() const { return _field; }
    void onSureClicked();

private:
    engine::TextField* _field = nullptr;
    engine::EventListenerCustom* _success = nullptr;
};
