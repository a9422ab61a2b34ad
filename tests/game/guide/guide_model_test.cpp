// The tutorial engine on small tables: which guide a trigger starts, the step chain with its
// saves, the waits for the first-entry pop-ups and for views, pause and resume, and step
// actions that miss their view or node.
#include "GuideFixture.h"

#include "game/sign/SignModel.h"

#include <gtest/gtest.h>

namespace {

using salon_test::GuideTest;
using salon_test::StepRow;

class GuideModelTest : public GuideTest {};

TEST_F(GuideModelTest, CheckStartsTheFirstDueGuideInKeyByteOrder) {
    writeGuides(R"(<Row Key="5" trigger_type="1" trigger_value="100" beginStep="51"/>
                   <Row Key="9" trigger_type="1" trigger_value="100" beginStep="91"/>
                   <Row Key="10" trigger_type="1;3" trigger_value="100" beginStep="101;103"/>
                   <Row Key="30" trigger_type="2" trigger_value="200" beginStep="301"/>
                   <Row Key="40" preTask="30" trigger_type="2" trigger_value="100" beginStep="401"/>)");
    writeSteps({{"51"}, {"91"}, {"101"}, {"103"}, {"301"}, {"401"}});
    addTarget();
    struct Case {
        int saved;
        int type;
        const char* value;
        const char* guide;  // "" none
        const char* step;
    };
    const Case cases[] = {
        {0, 1, "100", "10", "101"},  // "10" before "9" (and the done-looking "5" is not done yet)
        {9, 1, "100", "10", "101"},
        {10, 1, "100", "", ""},      // 5, 9 and 10 done
        {4, 3, "100", "10", "103"},  // the second trigger's parallel begin step
        {0, 1, "999", "", ""},       // no guide of that value
        {0, 2, "100", "", ""},       // "40" waits for its pre-task "30"
        {30, 2, "100", "40", "401"}, // "30" saved: "40" is due
        {10, 2, "200", "30", "301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + " " + std::to_string(c.type) + " " + c.value);
        guide().skipGuide();  // nothing current
        guide().setSavedGuideId(c.saved);
        guide().check(c.type, c.value);
        EXPECT_EQ(guide().getCurGuideId(), c.guide);
        EXPECT_EQ(guide().getCurStepId(), c.step);
        EXPECT_EQ(guide().getGuideMaskView() != nullptr, *c.step != '\0');
        guide().setSavedGuideId(0);
    }
    // While a step is current, check starts nothing else.
    guide().skipGuide();
    guide().setSavedGuideId(0);
    guide().check(2, "200");
    ASSERT_EQ(guide().getCurStepId(), "301");
    guide().check(1, "100");
    EXPECT_EQ(guide().getCurStepId(), "301");
}

TEST_F(GuideModelTest, TheChainSavesACrucialStepOnceAndEndsAtZeroOrAMissingStep) {
    writeGuides(R"(<Row Key="7" trigger_type="1" trigger_value="1" beginStep="71"/>
                   <Row Key="8" trigger_type="1" trigger_value="2" beginStep="81"/>)");
    StepRow first{"71"}, second{"72"}, third{"73"}, broken{"81"};
    first.guideId = second.guideId = third.guideId = "7";
    first.nextStep = "72";
    second.nextStep = "73";
    second.crucial = true;
    broken.guideId = "8";
    broken.nextStep = "99";  // no such row
    writeSteps({first, second, third, broken});
    addTarget();
    guide().check(1, "1");
    ASSERT_EQ(guide().getCurStepId(), "71");
    guide().completeStep();
    EXPECT_EQ(guide().getCurStepId(), "72");
    EXPECT_EQ(guide().getSavedGuideId(), 0);
    guide().completeStep();
    EXPECT_EQ(guide().getSavedGuideId(), 7) << "the crucial step saved the guide";
    EXPECT_EQ(sentTo("/updateguideid"), 1u);
    EXPECT_EQ(gameData().getPBase()->getLoadingLayer(), nullptr) << "no busy layer for the save";
    EXPECT_EQ(guide().getCurStepId(), "73");
    guide().completeStep();
    EXPECT_EQ(guide().getCurStepId(), "") << "nextStep 0 ends the guide";
    EXPECT_EQ(guide().getCurGuideId(), "");
    EXPECT_EQ(guide().getGuideMaskView(), nullptr);
    EXPECT_EQ(sentTo("/updateguideid"), 1u);

    guide().check(1, "2");
    ASSERT_EQ(guide().getCurStepId(), "81");
    guide().completeStep();
    EXPECT_EQ(guide().getCurStepId(), "") << "a missing next step ends the guide";
    EXPECT_EQ(guide().getSavedGuideId(), 7) << "and saves nothing";
    guide().check(1, "1");
    EXPECT_EQ(guide().getCurStepId(), "") << "a saved guide never starts again";
}

TEST_F(GuideModelTest, AStepWaitsForTheFirstEntryPopUpsAndForItsViewThenFindResumesIt) {
    writeGuides(R"(<Row Key="3" trigger_type="1" trigger_value="1" beginStep="31"/>)");
    writeSteps({{"31", "3"}});
    // The daily board of the first-entry sequence is on screen.
    morvaxen::Singleton<SignModel>::getInstance()->setDailyNextTime(0);
    FirstEnterPopController& pops = *morvaxen::Singleton<FirstEnterPopController>::getInstance();
    pops.init(1, false);
    pops.beginShowPop();
    ASSERT_TRUE(pops.isShowPop());
    addTarget();
    guide().check(1, "1");
    EXPECT_EQ(guide().getCurStepId(), "31");
    EXPECT_TRUE(guide().isStepWaiting());
    EXPECT_EQ(guide().getGuideMaskView(), nullptr) << "no overlay over the board";
    EXPECT_FALSE(guide().find());

    // The sequence ends without the view: still waiting.
    removeTarget();
    pops.showNextPop();
    ASSERT_FALSE(pops.isShowPop());
    EXPECT_TRUE(guide().isStepWaiting());
    EXPECT_EQ(guide().getGuideMaskView(), nullptr);
    // The view registers and asks: the step shows.
    addTarget();
    EXPECT_TRUE(guide().find());
    EXPECT_FALSE(guide().isStepWaiting());
    ASSERT_NE(guide().getGuideMaskView(), nullptr);
    EXPECT_EQ(guide().getGuideMaskView()->getParent(), scene);
    EXPECT_EQ(guide().getGuideMaskView()->getLocalZOrder(), LOCAL_ZORDER_GUIDE);
    EXPECT_FALSE(guide().find()) << "already shown";
}

TEST_F(GuideModelTest, PauseTakesTheOverlayAwayAndResumeFindsTheStepAgain) {
    writeGuides(R"(<Row Key="3" trigger_type="1" trigger_value="1" beginStep="31"/>)");
    writeSteps({{"31", "3"}});
    addTarget();
    guide().check(1, "1");
    ASSERT_NE(guide().getGuideMaskView(), nullptr);
    guide().pause();
    EXPECT_TRUE(guide().isPaused());
    EXPECT_EQ(guide().getGuideMaskView(), nullptr);
    EXPECT_TRUE(guide().isStepWaiting());
    EXPECT_FALSE(guide().find()) << "paused: the step stays away";
    guide().resume();
    EXPECT_FALSE(guide().isPaused());
    EXPECT_NE(guide().getGuideMaskView(), nullptr);
    guide().resume();  // not paused: nothing
    EXPECT_EQ(count("resume"), 2);
}

TEST_F(GuideModelTest, StepActionsFailWhileTheirViewOrNodeIsMissing) {
    writeGuides(R"(<Row Key="3" trigger_type="1" trigger_value="1" beginStep="31"/>)");
    writeSteps({{"31", "3"}});
    const auto& actions = GuideModel::stepActions();
    // Nothing registered: every action but the whole screen fails and the step waits.
    for (const auto& [name, action] : actions) {
        if (name == "findWholeScreen" || name == "findTaskAwardBtn") continue;
        EXPECT_FALSE(action(guide(), "1")) << name;
    }
    guide().check(1, "1");
    EXPECT_TRUE(guide().isStepWaiting()) << "no view";
    // The view without its node.
    view = ZQLayer::create();
    scene->addChild(view);
    guide().insertView(kTargetView, view);
    EXPECT_FALSE(guide().find()) << "no node";
    EXPECT_TRUE(guide().isStepWaiting());
    EXPECT_EQ(guide().getTarget(), nullptr);
    // A step naming no known action ends its guide instead of waiting for ever.
    writeSteps({{"31", "3", "0", "noSuchAction"}});
    EXPECT_FALSE(guide().find());
    EXPECT_EQ(guide().getCurStepId(), "");
}

TEST_F(GuideModelTest, EveryStepOfTheSamplePackNamesAKnownAction) {
    for (const auto& [key, step] : ConfigDataTemplateXml<GuideStep>::all()) {
        EXPECT_TRUE(GuideModel::stepActions().count(step->callFunc)) << key << ": " << step->callFunc;
    }
}

}  // namespace
