// The stage commands end to end: the chapter model's senders over real HTTP against the
// loopback server (sample save: chapter 1 passed, chapter 2 open, 10201 and 10202 unplayed),
// the replies applied to the model, the goods, the daily tasks, the gate and tracking.
#include "GameServerFixture.h"

#include "game/achievement/TaskModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/nail/DesignRecord.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "framework/sprite/ZQSprite.h"
#include "support/PlayerStateFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"

namespace {

using engine::Value;
using engine::ValueMap;

// Sends stage commands through the chapter model and checks every trace the replies leave: stars
// and scores, energy, events, task reports, tracking calls and opened features. A send only starts
// a request, so each test calls settle() before it reads what the reply changed. The tests share
// process-wide singletons, and SetUp replaces the task and feature models and clears the recorded
// tracking calls, which lets a test compare whole lists and exact counts. Event recorders catch
// only what comes after they are made, so they are created just before the commands they watch.
class StageCommandTest : public salon_test::GameServerTest {
protected:
    // The base fixture comes first, and the scene is entered only after a successful sign-in. A
    // failed ASSERT_TRUE leaves SetUp at once, and the test framework then skips the test body.
    void SetUp() override {
        GameServerTest::SetUp();
        morvaxen::Singleton<TaskModel>::getInstance() = std::make_shared<TaskModel>();
        morvaxen::Singleton<FunctionOpen>::getInstance() = std::make_shared<FunctionOpen>();
        QuillmereHelper::clearRecordedCalls();
        startServer({"--developer"});
        ASSERT_TRUE(signIn());
        enterScene();
    }
    static ChapterModel& model() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }
    // A missing stage fails the test but yields a static empty node, so callers need no null
    // check. The reference can point into the model, so a test that compares before and after a
    // command keeps a copy, as the sweep test does with "before".
    static const ChapterNodeData& stage(const char* chapterId, const char* stageId) {
        static const ChapterNodeData none;
        const ChapterNodeData* node = model().getChapterNodeData(chapterId, stageId);
        EXPECT_NE(node, nullptr) << stageId;
        return node ? *node : none;
    }
    // A design map of n goods entries.
    static ValueMap design(int n) {
        ValueMap map;
        // The index is the key because equal keys would collapse into one entry. All entries carry
        // the same goods id and still count one by one: design(9) scores 90.
        for (int i = 0; i < n; ++i) map.emplace(std::to_string(i), Value("20101001"));
        return map;
    }
    // Returns one line per matching call, in the order of the calls, without the action name
    // itself.
    static std::vector<std::string> tracked(const char* action) {
        std::vector<std::string> found;
        for (const QuillmereHelper::Call& call : QuillmereHelper::recordedCalls()) {
            // The empty check must stand before args[0], which holds the action name.
            if (call.name != "trackSingleEvent" || call.args.empty() || call.args[0] != action) continue;
            std::string line;
            // Starts at 1 to skip the action and puts "|" before each later argument, even an
            // empty one. The arguments "10102", "", "", "25" become "10102|||25", so blank fields
            // stay visible in the expected text.
            for (size_t i = 1; i < call.args.size(); ++i) line += (i > 1 ? "|" : "") + call.args[i];
            found.push_back(line);
        }
        return found;
    }
    // A nail scene of the picture stage 10202 (chapter 2), not entered; null when it cannot be made.
    static engine::RefPtr<NailMainScene> stageScene() {
        NailEnterData entry;
        entry.kind = NailEnterData::kChapterStage;
        entry.ids = {{NailEnterData::kStageKey, "10202"}, {NailEnterData::kChapterKey, "2"}};
        // The cast gives null for a node of another type, which the tests catch with ASSERT_NE.
        // The RefPtr holds the scene, which nothing else here keeps alive.
        return engine::RefPtr<NailMainScene>(dynamic_cast<NailMainScene*>(NailMainScene::createSceneNode(&entry)));
    }
    static std::vector<TaskModel::Report> reports() { return morvaxen::Singleton<TaskModel>::getInstance()->getReports(); }
};

