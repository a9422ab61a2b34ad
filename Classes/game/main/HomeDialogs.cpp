/*
 * Builds three modal dialogs from JSON layouts and sends on what the player enters in them. Each
 * init loads the layout, hands it to the base dialog and only then binds the buttons, so a failed
 * load ends init before anything is bound. The rename and head-icon dialogs change the player
 * state only in the reply callback, and only for result 0; their shield goes up just before the
 * request and comes down first thing in the reply. The age form instead sends through the game
 * data and learns of success from an event, which it listens for only while on stage.
 */
#include "game/main/HomeDialogs.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/FontsSingle.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/AwardLayer.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/DialogLayout.h"
#include "game/common/MsgBox.h"
#include "game/common/ShieldLayers.h"
#include "game/common/VoiceController.h"
#include "network/ChatByNet.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextField.h"
#include "engine/scene/Director.h"

#include <cstdlib>

namespace {

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
void click() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

// The shield becomes a child of the dialog, which keeps just a plain pointer to it. A failed
// creation gives null, so every use of the pointer tests it first.
ShieldLayer* hiddenShield(engine::Node* parent) {
    ShieldLayer* shield = engine::createWith<ShieldLayer>();
    if (!shield) return nullptr;
    shield->setVisible(false);
    parent->addChild(shield, 100);
    return shield;
}

// The callback holds the dialog as a raw pointer, so the layout passed in must belong to that
// dialog and must not outlive it.
void bindClose(KXModalDialogEx* dialog, ZQLayerJsonEx* layout) {
    dialog_layout::bindClick(layout, "button_close", [dialog](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("HOME_DIALOG_CLOSE", 500)) return;
        click();
        dialog->close(2);
    });
}

// Strips spaces at both ends only; inner spaces and tabs stay. For "  Ann Lee " the first kept
// index is 2 and the last is 8, so substr takes 8 - 2 + 1 = 7 characters, "Ann Lee".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // Text of nothing but spaces has to leave here, because substr throws when its start is npos.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

template <class T>
T* showOnScene() {
    return dialog_layout::showOnScene<T>(LOCAL_ZORDER_POPUP);
}

}  // namespace

namespace home_dialog {

// The field is placed beside the frame node, not inside it, so it must copy the frame's position
// and scaled size itself. Callers have to accept null, which also comes back when the label or the
// field can't be made.
engine::TextField* fieldOver(ZQLayerJsonEx* layout, const char* frame, const std::string& placeholder,
                             size_t maxLength) {
    engine::Node* holder = dialog_layout::node(layout, frame);
    if (!holder || !holder->getParent()) return nullptr;
    engine::Label* label =
        morvaxen::Singleton<FontsSingle>::getInstance()->initLabelFromCssStyle(FontsSingle::kDefaultStyle, "", 0);
    if (!label) return nullptr;
    // The frame's own scale does not reach a sibling, so it is multiplied in: a frame 200 wide at
    // scale 1.5 needs a field 300 wide.
    const engine::Size size(holder->getContentSize().width * holder->getScaleX(),
                            holder->getContentSize().height * holder->getScaleY());
    engine::TextField* field = engine::TextField::create(label, placeholder, size);
    if (!field) return nullptr;
    field->setMaxLength(maxLength);
    field->setTextColor(engine::Color3B(70, 40, 60));
    field->setPlaceholderColor(engine::Color3B(170, 150, 160));
    field->setPosition(holder->getPosition());
    // One step above the frame's order, so that the frame's picture does not cover the typed text.
    holder->getParent()->addChild(field, holder->getLocalZOrder() + 1);
    return field;
}

// An entry that exists but is empty also gives the fallback.
std::string text(const char* fid, const std::string& fallback) {
    const std::string value = morvaxen::Singleton<FontsSingle>::getInstance()->getValueFromFontsTemplate(fid);
    return value.empty() ? fallback : value;
}

}  // namespace home_dialog

// ------------------------------------------------------------------------------- rename

RenameDialog* RenameDialog::create() { return engine::createWith<RenameDialog>(); }
RenameDialog* RenameDialog::showView() { return showOnScene<RenameDialog>(); }

// The field may end up null without failing init: the dialog still opens, and its sure button then
// reads an empty name and does nothing.
bool RenameDialog::init() {
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    _field = home_dialog::fieldOver(layout, "field_bg", home_dialog::text("fid_rename_hint", "Tap to type a name"),
                                    kMaxLength);
    bindClose(this, layout);
    dialog_layout::bindClick(layout, "button_sure", [this](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("RENAME_SURE", 500)) return;
        click();
        onSureClicked();
    });
    _shield = hiddenShield(this);
    return true;
}

// A blank name, or the name the player already has, ends here without a word, so neither the
// question nor a request follows.
void RenameDialog::onSureClicked() {
    const std::string name = trimmed(_field ? _field->getString() : std::string());
    if (name.empty() || name == gameData().getName()) return;
    std::string question = home_dialog::text("fid_rename_sure", "Change your name to %s?");
    // The name is put in by plain replacement, not as a format call, so a percent sign typed by
    // the player stays ordinary text. With "Mia" the fallback becomes "Change your name to Mia?";
    // a table text without the mark is shown as it is.
    const size_t mark = question.find("%s");
    if (mark != std::string::npos) question.replace(mark, 2, name);
    // The tip's callback may run after this method has returned, so it holds a counted reference
    // to the dialog and its own copy of the name.
    engine::RefPtr<RenameDialog> self(this);
    CommonCreateTipPop::showRenameTip(question, [self, name] { self->sendRename(name); });
}

