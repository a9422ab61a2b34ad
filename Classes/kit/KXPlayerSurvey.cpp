/*
 * Asks for a gender or an age in a modal dialog built from a JSON layout. A stored flag decides
 * first: if it is set, the callback runs and no dialog is made; otherwise the survey is created,
 * added to its parent and shown. Button clicks come back to one handler per survey kind, which
 * finds the button by its layout key. An accepted answer takes the same path for both kinds:
 * report, store the flag, then closeMe, which runs the callback.
 */
#include "kit/KXPlayerSurvey.h"

#include "framework/layout/ZQLayerJson.h"
#include "framework/utils/ZQUtils.h"
#include "framework/utils/GameLog.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdlib>

using engine::Node;

namespace {

// These keys both attach the click handlers and tell the clicked buttons apart, so they must match
// the names in the layouts.
constexpr const char* kBoyButton = "boy_button";
constexpr const char* kGirlButton = "girl_button";
constexpr const char* kAgeLabel = "age_input_label";
constexpr const char* kOkButton = "ok_button";
constexpr const char* kDeleteButton = "delete_button";
constexpr const char* kDigitPrefix = "number_";
// The feedback the layout gives its buttons stays.
constexpr int kKeepClickEffect = 2;

// Only the fact that an answer was given is stored, not the answer. A missing key reads as false,
// so the survey is asked.
bool answered(const char* setting) { return engine::UserDefault::getInstance()->getBoolForKey(setting, false); }

}  // namespace

// ---------------------------------------------------------------- showing

const char* KXPlayerSurvey::layoutFile(int type) {
    switch (type) {
        case KXSurveyTypeGender:
            return "survey/GenderSurvey.json";
        case KXSurveyTypeAgeGirls:
            return "survey/AgeSurveyGirls.json";
        case KXSurveyTypeAgeKids:
            return "survey/AgeSurveyKids.json";
        default:
            return nullptr;
    }
}

KXPlayerSurvey* KXPlayerSurvey::showGenderDialog(const Callback& callback, Node* parent, int z) {
    return showUnlessAnswered(kGenderSetting, KXSurveyTypeGender, callback, parent, z);
}

KXPlayerSurvey* KXPlayerSurvey::showAgeDialogGirls(const Callback& callback, Node* parent, int z) {
    return showUnlessAnswered(kAgeSetting, KXSurveyTypeAgeGirls, callback, parent, z);
}

KXPlayerSurvey* KXPlayerSurvey::showAgeDialogKids(const Callback& callback, Node* parent, int z) {
    return showUnlessAnswered(kAgeSetting, KXSurveyTypeAgeKids, callback, parent, z);
}

KXPlayerSurvey* KXPlayerSurvey::showUnlessAnswered(const char* setting, int type, const Callback& callback,
                                                   Node* parent, int z) {
    if (answered(setting)) {
        // Calling an empty std::function throws, hence the test. The callback runs before the
        // caller gets the null result.
        if (callback) callback();
        return nullptr;
    }
    return showDialog(type, callback, parent, z);
}

// Does not look at the stored flag, so a direct call asks again. On failure the callback is not
// run, which is how a caller of the show functions can tell a failure from an earlier answer, as
// both return null.
KXPlayerSurvey* KXPlayerSurvey::showDialog(int type, const Callback& callback, Node* parent, int z) {
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (!parent) {
        game_log::error(__func__, "no scene to show the survey on");
        return nullptr;
    }
    KXPlayerSurvey* survey = engine::createWith<KXPlayerSurvey>(type, callback);
    if (!survey) return nullptr;
    parent->addChild(survey, z);
    survey->show();
    return survey;
}

bool KXPlayerSurvey::init(int type, const Callback& callback) {
    if (!ZQLayer::init()) return false;
    _type = type;
    _callback = callback;
    const char* file = layoutFile(type);
    if (!file) {
        game_log::error(__func__, "unknown survey type " + std::to_string(type));
        return false;
    }
    _layout = ZQLayerJson::create(file);
    if (!_layout) return false;
    // The handlers are attached through _layout, so this must follow its creation.
    if (type == KXSurveyTypeGender) {
        initGender();
    } else {
        // Only the two age types get here, since layoutFile has turned down unknown ones.
        initAge();
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // With the anchor point in force and set to the middle, half the window size centres the
    // layout: 512, 384 in a window of 1024 by 768.
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _layout->setPosition(win.width / 2, win.height / 2);
    // With true the dialog removes itself after closing, so _dialog is a weak reference and its
    // users test it for null. _layout is not cleared at that time.
    KXModalDialog* dialog = KXModalDialog::create(_layout, true);
    if (!dialog) return false;
    dialog->setMaskOpacity(kMaskOpacity);
    addChild(dialog);
    _dialog.reset(dialog);
    return true;
}

void KXPlayerSurvey::show() {
    if (KXModalDialog* dialog = _dialog.get()) dialog->show(KXModalDialogAnimationBackOut);
}

void KXPlayerSurvey::closeMe() {
    // The callback may remove the survey from its parent; this reference keeps the object and its
    // _callback alive until the method returns.
    engine::RefPtr<KXPlayerSurvey> keep(this);
    ZQUtils::playEffect("close", false, 1.0f);
    if (KXModalDialog* dialog = _dialog.get()) dialog->close(KXModalDialogAnimationShownType);
    if (_callback) _callback();
}

void KXPlayerSurvey::storeAnswered(const char* setting) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // Asks for the setting to be written now, so that the question does not return if the app ends
    // soon afterwards.
    settings->setBoolForKey(setting, true);
    settings->flush();
}