TEST_F(StageCommandTest, AFirstClearWithTwoStarsRunsTheFirstClearStepsOnceAndEndsWithTheSaveEvent) {
    EXPECT_TRUE(model().getChapterData("2")->isOpen) << "through its saved condition progress";
    EXPECT_EQ(model().getMaxOpenNode(), "10201");
    // Read before both commands, so the later "energy - 8" is the total change over the story
    // clear and the picture clear.
    const int energy = gameData().getEnergy();
    // The list also names events that must not come. Since the whole recorded sequence is
    // compared, an unexpected EVENT_OPENNEWCHAPTER would fail the test.
    salon_test::EventRecorder events({"EVENT_STAGEPLAYCLEAR", "EVENT_SHOWNAILPLOTRESULT", "EVENT_SHOWNAILRESULT",
                                      "ChapterDataSendSuccess", "EVENT_OPENNEWCHAPTER"});
    model().sendStagePlayClear("2", 10201);
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10201").star, 3);
    EXPECT_EQ(events.events(), (std::vector<std::string>{"EVENT_STAGEPLAYCLEAR:10201*3", "EVENT_SHOWNAILPLOTRESULT:json"}));
    EXPECT_TRUE(reports().empty()) << "no daily task for a story stage";
    events.clear();

    // The nail scene of 10202, whose design model saves the design on the last event.
    engine::RefPtr<NailMainScene> nailScene(stageScene());
    ASSERT_NE(nailScene.get(), nullptr);
    const std::string designFile = nailScene->getModel()->getSaveLastDataFilePath();
    ASSERT_FALSE(designFile.empty());
    // The file must be absent here, or finding it after the clear would prove nothing about the
    // save.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(designFile));

    // 8 goods: 80 points, two stars of 60 / 80 / 95.
    model().cacheFightStatisticsData("8", "1");
    // The goods are counted across the maps: 5 in the first and 3 in the second make 8, although
    // the keys "0" to "2" occur in both.
    model().sendStagePicClear("2", 10202, design(5), design(3), ValueMap{}, "1;1;a;b");
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10202").star, 2);
    EXPECT_EQ(stage("2", "10202").score, 80);
    EXPECT_EQ(gameData().getEnergy(), energy - 8) << "\"stamina\" sets the energy";
    EXPECT_EQ(events.events(), (std::vector<std::string>{"EVENT_SHOWNAILRESULT:json", "ChapterDataSendSuccess"}));
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(designFile)) << "the stage's design file";
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].type, TASK_STAGE_PLAYED);
    EXPECT_EQ(reports()[0].n, 1);
    // The parameter follows the stars of this play: "2" for 80 points here, "1" for 60 points in
    // the replay test, where the stage itself keeps three.
    EXPECT_EQ(reports()[0].parameter, "2");
    // Energy, gold and diamonds are expected with their values after the reply, so the call has to
    // be tracked once the goods are applied. The final 2 and "picture.80;" match the stars and the
    // score.
    EXPECT_EQ(tracked("levelEnd"), (std::vector<std::string>{"10202|" + std::to_string(energy - 8) + "|" +
                                                             std::to_string(gameData().getGold()) + "|" +
                                                             std::to_string(gameData().getDiamond()) +
                                                             "|0|1|2|picture.80;"}));
    // The 8 and the 1 match the values cached before the send. The sweep test caches none and gets
    // two empty fields there.
    EXPECT_EQ(tracked("levelDetail"), (std::vector<std::string>{"10202|8|1|0"}));
    EXPECT_EQ(model().getMaxOpenNode(), "10203");
    FunctionOpen& gate = *morvaxen::Singleton<FunctionOpen>::getInstance();
    EXPECT_TRUE(gate.hasNewFun(FunctionOpen::kSynthesis) && gate.hasNewFun(FunctionOpen::kDyeing))
        << "the features 10202 opens";
    EXPECT_TRUE(FunctionOpen::checkOpen(FunctionOpen::kSynthesis));
    EXPECT_FALSE(FunctionOpen::checkOpen(FunctionOpen::kEvolution)) << "10203 is not passed";

    // A replay of the same stage is no first clear: no feature is recorded again.
    morvaxen::Singleton<FunctionOpen>::getInstance() = std::make_shared<FunctionOpen>();
    // Nine goods make 90 points, still under 95, so the score rises while the stars stay at two.
    // The feature model was replaced just before, so a feature found below could only come from
    // this replay; "gate" refers to the replaced model and must not be used from here on.
    model().sendStagePicClear("2", 10202, design(9), ValueMap{}, ValueMap{}, "x");
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10202").star, 2);
    EXPECT_EQ(stage("2", "10202").score, 90);
    for (int feature = 10000; feature <= 10015; ++feature) {
        EXPECT_FALSE(morvaxen::Singleton<FunctionOpen>::getInstance()->hasNewFun(feature)) << feature;
    }
}

