// The painting scene's events: the recommendation dialog made once, the help button keeping
// its first help id, the enrolment answers in their order (with and without rewards), the
// single-finger and red-point switches, when the tutorial trigger is tested, and the
// whole-hand hand's tap, way back and copy.
#include "NailSceneFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/AwardLayer.h"
#include "game/common/MsgBox.h"
#include "game/competition/CompetitionScene.h"
#include "game/guide/GuideGraphicHelpView.h"
#include "game/nail/AllHandHand.h"
#include "game/nail/NailResultView.h"
#include "game/nail/RecommendationDialog.h"
#include "utils/Utils4Me.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace {

using salon_test::NailSceneTest;
using namespace morvaxen_Nail;

// Helpers on top of the shared nail scene fixture. The tests set up the models, enter the scene,
// dispatch an event by its name with a pointer to its payload, let frames run, and then look for
// the views, calls or scene change that the event should have caused.
class NailEventsTest : public NailSceneTest {
protected:
    // Takes the last box in the order viewsOf() lists them and gives null when there is none, so
    // callers assert on the result before handing it to confirm(), which uses it unchecked.
    MsgBox* lastBox() {
        std::vector<MsgBox*> boxes = viewsOf<MsgBox>();
        return boxes.empty() ? nullptr : boxes.back();
    }
    // Presses the box's confirm button (the one-button box's "button_confirm2").
    void confirm(MsgBox* box) {
        // The box gets 0.6 s of frames before the tap, and a full second runs after it, so callers
        // can check what the confirmation led to as soon as this returns.
        runFor(0.6);
        tapNode(box->getLayout()->getSubSprite("button_confirm2"));
        runFor(1.0);
    }
    // The cast also yields false when no scene is running, so the answer is true only for the
    // contest hub itself.
    bool hubIsRunning() { return dynamic_cast<CompetitionScene*>(runningSceneNode()) != nullptr; }
    size_t guideChecks() {
        const auto& calls = guide().getCalls();
        // rfind with position 0 can match only at the start, which makes it a prefix test: "check
        // 3 10102" is counted, while a call that merely contains "check" further on is not.
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                                 [](const std::string& call) { return call.rfind("check", 0) == 0; }));
    }
};

TEST_F(NailEventsTest, RecommendationDialogIsMadeOnceAndShownAgain) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getRecommendationItemBtn("20301001"), nullptr) << "no dialog yet";
    dispatch("RECOMMENDATIONDIALOGSHOW");
    RecommendationDialog* dialog = scene->getRecommendationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getLocalZOrder(), 2);
    EXPECT_TRUE(dialog->isShowing());
    // One item is expected for each entry the model recommends, so the list follows the model and
    // not a fixed number.
    EXPECT_EQ(dialog->getItemCount(), model().getRecommenData().size());
    dialog->close(KXModalDialogAnimationShownType);
    // Closing is animated, so a second of frames has to pass before isShowing() can be expected to
    // turn false.
    runFor(1.0);
    EXPECT_FALSE(dialog->isShowing());
    dispatch("RECOMMENDATIONDIALOGSHOW");
    // The same pointer proves the closed dialog was kept and reused; its refresh count of 1 comes
    // from the first showing alone.
    EXPECT_EQ(scene->getRecommendationDialog(), dialog);
    EXPECT_EQ(dialog->getRefreshCount(), 1) << "the content is not rebuilt";
    EXPECT_TRUE(dialog->isShowing());
}

TEST_F(NailEventsTest, HelpButtonShowsOnceAndKeepsTheFirstHelpId) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    engine::Node* button = scene->getLayoutNode("button_newhelp");
    ASSERT_FALSE(button->isVisible());
    // The event carries a pointer to a std::string, so the ids are named locals that outlive the
    // dispatch.
    std::string first = "3001", second = "3002";
    dispatch("EVENT_SHOWHELPBTN", &first);
    EXPECT_TRUE(button->isVisible());
    // 0.7 s is enough for the bounce to finish; sooner, the scale may still be on its way to 1.
    runFor(0.7);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << "the bounce ends at scale 1";
    dispatch("EVENT_SHOWHELPBTN", &second);
    // The second event reaches a scene that already has an id and must leave it alone. The tap
    // below confirms the same for the view, which opens with "3001".
    EXPECT_EQ(scene->getHelpId(), "3001");
    tapNode(button);
    std::vector<GuideGraphicHelpView*> views = viewsOf<GuideGraphicHelpView>();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->getHelpId(), "3001");
}

