// The player survey: each button reports its own gender, each survey is asked until answered,
// ages are 1 to 99 typed on the digit keys, OK with nothing typed shows the hint, and the
// completion function runs once per answered dialog.
#include "kit/KXPlayerSurvey.h"

#include "framework/layout/ZQLayerJson.h"
#include "kit/KXModalDialog.h"

#include "support/ShellFixture.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;

namespace {

// This text makes a round trip: SetUp installs it as the answer to action 114, and the OK test
// expects the same text in action 7, so a match shows that the message came through the lookup.
constexpr const char* kHint = "Please tell us your age";
constexpr int kShowMessageAction = 7;
constexpr int kLocalizedStringAction = 114;

// Drives the surveys through taps at the world positions of their buttons. The results are read
// back from three places: the calls sent to the Java bridge, the stored settings and the completed
// counter.
class PlayerSurveyTest : public salon_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The answer is in place before the scene runs, so a survey opened by a test finds it.
        engine::JavaBridge::setActionAnswer(kLocalizedStringAction, kHint);
        runScene();
    }
    void TearDown() override {
        // The device language outlives a single test and one gender case switches it to Chinese.
        // Restoring it here also works when an ASSERT leaves the test early; otherwise later tests
        // expecting "EN" reports could see "CN".
        engine::language::setDeviceLanguage(engine::LanguageType::ENGLISH);
        ShellTest::TearDown();
    }
    KXPlayerSurvey::Callback counting() {
        // The callback captures the fixture and adds one per run, so a test that checks a later
        // phase sets completed back to 0 first.
        return [this] { ++completed; };
    }
    // Shows the survey and lets its opening animation end.
    KXPlayerSurvey* open(KXPlayerSurvey* (*show)(const KXPlayerSurvey::Callback&, Node*, int)) {
        // An already answered survey gives null here, so callers check the result before they
        // press anything.
        KXPlayerSurvey* survey = show(counting(), nullptr, 5);
        runFor(0.6);
        return survey;
    }
    // A tap on the middle of the named part.
    void press(KXPlayerSurvey* survey, const char* name) {
        Node* node = survey->getLayout()->getSubNode(name);
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_NE(node, nullptr) << name;
        const engine::Size size = node->getContentSize();
        // The point is given in the node's own space, where half the content size is the middle,
        // and then converted, because the tap takes window coordinates.
        engine::input::tap(1, node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    static std::string typed(KXPlayerSurvey* survey) {
        return survey->getLayout()->getSubLabel("age_input_label")->getString();
    }
    static bool deleteShown(KXPlayerSurvey* survey) {
        return survey->getLayout()->getSubNode("delete_button")->isVisible();
    }
    static bool stored(const char* setting) {
        // The default of false makes a setting that was never written read as not answered.
        return engine::UserDefault::getInstance()->getBoolForKey(setting, false);
    }

    int completed = 0;
};

TEST_F(PlayerSurveyTest, EachGenderButtonReportsItsOwnGender) {
    struct Case {
        const char* button;
        engine::LanguageType language;
        const char* report;
    };
    const Case cases[] = {
        {"boy_button", engine::LanguageType::ENGLISH, "genderEN,boy"},
        {"girl_button", engine::LanguageType::ENGLISH, "genderEN,girl"},
        {"girl_button", engine::LanguageType::CHINESE, "genderCN,girl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // The case before has stored its answer. Without this reset the survey would count as
        // answered, open would return null and the ASSERT below would fail.
        engine::UserDefault::getInstance()->setBoolForKey(KXPlayerSurvey::kGenderSetting, false);
        // The check below compares the whole list of reports, so those of the previous case have
        // to go first.
        engine::JavaBridge::clearCalls();
        engine::language::setDeviceLanguage(c.language);
        completed = 0;
        KXPlayerSurvey* survey = open(&KXPlayerSurvey::showGenderDialog);
        ASSERT_NE(survey, nullptr);
        press(survey, c.button);
        EXPECT_EQ(sent(KXPlayerSurvey::kReportAction), std::vector<std::string>{c.report});
        EXPECT_TRUE(stored(KXPlayerSurvey::kGenderSetting));
        EXPECT_EQ(completed, 1);
        press(survey, c.button);  // the closing dialog takes no more answers
        EXPECT_EQ(sent(KXPlayerSurvey::kReportAction).size(), 1u);
        EXPECT_EQ(completed, 1);
        // The survey pointer is still used after this second; only its dialog is expected to be
        // gone.
        runFor(1);
        EXPECT_EQ(survey->getDialog(), nullptr) << "the dialog removes itself after the close";
    }
}

// An answered survey returns null and runs the callback during the call itself, so no time has to
// pass before the counter is checked.
TEST_F(PlayerSurveyTest, AnAnsweredSurveyOnlyRunsTheCompletionFunction) {
    KXPlayerSurvey* gender = open(&KXPlayerSurvey::showGenderDialog);
    ASSERT_NE(gender, nullptr);
    press(gender, "boy_button");
    runFor(1);
    completed = 0;
    EXPECT_EQ(KXPlayerSurvey::showGenderDialog(counting(), nullptr, 5), nullptr);
    EXPECT_EQ(completed, 1) << "at once";
    EXPECT_NE(KXPlayerSurvey::showAgeDialogKids(nullptr, nullptr, 5), nullptr) << "the age survey is still open";

    KXPlayerSurvey* age = open(&KXPlayerSurvey::showAgeDialogGirls);
    ASSERT_NE(age, nullptr);
    press(age, "number_8");
    press(age, "ok_button");
    // The gender report sent earlier is still in the list, so only the last entry is compared.
    EXPECT_EQ(sent(KXPlayerSurvey::kReportAction).back(), "ageEN,8");
    completed = 0;
    EXPECT_EQ(KXPlayerSurvey::showAgeDialogGirls(counting(), nullptr, 5), nullptr);
    EXPECT_EQ(KXPlayerSurvey::showAgeDialogKids(counting(), nullptr, 5), nullptr) << "one answer for both layouts";
    // Two calls for an answered survey, one per layout, each ran the callback once.
    EXPECT_EQ(completed, 2);
}

TEST_F(PlayerSurveyTest, AgesAreOneToNinetyNineWithoutALeadingZero) {
    struct Case {
        std::vector<const char*> keys;
        const char* text;
        bool deleteVisible;
    };
    // In the second case 1 and 2 give 12, and a 3 would make 123, above 99, so it is dropped. In
    // the fourth both zeros are ignored while the field is empty, 5 is taken, and the next 0 is a
    // valid second digit: 50. The delete button shows exactly when there is text to delete.
    const Case cases[] = {
        {{}, "", false},
        {{"number_1", "number_2", "number_3"}, "12", true},
        {{"number_0"}, "", false},
        {{"number_0", "number_0", "number_5", "number_0"}, "50", true},
        {{"number_9", "delete_button"}, "", false},
        {{"number_9", "delete_button", "number_4"}, "4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys giving \"" << c.text << "\"");
        // No case presses OK, so the age stays unanswered and the next case can open a survey
        // again.
        KXPlayerSurvey* survey = open(&KXPlayerSurvey::showAgeDialogKids);
        ASSERT_NE(survey, nullptr);
        for (const char* key : c.keys) press(survey, key);
        EXPECT_EQ(typed(survey), c.text);
        EXPECT_EQ(deleteShown(survey), c.deleteVisible);
        // Takes this survey away before the next case opens its own in the same place.
        survey->removeFromParent();
    }
}

TEST_F(PlayerSurveyTest, OkWithoutAnAgeShowsTheHintAndKeepsAsking) {
    KXPlayerSurvey* survey = open(&KXPlayerSurvey::showAgeDialogGirls);
    ASSERT_NE(survey, nullptr);
    EXPECT_FLOAT_EQ(survey->getLayout()->getSubLabel("age_input_label")->getSystemFontSize(),
                    KXPlayerSurvey::kAgeFontSize);
    // An OK without digits must leave everything as it was: no report, no stored setting, no
    // callback and an open dialog. The second half then answers the same survey to show that it
    // still works.
    press(survey, "ok_button");
    EXPECT_EQ(sent(kShowMessageAction), std::vector<std::string>{kHint});
    EXPECT_TRUE(sent(KXPlayerSurvey::kReportAction).empty());
    EXPECT_FALSE(stored(KXPlayerSurvey::kAgeSetting));
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(survey->getDialog()->isShown());

    press(survey, "number_7");
    press(survey, "ok_button");
    EXPECT_EQ(sent(KXPlayerSurvey::kReportAction), std::vector<std::string>{"ageEN,7"});
    EXPECT_TRUE(stored(KXPlayerSurvey::kAgeSetting));
    EXPECT_EQ(completed, 1);
}

// Null alone does not tell the two refusals apart: an answered survey also returns null but runs
// the callback, while an unknown type must not run it.
TEST_F(PlayerSurveyTest, AnUnknownTypeShowsNothing) {
    EXPECT_EQ(KXPlayerSurvey::showDialog(4, counting(), nullptr, 0), nullptr);
    EXPECT_EQ(completed, 0);
}

}  // namespace