TEST_F(StageCommandTest, ReplaysKeepEachBestAndAZeroStarPlayOpensNothing) {
    // The developer pass gives 10202 three stars with no score.
    model().passNodeByGm("2", "10202");
    // Read before settle(): the developer pass sets the stars at once, without waiting for a
    // reply.
    EXPECT_EQ(stage("2", "10202").star, 3);
    ASSERT_TRUE(settle());
    model().sendStagePicClear("2", 10202, design(6), ValueMap{}, ValueMap{}, "x");
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10202").star, 3) << "one star this time; the best stays";
    EXPECT_EQ(stage("2", "10202").score, 60) << "the score rises on its own";
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].parameter, "1");

    salon_test::EventRecorder opened({"EVENT_OPENNEWCHAPTER"});
    // Only the entry with value 1 scores, which gives 10 points. That is below 60, so the play
    // earns no star.
    model().sendStageProClear("2", 10203, ValueMap{{"a", Value(1)}, {"b", Value(0)}}, "x");
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10203").star, 0);
    EXPECT_EQ(stage("2", "10203").score, 10);
    EXPECT_TRUE(opened.events().empty());
    const std::vector<std::string> ends = tracked("levelEnd");
    // Two entries, because the replay of 10202 was tracked first; the developer pass adds none.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NE(ends[1].find("|0|0|0|Cool.10;Fresh.10;"), std::string::npos) << ends[1];
}

// The records the whole-hand submission builds: the goods they name score, the nail shape and
// the pattern colour, which every finger and every pattern carry, do not. Polish on five
// fingers, a pattern and a sticker: 7 goods, 70 points, one star of 60 / 80 / 95.
TEST_F(StageCommandTest, TheSubmissionsOwnRecordsScoreTheGoodsTheyName) {
    engine::RefPtr<NailMainScene> nailScene(stageScene());
    ASSERT_NE(nailScene.get(), nullptr);
    // This local name hides the fixture's design() helper for the rest of the test. The model
    // belongs to nailScene, which must stay alive while the reference is used.
    morvaxen_Nail::NailSceneModel& design = *nailScene->getModel();
    // The same goods id on five fingers counts five times: 5 polish, 1 pattern and 1 sticker give
    // the 70 points.
    for (int finger = 0; finger < 5; ++finger) design.setNailPolish(finger, "20101001");
    design.setNailPatternId(2, "20401002");
    design.setNailPatternColorId(2, "666");
    ZQSprite* sticker = ZQSprite::create();
    sticker->setUserString("20301001");
    design.addStickers(2, sticker);

    const design_record::PictureRecord record = design_record::pictureRecord(design);
    model().sendStagePicClear("2", 10202, record.fingers, record.sticks, record.jewels, "x");
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10202").score, 70);
    EXPECT_EQ(stage("2", "10202").star, 1);

    // The same design goes through the other record builder, which returns a single map, and must
    // reach the same 70 points.
    model().sendStageProClear("2", 10203, design_record::proItems(design), "x");
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10203").score, 70) << "the theme entries: five polish, the pattern, the sticker";
}