TEST_F(NailEventsTest, EnrolmentSavesThenMessageBoxThenAwardThenTheHubWithTheStackReset) {
    // The contest has to be in the model before the scene is entered, because the scene looks it
    // up by the id in its entry data.
    contests().addCompetition("201");
    const NailEnterData entry = contestEntry("201");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    model().setNailShape(3);
    const std::string file = model().getSaveCompetitionDataFilePath();
    ASSERT_FALSE(file.empty());
    // The answer holds one reward, item "1001" with an amount of 10. A payload with rewards is
    // what leads to an award layer; the next test sends none and expects no layer.
    auto tree = engine::JsonTree::parse(R"({"1001": 10})");
    engine::JsonNode rewards = tree->root();
    dispatch("EVENT_ONCOMENROLL", &rewards);

    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(file)) << "the design is saved first";
    // The award layer already exists right after the dispatch but is hidden, so it has to be told
    // apart by visibility and not by presence.
    std::vector<AwardLayer*> awards = viewsOf<AwardLayer>();
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_FALSE(awards[0]->isVisible()) << "the award waits for the message box";
    MsgBox* box = lastBox();
    ASSERT_NE(box, nullptr);
    confirm(box);
    EXPECT_TRUE(awards[0]->isVisible());
    // Confirming only uncovers the award. The painting scene must still be running here, as
    // leaving now would take the award away with it.
    EXPECT_FALSE(hubIsRunning());
    awards[0]->removeFromParent();  // its close runs the way to the hub
    runFor(0.1);
    EXPECT_TRUE(hubIsRunning());
    // A count of 1 means the hub stands alone on the scene stack, with no painting scene left
    // beneath it to return to.
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
}

TEST_F(NailEventsTest, EnrolmentWithoutRewardsAndReEnrolmentLeadToTheHubFromTheMessageBox) {
    contests().addCompetition("201");
    // Both events must end the same way. The first pass finishes in the hub, so the second builds
    // and enters a fresh painting scene from its own entry data.
    for (const char* event : {"EVENT_ONCOMENROLL", "EVENT_ONCOMREENROLL"}) {
        const NailEnterData entry = contestEntry("201");
        NailMainScene* scene = enterScene(&entry);
        ASSERT_NE(scene, nullptr) << event;
        // No payload is passed, which stands for an answer without rewards: the message box alone
        // then leads to the hub.
        dispatch(event);
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(model().getSaveCompetitionDataFilePath())) << event;
        EXPECT_TRUE(viewsOf<AwardLayer>().empty()) << event << ": no award layer";
        MsgBox* box = lastBox();
        ASSERT_NE(box, nullptr) << event;
        confirm(box);
        EXPECT_TRUE(hubIsRunning()) << event;
        EXPECT_EQ(sceneManager().getCurSceneNum(), 1) << event;
    }
}