std::string KXPlayerSurvey::reportPrefix(const char* what) {
    // Every language other than Chinese counts as EN, so a French device reports "ageEN".
    const bool chinese = engine::language::getCurrentLanguage() == engine::LanguageType::CHINESE;
    return std::string(what) + (chinese ? "CN" : "EN");
}

// ---------------------------------------------------------------- gender

void KXPlayerSurvey::initGender() {
    for (const char* name : {kBoyButton, kGirlButton}) {
        _layout->setSubNodeOnClick(
            name, [this](Node* node, ZQTouchEvent*) { onGenderButtonClick(node); }, kKeepClickEffect, 0, true);
    }
}

// Each button reports its own gender.
void KXPlayerSurvey::onGenderButtonClick(Node* node) {
    const char* name = _layout->getSubKeyByNode(node);
    // Any key but the boy button's counts as girl, which holds because only these two buttons get
    // this handler.
    const char* gender = ZQUtils::equals(name, kBoyButton) ? "boy" : "girl";
    ZQUtils::callaction_void(kReportAction, (reportPrefix("gender") + "," + gender).c_str());
    // Stored before closeMe, because the callback runs in there and may ask for the same survey;
    // it then finds it answered.
    storeAnswered(kGenderSetting);
    closeMe();
}

// ---------------------------------------------------------------- age

void KXPlayerSurvey::initAge() {
    setDeleteButtonVisible(false);
    const auto onClick = [this](Node* node, ZQTouchEvent*) { onAgeButtonClick(node); };
    _layout->setSubNodeOnClick(kDeleteButton, onClick, kKeepClickEffect, 0, true);
    _layout->setSubNodeOnClick(kOkButton, onClick, kKeepClickEffect, 0, true);
    for (char digit = '0'; digit <= '9'; ++digit) {
        _layout->setSubNodeOnClick((kDigitPrefix + std::string(1, digit)).c_str(), onClick, kKeepClickEffect, 0, true);
    }
    if (engine::Label* label = _layout->getSubLabel(kAgeLabel)) {
        label->setSystemFontSize(kAgeFontSize);
        label->setString("");
    } else {
        game_log::error(__func__, _layout->getJsonFileName() + " has no " + kAgeLabel);
    }
}

// The button is visible only while an age is typed: initAge and the delete key hide it as they
// empty the label, and an accepted digit shows it.
void KXPlayerSurvey::setDeleteButtonVisible(bool visible) {
    if (Node* button = _layout->getSubNode(kDeleteButton)) button->setVisible(visible);
}

void KXPlayerSurvey::onAgeButtonClick(Node* node) {
    // The label's text is the only place where the typed age is kept.
    engine::Label* label = _layout->getSubLabel(kAgeLabel);
    if (!label) return;
    const char* key = _layout->getSubKeyByNode(node);
    // A std::string must not be built from a null pointer; an empty name matches no branch, so the
    // click does nothing.
    const std::string name = key ? key : "";
    const std::string text = label->getString();
    if (name == kOkButton) {
        // atoi gives 0 for text that is not a number, so that is refused along with an empty
        // label.
        if (!text.empty() && std::atoi(text.c_str()) > 0) {
            ZQUtils::callaction_void(kReportAction, (reportPrefix("age") + "," + text).c_str());
            storeAnswered(kAgeSetting);
            closeMe();
        } else {
            ZQUtils::showMessage(ZQUtils::getLocalizedString(kAgeHintKey).c_str());
        }
    } else if (name == kDeleteButton) {
        // Clears the whole age, not just the last digit.
        label->setString("");
        setDeleteButtonVisible(false);
    } else if (ZQUtils::startWith(name, kDigitPrefix) && name.size() == std::string(kDigitPrefix).size() + 1) {
        // Exactly one character follows the prefix: "number_7" gets here, "number_10" would not.
        const char digit = name.back();
        // A 0 is ignored on an empty label but accepted after a 1, giving "10"; a third digit is
        // then ignored because two are already there.
        if (text.size() >= kMaxAgeDigits || (digit == '0' && text.empty())) return;
        setDeleteButtonVisible(true);
        label->setString(text + digit);
    }
}