// Sends the name exactly as given; trimming and the check for an unchanged name happen in
// onSureClicked, so a direct caller must do them itself.
void RenameDialog::sendRename(const std::string& name) {
    if (_shield) _shield->setVisible(true);
    engine::ValueMap params{{"name", engine::Value(name)}};
    NetworkData options;
    options.optionA = false;
    engine::RefPtr<RenameDialog> self(this);
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "modifyname", params,
        [self, name](int code, void* data) {
            // Lowered before the result is looked at, so that after a refusal the dialog can be
            // used again.
            if (self->_shield) self->_shield->setVisible(false);
            if (code != 0) return;  // the client's error handling has run; nothing changes
            GameData& player = gameData();
            player.changeName(name);
            // The count is worked out here from the stored one, not read from the reply: 2 earlier
            // renames become 3.
            player.setChangeNameNum(player.getSystemData().changeNameNum + 1);
            if (auto* reply = static_cast<engine::JsonNode*>(data)) {
                // The reply may be null or carry no costs object; the rename still stands then,
                // and no goods are touched.
                if (reply->item("costs").isObject()) player.changeOwnGoods(reply->item("costs"), true);
            }
            // The reference keeps the object alive, but the dialog may have left the scene before
            // the reply came. The player state is updated either way; only the closing depends on
            // a parent.
            if (self->getParent()) self->close(2);
        },
        true, options, true);
}

// ---------------------------------------------------------------------------- head icon

HeadIconDialog* HeadIconDialog::create() { return engine::createWith<HeadIconDialog>(); }
HeadIconDialog* HeadIconDialog::showView() { return showOnScene<HeadIconDialog>(); }

bool HeadIconDialog::init() {
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    bindClose(this, layout);
    // The icon number is part of the node name and is captured by value, so each button keeps its
    // own: "head_3" sends 3. The layout's names must run from 1 to kIcons.
    for (int icon = 1; icon <= kIcons; ++icon) {
        const std::string name = "head_" + std::to_string(icon);
        dialog_layout::bindClick(layout, name.c_str(), [this, icon](engine::Node*, ZQTouchEvent*) {
            // One key serves all the icons, so they share a single tap limit.
            if (!ZQUtils::canClick("HEAD_ICON", 500)) return;
            click();
            sendSkin(icon);
        });
    }
    _shield = hiddenShield(this);
    return true;
}

// The chosen icon reaches the player state only in the reply, so a refused request leaves the old
// one in place and the dialog open.
void HeadIconDialog::sendSkin(int icon) {
    if (_shield) _shield->setVisible(true);
    engine::ValueMap params{{"skin", engine::Value(icon)}};
    engine::RefPtr<HeadIconDialog> self(this);
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "modifyskin", params,
        [self, icon](int code, void*) {
            if (self->_shield) self->_shield->setVisible(false);
            if (code != 0) return;
            gameData().changeHeadIcon(icon);
            if (self->getParent()) self->close(2);
        },
        true, NetworkData(), true);
}

// ------------------------------------------------------------------------ questionnaire

QuestionnaireView* QuestionnaireView::create() { return engine::createWith<QuestionnaireView>(); }
QuestionnaireView* QuestionnaireView::showView() { return showOnScene<QuestionnaireView>(); }

bool QuestionnaireView::init() {
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    _field = home_dialog::fieldOver(layout, "field_bg", home_dialog::text("fid_questionnaire_hint", "Your age"), 3);
    if (_field) {
        // Digits only: anything else typed is taken back out.
        _field->setOnChanged([](engine::TextField* field) {
            std::string digits;
            for (char c : field->getString()) {
                if (c >= '0' && c <= '9') digits += c;
            }
            // Writes back only when something was removed: "1a2" becomes "12", while "12" is left
            // alone. The test also ends the chain if setting the text reports another change.
            if (digits != field->getString()) field->setString(digits);
        });
    }
    bindClose(this, layout);
    dialog_layout::bindClick(layout, "button_sure", [this](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("QUESTIONNAIRE_SURE", 500)) return;
        click();
        onSureClicked();
    });
    return true;
}

void QuestionnaireView::onEnter() {
    KXModalDialogEx::onEnter();
    // A listener that is still held is kept, so entering twice does not register a second one.
    if (_success) return;
    _success = engine::EventListenerCustom::create("EVENT_QUESTIONNAIRESUCC", [this](engine::EventCustom* event) {
        auto* reward = event ? static_cast<engine::JsonNode*>(event->getUserData()) : nullptr;
        // The event's user data is read as a JSON node. A missing or empty reward skips the award
        // pop-up, but the dialog closes all the same.
        if (reward && reward->isObject() && reward->size() > 0) AwardLayer::showView(*reward);
        close(2);
    });
    // This reference is the dialog's own and is given back by the release in onExit.
    _success->retain();
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_success, -1);
}

// The listener's callback uses a raw pointer to this dialog, so it has to be unregistered before
// the dialog can go away. Clearing the pointer lets a later onEnter register again.
void QuestionnaireView::onExit() {
    if (_success) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_success);
        _success->release();
        _success = nullptr;
    }
    KXModalDialogEx::onExit();
}

void QuestionnaireView::onSureClicked() {
    const std::string typed = _field ? _field->getString() : std::string();
    // Empty or overlong text becomes 0, which is below kMinAge and so takes the same refusal as a
    // bad number. "007" reads as 7 and passes; "200" is above kMaxAge and does not.
    const int age = typed.empty() || typed.size() > 3 ? 0 : std::atoi(typed.c_str());
    if (age < kMinAge || age > kMaxAge) {
        MsgBox::showView(home_dialog::text("fid_questionnaire_wrong", "Please type your age in years."), nullptr, 1);
        return;
    }
    // The dialog stays open after sending; the success event is what closes it.
    gameData().sendQuestionnaire(age);
}