TEST_F(StageCommandTest, ASweepOfFivePaysAndCountsWithoutTouchingTheStage) {
    const ChapterNodeData before = stage("1", "10102");
    ASSERT_EQ(before.star, 3);
    const int energy = gameData().getEnergy();
    salon_test::EventRecorder events({"EVENT_ONSTAGESWEEP", "EVENT_STAGEPLAYCLEAR", "ChapterDataSendSuccess"});
    model().sendStageSweep("1", 10102, 5);
    ASSERT_TRUE(settle());
    EXPECT_EQ(events.events(), (std::vector<std::string>{"EVENT_ONSTAGESWEEP:json"}));
    // Five sweeps at 5 energy each. The task report below is a single one whose count is 5.
    EXPECT_EQ(gameData().getEnergy(), energy - 25);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].n, 5);
    EXPECT_EQ(reports()[0].parameter, "3");
    EXPECT_EQ(stage("1", "10102").star, before.star);
    EXPECT_EQ(stage("1", "10102").score, before.score);
    // The three-star reward (1002 x 5, always paid) comes first among the rewards in key
    // order, after 1001: 5 sweeps of 5.
    EXPECT_EQ(tracked("levelDetail"), (std::vector<std::string>{"10102|||25"}));

    // Below three stars the server refuses: nothing changes.
    model().sendStageSweep("2", 10202, 1);
    ASSERT_TRUE(settle());
    // Neither list was cleared after the first sweep, so a size still at 1 means the refused sweep
    // added nothing.
    EXPECT_EQ(events.events().size(), 1u);
    EXPECT_EQ(reports().size(), 1u);
}

TEST_F(StageCommandTest, EachAnswerUpdatesTheStageItWasSentForAndALostOneChangesNothing) {
    // Two commands before either answer: each reply lands on its own stage.
    model().sendStagePicClear("2", 10202, design(8), ValueMap{}, ValueMap{}, "x");
    model().sendStagePlayClear("2", 10201);
    // This id already names 10201 when the answer for 10202 arrives, so a reply cannot rely on it
    // to find its stage.
    EXPECT_EQ(model().getPlayNodeId(), "10201") << "the last command sent";
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage("2", "10202").star, 2);
    EXPECT_EQ(stage("2", "10202").score, 80);
    EXPECT_EQ(stage("2", "10201").star, 3);
    EXPECT_EQ(stage("2", "10201").score, 0);

    // No answer (-1): goods, energy and stage stay.
    const int energy = gameData().getEnergy();
    // The fault is set after both earlier answers have settled, so it can only hit the
    // stageproclear sent below. That play would score 10 points if its answer arrived, which makes
    // the unchanged 0 meaningful.
    ASSERT_EQ(control("fault", R"({"kind": "close", "command": "stageproclear"})"), 200);
    salon_test::EventRecorder events({"EVENT_SHOWNAILRESULT", "ChapterDataSendSuccess"});
    model().sendStageProClear("2", 10203, ValueMap{{"a", Value(1)}}, "x");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(stage("2", "10203").score, 0);
    EXPECT_EQ(gameData().getEnergy(), energy);
}

TEST_F(StageCommandTest, TheDeveloperPassWorksOnlyBelowOneStarAndRecordsNoNewFeature) {
    salon_test::EventRecorder events({"EVENT_STAGEPLAYCLEAR"});
    model().passNodeByGm("1", "10102");
    EXPECT_TRUE(events.events().empty()) << "10102 has stars already";
    model().passNodeByGm("2", "nope");
    EXPECT_TRUE(events.events().empty());
    model().passNodeByGm("2", "10201");
    // Checked before settle(), since the pass raises the event at once. The list holds just this
    // entry, so the two calls before it raised nothing.
    EXPECT_EQ(events.events(), (std::vector<std::string>{"EVENT_STAGEPLAYCLEAR:10201*3"}));
    ASSERT_TRUE(settle());
    for (int feature = 10000; feature <= 10015; ++feature) {
        EXPECT_FALSE(morvaxen::Singleton<FunctionOpen>::getInstance()->hasNewFun(feature)) << feature;
    }
}

}  // namespace