TEST_F(NailEventsTest, TutorialTriggerIsTestedOnlyOnTheFrontierStageWithoutAWaitingStep) {
    ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    auto save = engine::JsonTree::parse(R"({"stage": {"10101": {"score": 0, "star": 3},
                                                      "10102": {"score": 90, "star": 3}}})");
    // The save must be loaded before getMaxOpenNode() is asked, since the frontier is worked out
    // from the stages it records.
    chapters.initChapterInfo(save->root());
    const std::string frontier = chapters.getMaxOpenNode();
    ASSERT_FALSE(frontier.empty());
    contests().addCompetition("201");
    // waitingStep puts a tutorial step in place before the entry; checked says whether entering
    // should test the trigger.
    struct Row {
        const char* what;
        NailEnterData entry;
        bool waitingStep;
        bool checked;
    };
    // The second row picks a stage that differs from the frontier whatever the frontier is: if it
    // is "10103" the row uses "10104", otherwise "10103". Only the first row meets both
    // conditions, so only it expects a check.
    const Row rows[] = {
        {"frontier stage", chapterEntry(frontier), false, true},
        {"another stage", chapterEntry(frontier == "10103" ? "10104" : "10103"), false, false},
        {"a waiting step finds its target", chapterEntry(frontier), true, false},
        {"contest", contestEntry("201"), false, false},
    };
    for (const Row& row : rows) {
        // The step id must be set before the scene is entered, because the decision is made on the
        // way in. Clearing the calls keeps those of the row before out of this row's count.
        guide().setCurStepId(row.waitingStep ? "10001" : "");
        guide().clearCalls();
        NailMainScene* scene = enterScene(&row.entry);
        ASSERT_NE(scene, nullptr) << row.what;
        step();
        // The scene registers itself with the guide in all four cases, including those where the
        // trigger is not tested.
        EXPECT_EQ(guide().getView(NailMainScene::kGuideName), scene) << row.what;
        // Exactly one check is wanted, so testing the trigger twice on one entry fails as well.
        EXPECT_EQ(guideChecks(), row.checked ? 1u : 0u) << row.what;
        if (row.checked) {
            const auto& calls = guide().getCalls();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "check 3 " + frontier), calls.end()) << row.what;
        }
    }
    // An empty scene takes the place of the last row's scene, and one step lets the exit run
    // before the registration is looked up.
    director()->replaceScene(engine::Scene::create());
    step();
    EXPECT_EQ(guide().getView(NailMainScene::kGuideName), nullptr) << "the exit removes the registration";
}

TEST_F(NailEventsTest, SingleFingerSwitchRedPointsAndTheResultView) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    std::vector<bool> undo;
    // The payload is only a pointer, so the callback stores the bool's value. It captures undo by
    // reference and therefore has to be removed before the vector goes out of scope.
    auto* listener = engine::EventListenerCustom::create("UndoBtnCanClickedListen", [&](engine::EventCustom* e) {
        undo.push_back(*e->getUserDataAs<bool>());
    });
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -2);
    bool on = true;
    dispatch("SingleFingerVisibel", &on);
    EXPECT_TRUE(scene->getSingleLayer()->isVisible());
    // Comparing the whole vector checks the count too: showing the page sends one event, and it
    // switches undo off.
    EXPECT_EQ(undo, std::vector<bool>{false});
    director()->getEventDispatcher()->removeEventListener(listener);

    // One change in the model must reach both panels, the one beside the hand and the one in the
    // single-finger view.
    model().setHintRedPointVisible(false);
    EXPECT_FALSE(Utils4Me::getChildByName(scene->getPropertyLayer(), "new")->isVisible());
    EXPECT_FALSE(Utils4Me::getChildByName(scene->getPropertyLayerInNail(), "new")->isVisible());

    auto tree = engine::JsonTree::parse(R"({"rt": 0, "star": 2})");
    engine::JsonNode data = tree->root();
    // The payload is the address of the parsed node, and tree stays alive to the end of the test,
    // so the view can read the stars from it.
    dispatch("EVENT_SHOWNAILRESULT", &data);
    std::vector<NailResultView*> views = viewsOf<NailResultView>();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->getStarCount(), 2) << "the view read the answer it was given";
}

TEST_F(NailEventsTest, EventsWhileNotEnteredAreNotHeard) {
    const NailEnterData entry = chapterEntry("10103");
    // makeScene() builds the scene without entering it, unlike enterScene(), so its event
    // listeners are not yet in place when the event goes out.
    NailMainScene* scene = makeScene(&entry);
    ASSERT_NE(scene, nullptr);
    dispatch("RECOMMENDATIONDIALOGSHOW");
    EXPECT_EQ(scene->getRecommendationDialog(), nullptr);
}

