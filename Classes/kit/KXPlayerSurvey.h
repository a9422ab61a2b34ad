#pragma once
// The kit's player survey: asks the player once for a gender or an age and hands the answer
// to the Java shell for reporting (action 43, "genderEN,girl" or "ageEN,7"; "CN" in place of
// "EN" when the device language is Chinese).
//
//   KXPlayerSurvey::showGenderDialog([] { startGame(); }, nullptr, 10);
//
// Each survey is asked until it is answered; the stored settings "playerSurveyGender" and
// "playerSurveyAge" (one for both age layouts) remember the answer, and once set, show...()
// only runs the completion function. The completion function runs once per answered dialog,
// when its close starts. Ages are typed on ten digit keys: 1 to 99, no leading zero; OK with
// nothing typed shows the shell's hint "age_survey_hint" in a native message box.
//
// Layouts: "survey/GenderSurvey.json" ("boy_button", "girl_button"),
// "survey/AgeSurveyGirls.json" and "survey/AgeSurveyKids.json" ("age_input_label",
// "ok_button", "delete_button", "number_0" to "number_9"). Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "kit/KXModalDialog.h"

#include "engine/base/WeakRef.h"

#include <functional>
#include <string>

class ZQLayerJson;

class KXPlayerSurvey : public ZQLayer {
public:
    enum KXSurveyType : int { KXSurveyTypeGender = 1, KXSurveyTypeAgeGirls = 2, KXSurveyTypeAgeKids = 3 };
    using Callback = std::function<void()>;

    static constexpr int kReportAction = 43;
    static constexpr const char* kGenderSetting = "playerSurveyGender";
    static constexpr const char* kAgeSetting = "playerSurveyAge";
    static constexpr const char* kAgeHintKey = "age_survey_hint";
    static constexpr uint8_t kMaskOpacity = 72;
    static constexpr size_t kMaxAgeDigits = 2;
    static constexpr float kAgeFontSize = 40;

    // The survey shown, or null when it was answered before (the callback then runs at once)
    // or cannot be shown.
    static KXPlayerSurvey* showGenderDialog(const Callback& callback, engine::Node* parent, int z);
    static KXPlayerSurvey* showAgeDialogGirls(const Callback& callback, engine::Node* parent, int z);
    static KXPlayerSurvey* showAgeDialogKids(const Callback& callback, engine::Node* parent, int z);
    // On parent (the running scene when null) at z; null when the layout does not load.
    static KXPlayerSurvey* showDialog(int type, const Callback& callback, engine::Node* parent, int z);
    // The layout of a survey type; null for an unknown type.
    static const char* layoutFile(int type);

    KXPlayerSurvey() = default;

    bool init(int type, const Callback& callback);
    using ZQLayer::init;
    // Opens the dialog (animation type 2).
    void show();
    // Plays the "close" effect, closes the dialog and runs the completion function.
    void closeMe();

    int getSurveyType() const { return _type; }
    ZQLayerJson* getLayout() const { return _layout; }
    // Null once the dialog has removed itself after its close.
    KXModalDialog* getDialog() const { return _dialog.get(); }

private:
    static KXPlayerSurvey* showUnlessAnswered(const char* setting, int type, const Callback& callback,
                                              engine::Node* parent, int z);
    static void storeAnswered(const char* setting);
    // "genderCN" / "genderEN" and the like, by the device language.
    static std::string reportPrefix(const char* what);
    void initGender();
    void initAge();
    void onGenderButtonClick(engine::Node* node);
    void onAgeButtonClick(engine::Node* node);
    void setDeleteButtonVisible(bool visible);

    int _type = 0;
    Callback _callback;
    ZQLayerJson* _layout = nullptr;          // the dialog's content
    engine::WeakRef<KXModalDialog> _dialog;  // a child until it removes itself
};