TEST_F(NailEventsTest, NailTapOpensTheSingleFingerPageAndRotateBackCloses) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    std::vector<bool> undo;
    auto* listener = engine::EventListenerCustom::create("UndoBtnCanClickedListen", [&](engine::EventCustom* e) {
        undo.push_back(*e->getUserDataAs<bool>());
    });
    // Only EXPECT checks stand between this and the removal below, so a failed one cannot return
    // early and leave a listener that writes to a dead vector. Keep it so when adding checks.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -2);
    runFor(0.6);
    tapNode(scene->getNail(2)->nodeInstance());
    // The page is switched at the end of the turn, so the run has to last slightly longer than
    // kTurnSeconds.
    runFor(AllHandHand::kTurnSeconds + 0.05);  // the hand turns onto the nail first
    EXPECT_EQ(model().getFingerNum(), 2);
    EXPECT_EQ(model().getCurPage(), kPageSingleFinger);
    EXPECT_EQ(model().getCurDrawNailPolishState(), kDrawFill);
    EXPECT_TRUE(scene->getShieldLayer()->isVisible());
    EXPECT_TRUE(scene->getSingleLayer()->isVisible());
    EXPECT_FALSE(undo.empty());
    // Only the last value counts here, since the tap may send more than one; undo has to end up
    // switched off.
    EXPECT_FALSE(undo.back());
    director()->getEventDispatcher()->removeEventListener(listener);
    // Drawn, the single-finger view's opaque background leaves the hand scene under it
    // undrawn, and only undrawn: still visible to the game (touches, updates).
    engine::Node* hand = scene->getSingleLayer()->getParent()->getChildByName("bg");
    ASSERT_NE(hand, nullptr);
    // Whether a node is covered is settled while drawing, so a drawn frame has to run before
    // isCovered() is read.
    director()->step(1.0 / 60, true);
    EXPECT_TRUE(hand->isCovered());
    EXPECT_TRUE(hand->isVisible());

    int finger = 2;
    dispatch("RotateHandBack", &finger);
    // Turning back takes as long as turning in. Only afterwards are the page and the shield back
    // in their whole-hand state.
    runFor(AllHandHand::kTurnSeconds + 0.05);
    EXPECT_EQ(model().getCurPage(), kPageAllHand);
    EXPECT_FALSE(scene->getShieldLayer()->isVisible());
    scene->getSingleLayer()->setVisible(false);  // as the view's back button closes it
    // A further drawn frame is needed for the hidden view to stop counting as a cover.
    director()->step(1.0 / 60, true);
    EXPECT_FALSE(hand->isCovered());
}

TEST_F(NailEventsTest, CopyDataStartCopiesTheDesignToTheMarkedFingersOnly) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    // Finger 1 becomes the edited finger and so the source of the copy; the polish, pattern and
    // sticker below are all put on it.
    model().setFingerNum(1);
    model().setNailPolish(1, "20101001");
    NailPattern pattern;
    pattern.patternId = "20401001";
    pattern.colorId = "20101002";
    pattern.scale = 0.75f;
    model().setNailPattern(1, pattern);
    auto* sticker = ZQSprite::create("game/ui/nail/cell.png", true);
    sticker->setUserString("20301001");
    sticker->setRotation(30);
    model().addStickers(1, sticker);
    model().setSelectedStateInCopyLayer(1, true);  // the edited finger is never a target
    // Finger 3 is the one valid target, so every value checked after the copy is read from index
    // 3.
    model().setSelectedStateInCopyLayer(3, true);
    dispatch("CopyDataStart");
    EXPECT_EQ(model().getNailPolishArr()[3], "20101001");
    EXPECT_EQ(model().getNailPatternArr()[3].patternId, "20401001");
    EXPECT_FLOAT_EQ(model().getNailPatternArr()[3].scale, 0.75f);
    ASSERT_EQ(model().getStickersArr()[3].size(), 1u);
    // The target needs a sprite of its own, with the item id and rotation carried over; a shared
    // one would tie the two fingers' stickers together.
    EXPECT_NE(model().getStickersArr()[3][0].get(), sticker) << "a new sprite";
    EXPECT_EQ(model().getStickersArr()[3][0]->getUserString(), "20301001");
    EXPECT_FLOAT_EQ(model().getStickersArr()[3][0]->getRotation(), 30);
    // Finger 1 was marked as well, so a copy onto itself could show up here as a second sticker.
    EXPECT_EQ(model().getStickersArr()[1].size(), 1u);
    // Fingers 0 and 2 were never marked and must stay bare.
    EXPECT_TRUE(model().getNailPolishArr()[0].empty());
    EXPECT_TRUE(model().getNailPolishArr()[2].empty());
}

}  // namespace
