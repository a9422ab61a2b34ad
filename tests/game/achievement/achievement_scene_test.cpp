// The achievement and daily-task scene: rows drawn from the two models (capped task counts, raw
// achievement counts, targets of 0, chapter kinds, claimed tasks), bars drawn by their X scale,
// the row of a chain's last step going when its reply arrives, the tabs, the tutorial getters,
// the go action behind the feature gates and a claim tapped through to its server command.
// The tables of each case are written into the scratch folder.
#include "support/BarFixture.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQBase.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/AchievementScene.h"
#include "game/achievement/TaskModel.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/ChapterScene.h"
#include "game/common/AwardLayer.h"
#include "game/common/ListRows.h"
#include "game/common/MsgBox.h"
#include "game/competition/CompetitionScene.h"
#include "game/guide/GuideModel.h"
#include "game/mall/MallScene.h"
#include "game/shop/ShopScene.h"
#include "game/studio/StudioScene.h"
#include "support/ChapterSave.h"
#include "support/GLTest.h"

#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using salon_test::BarTest;
using Strings = std::vector<std::string>;

// Drives the achievement scene against the live task and achievement model singletons and checks
// what its rows show. Each case writes its tables and fills both models through login(), opens the
// scene with enter(), then taps nodes, hands replies to a model or calls refresh(), and reads the
// rows back through the static helpers. The tables and the player state have to be in place before
// enter(), since the rows are drawn from them. The singletons outlive a scene, so a case starts by
// filling both models again.
class AchievementSceneTest : public BarTest {
protected:
    static TaskModel& tasks() { return *morvaxen::Singleton<TaskModel>::getInstance(); }
    static AchievementModel& achievements() { return *morvaxen::Singleton<AchievementModel>::getInstance(); }

    // The condition rows are the steps that the achievement chains name. Step 1 has a target of 5,
    // step 2 a target of 0 that is reached at once, and steps 4 and 5 plain counts without a
    // reward. Step 3 holds a stage id in num, not an amount.
    void SetUp() override {
        BarTest::SetUp();
        useConditions(R"(
            <AchievementCondition Key="1" num="5" rewardId="1002" rewardNum="7"/>
            <AchievementCondition Key="2" num="0" rewardId="1001" rewardNum="100"/>
            <AchievementCondition Key="3" num="10102" rewardId="1001" rewardNum="50"/>
            <AchievementCondition Key="4" num="3"/>
            <AchievementCondition Key="5" num="9"/>)");
    }
    void useConditions(const std::string& rows) {
        // Writing the file is not enough: the parsed table is kept in memory until Release() drops
        // it, and the next lookup then reads the new rows.
        _scope->writeTable("configXml/AchievementCondition.xml", rows);
        ConfigDataTemplateXml<AchievementCondition>::Release();
    }
    // The task rows with the save's "dailytasklist", and the achievement rows with the save's
    // "chievement_task_status", filled as at login.
    void login(const std::string& taskRows, const std::string& taskSave, const std::string& achievementRows = "",
               const std::string& status = "{}") {
        // Both files are written and both cached tables dropped before initData(), so that the
        // models are filled from this case's rows. The achievement status is passed on as it
        // stands, while the task save is wrapped under its key here.
        _scope->writeTable("configXml/Task.xml", taskRows);
        _scope->writeTable("configXml/Achievement.xml", achievementRows);
        ConfigDataTemplateXml<Task>::Release();
        ConfigDataTemplateXml<Achievement>::Release();
        achievements().initData(json(status));
        tasks().initData(json("{\"dailytasklist\": " + taskSave + "}"));
    }
    // The node returned belongs to a tree kept in _trees, so it stays usable to the end of the
    // case. Text that does not parse fails the case and gives an empty node instead of going
    // through a null tree.
    engine::JsonNode json(const std::string& text) {
        _trees.push_back(engine::JsonTree::parse(text));
        EXPECT_TRUE(_trees.back()) << text;
        return _trees.back() ? _trees.back()->root() : engine::JsonNode();
    }
    // Null means that the running scene is of another class. The failure is only recorded here,
    // because ASSERT cannot be used in a function that returns a value, so callers stop the case
    // with their own ASSERT_NE.
    AchievementScene* enter() {
        auto* scene = dynamic_cast<AchievementScene*>(enterRegistered(GameNumber::Achievements));
        EXPECT_NE(scene, nullptr);
        return scene;
    }

    static engine::Node* row(ZQScrollLayer* list, int i) {
        ZQBase* base = AchievementScene::rowAt(list, i);
        return base ? base->nodeInstance() : nullptr;
    }
    static std::string text(engine::Node* row, const std::string& path) {
        engine::Label* label = list_rows::label(row, path);
        return label ? label->getString() : "<none>";
    }
    // A node that does not exist counts as not shown. EXPECT_FALSE(shown(...)) therefore also
    // holds for a misspelt path, so check a new path somewhere with EXPECT_TRUE as well.
    static bool shown(engine::Node* row, const std::string& path) {
        engine::Node* node = list_rows::child(row, path);
        return node && node->isVisible();
    }
    // The fill is measured by its X scale, 0 to 1 in these cases; -1 stands for a missing bar and
    // cannot be taken for an empty one.
    static float bar(engine::Node* row) {
        engine::Node* node = list_rows::child(row, "loading_bg/loading");
        return node ? node->getScaleX() : -1.0f;
    }
    static Strings ids(ZQScrollLayer* list) {
        Strings out;
        for (int i = 0; list && i < list->getItemCount(); ++i) {
            ZQBase* claim = list_rows::base(row(list, i), "button_claim");
            out.push_back(claim ? claim->getUserString() : "<none>");
        }
        return out;
    }
    // Counts the direct children of the current scene that are a T; deeper nodes are not searched.
    // Each cast adds 0 or 1, and no current scene gives 0.
    template <class T>
    static size_t viewsOf() {
        size_t n = 0;
        if (PBase* scene = gameData().getPBase()) {
            for (engine::Node* child : scene->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
        }
        return n;
    }
    size_t sends(const std::string& command) const {
        size_t n = 0;
        for (const auto& transfer : _http->sent()) {
            const std::string& url = transfer.url;
            // The URL has to end in a slash and the command, so a longer name with the same ending
            // does not count. For "gettaskreward", 13 characters, the last 14 of the URL are
            // compared; the size test first keeps the unsigned subtraction from wrapping on a
            // shorter URL.
            n += url.size() > command.size() && url.compare(url.size() - command.size() - 1, std::string::npos, "/" + command) == 0;
        }
        return n;
    }

    // Owns the parsed trees until the fixture is destroyed; the nodes that json() gave out point
    // into them.
    std::deque<std::unique_ptr<engine::JsonTree>> _trees;
};

// Key 10 beside keys 2, 3 and 4 tells sorting by number from sorting by text. Task 2 has a target
// of 0, so it is claimable without any progress in each case that uses these rows.
const char* kTasks = R"(
    <Task Key="1" taskType="10001" num="3" rewardId="1002" rewardNum="5" desc="Buy three"/>
    <Task Key="2" taskType="10002" num="0" rewardId="1001" rewardNum="20" desc="Nothing to do"/>
    <Task Key="3" taskType="10005" num="4" rewardId="1004" rewardNum="1" desc="Mall"/>
    <Task Key="10" taskType="10003" num="2" rewardId="1006" rewardNum="2" desc="Contests"/>
    <Task Key="4" taskType="10004" num="2" rewardId="1001" rewardNum="9" desc="Votes"/>)";

TEST_F(AchievementSceneTest, TheTaskTabOpensFirstWithRowsCappedClaimedAndGoInTheModelsOrder) {
    // Task 2 is left out of the save and still gets its row, with progress 0. Task 4 is past its
    // target but claimed, which puts it behind the unfinished tasks 3 and 10.
    login(kTasks, R"({"1": {"progress": 7}, "3": {"progress": 1}, "10": {"progress": 1},
                     "4": {"progress": 9, "status": 1}})");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getCurrentTab(), AchievementScene::kTaskTab);
    EXPECT_TRUE(shown(scene->getTaskTab(), "yes"));
    EXPECT_FALSE(shown(scene->getAchievementTab(), "yes"));
    EXPECT_TRUE(scene->getTaskLayer()->isVisible());
    EXPECT_FALSE(scene->getMissionLayer()->isVisible());
    EXPECT_TRUE(shown(scene->getTaskTab(), "new")) << "something to claim";
    // Unclaimed first, complete first, then by id as a number.
    ASSERT_EQ(ids(scene->getTaskLayer()), (Strings{"1", "2", "3", "10", "4"}));

    // The row is a position in the sorted list, not a task id. One of claim, go and done is shown
    // per row: claim once the target is reached, go before that, done after claiming. The count is
    // held at the target, so 7 of 3 reads 3/3 with a scale of 1, and 1 of 4 gives 0.25.
    const struct Case {
        int row;
        const char* count;
        float bar;
        bool claim, go, done;
        const char* reward;
    } cases[] = {
        {0, "3/3", 1.0f, true, false, false, "5"},     // 7 of 3: shown capped at the target
        {1, "0/0", 1.0f, true, false, false, "20"},    // a target of 0 is reached: no NaN
        {2, "1/4", 0.25f, false, true, false, "1"},
        {3, "1/2", 0.5f, false, true, false, "2"},
        {4, "2/2", 1.0f, false, false, true, "9"},     // claimed: the done mark, whatever the count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        engine::Node* r = row(scene->getTaskLayer(), c.row);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(text(r, "loading_num"), c.count);
        EXPECT_FLOAT_EQ(bar(r), c.bar);
        // Dividing 0 by 0 as floats gives NaN, which would end up in the node's scale; row 1 is
        // the one that could hit it.
        EXPECT_FALSE(std::isnan(bar(r)));
        EXPECT_EQ(shown(r, "button_claim"), c.claim);
        EXPECT_EQ(shown(r, "button_go"), c.go);
        EXPECT_EQ(shown(r, "text_yes"), c.done);
        EXPECT_EQ(text(r, "icon_bg/num"), c.reward);
    }
    EXPECT_EQ(text(row(scene->getTaskLayer(), 0), "text_bg/text"), "Buy three");
    // The expected icon is looked up in the goods table by the task's rewardId, so the case holds
    // when the item's picture changes.
    EXPECT_EQ(list_rows::sprite(row(scene->getTaskLayer(), 0), "icon_bg/icon")->getSpriteFileName(),
              ConfigDataTemplateXml<Item>::find("1002")->icon);
    EXPECT_EQ(scene->getTaskClaimBtn(), list_rows::base(row(scene->getTaskLayer(), 0), "button_claim"));
}

// The progress comes from a different place for each kind: the player's level for 2801, the saved
// stage stars for 2201 and the record's own num for 2901. The %s in a description is filled with
// the step's target, or with the stage's name for the chapter kind.
TEST_F(AchievementSceneTest, AchievementRowsShowRawCountsTargetsOfZeroChapterKindsAndNoEndedChain) {
    // Only stage 10101 has stars, so step 3, which names 10102, starts out unreached.
    chapter_save::stars({{"10101", 3}});
    // Level 7 against step 1's target of 5 gives the 7/5 row, although the record of achievement 1
    // holds no num.
    gameData().getPlayer().level = 7;
    login(kTasks, "{}", R"(
        <Achievement Key="1" taskType="2801" subTaskList="1" desc="Reach level %s"/>
        <Achievement Key="2" taskType="2901" subTaskList="2" desc="Make %s"/>
        <Achievement Key="3" taskType="2201" subTaskList="3" desc="Pass %s"/>
        <Achievement Key="4" taskType="2901" subTaskList="4;5" desc="Make %s"/>
        <Achievement Key="5" taskType="2901" subTaskList="4"/>)",
          R"({"1": {"con_id": 1}, "2": {"con_id": 2}, "3": {"con_id": 3}, "4": {"con_id": 5, "num": 4}, "5": {"con_id": 0}})");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    tapNode(scene->getAchievementTab());
    step();
    EXPECT_EQ(scene->getCurrentTab(), AchievementScene::kAchievementTab);
    EXPECT_TRUE(scene->getMissionLayer()->isVisible());
    EXPECT_FALSE(scene->getTaskLayer()->isVisible());
    EXPECT_TRUE(shown(scene->getAchievementTab(), "yes"));
    // Claimable first (1 and 2), then by id; 5 has no current step and no row.
    ASSERT_EQ(ids(scene->getMissionLayer()), (Strings{"1", "2", "3", "4"}));
    // Unlike the task rows, the text keeps the raw count, so 7 of 5 reads 7/5, while the bar is
    // still held at 1. Row 3 divides its record's 4 by step 5's target of 9, a scale of about
    // 0.44.
    const struct Case {
        int row;
        const char* count;
        float bar;
        bool claimable;
        const char* desc;
    } cases[] = {
        {0, "7/5", 1.0f, true, "Reach level 5"},  // raw progress over the target, a full bar
        {1, "0/0", 1.0f, true, "Make 0"},         // a target of 0 counts as reached
        {2, "0/1", 0.0f, false, "Pass Copy the Bouquet"},  // the chapter kinds: target 1, the stage's name
        {3, "4/9", 4.0f / 9.0f, false, "Make 9"},  // the second step of its chain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        engine::Node* r = row(scene->getMissionLayer(), c.row);
        ZQBase* claim = list_rows::base(r, "button_claim");
        ASSERT_NE(claim, nullptr);
        EXPECT_EQ(text(r, "loading_num"), c.count);
        EXPECT_EQ(text(r, "text_bg/text"), c.desc);
        EXPECT_FLOAT_EQ(bar(r), c.bar);
        EXPECT_TRUE(shown(r, "button_claim"));
        EXPECT_FALSE(shown(r, "button_go"));
        // An achievement row always keeps its claim button and has no go button. Before the target
        // is reached the button is grey and takes no taps, so both flags have to change together.
        EXPECT_EQ(claim->isGrayEnabled(), !c.claimable);
        EXPECT_EQ(claim->isClickAble(), c.claimable);
    }
    // The getter counts rows from 1, so 1 is the list's row 0. With four rows, 0, -1 and 5 lie
    // outside and give null.
    EXPECT_EQ(scene->getScrollerItemClaimBtn(1), list_rows::base(row(scene->getMissionLayer(), 0), "button_claim"));
    EXPECT_EQ(scene->getScrollerItemClaimBtn(0), nullptr);
    EXPECT_EQ(scene->getScrollerItemClaimBtn(5), nullptr) << "past the last row";
    EXPECT_EQ(scene->getScrollerItemClaimBtn(-1), nullptr);

    // The stage passed since: the tab shown again redraws its rows in place.
    chapter_save::stars({{"10101", 3}, {"10102", 3}});
    // Going to the other tab and back is what brings the new stars onto the row; nothing else here
    // asks for a redraw.
    tapNode(scene->getTaskTab());
    step();
    tapNode(scene->getAchievementTab());
    step();
    // Now claimable, achievement 3 would still sort behind 1 and 2 and ahead of 4, so index 2
    // finds it whether or not the list is sorted again.
    engine::Node* stage = row(scene->getMissionLayer(), 2);
    EXPECT_EQ(text(stage, "loading_num"), "1/1");
    EXPECT_FALSE(list_rows::base(stage, "button_claim")->isGrayEnabled());
}

// Reads pixels of the drawn frame, because a right scale or grey flag does not prove that the
// picture follows it. Achievement 2 has a target of 0 and sorts first, so row 0 of its tab has the
// coloured button and row 1 the grey one.
TEST_F(AchievementSceneTest, TheBarIsDrawnByItsScaleAndAGreyClaimHasNoColour) {
    login(kTasks, R"({"3": {"progress": 1}})", R"(
        <Achievement Key="1" taskType="2901" subTaskList="4"/>
        <Achievement Key="2" taskType="2901" subTaskList="2"/>)",
          R"({"1": {"con_id": 4}, "2": {"con_id": 2}})");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    // Task 3 stands at 1/4: the fill covers the bar's first quarter only.
    engine::Node* quarter = list_rows::child(row(scene->getTaskLayer(), 2), "loading_bg");
    ASSERT_NE(quarter, nullptr);
    director()->step(1.0 / 60, true);
    engine::RefPtr<engine::Image> frame = salon_test::captureFrame();
    // Takes a point as fractions of the node's size and reads the pixel under it. World y grows
    // upwards and image rows downwards, so y is turned over: world 0 becomes row 1279, the last of
    // 1280. The frame is captured by reference, so after the second capture the same lambda reads
    // the new image.
    auto at = [&](engine::Node* node, float fx, float fy) {
        const engine::Size s = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(s.width * fx, s.height * fy));
        return salon_test::pixelAt(*frame, static_cast<int>(p.x), 1279 - static_cast<int>(p.y));
    };
    // The fill ends at 0.25 of the width. Samples at 0.1 and 0.8 lie well clear of that edge on
    // either side, so small shifts in the drawing do not matter.
    const engine::Color4B filled = at(quarter, 0.1f, 0.5f);
    const engine::Color4B empty = at(quarter, 0.8f, 0.5f);
    EXPECT_GT(filled.g, filled.r + 40) << "the green fill at a tenth of the bar";
    EXPECT_LT(std::abs(empty.g - empty.r), 40) << "the bare bar at four fifths";

    tapNode(scene->getAchievementTab());
    director()->step(1.0 / 60, true);
    frame = salon_test::captureFrame();
    const engine::Color4B colour = at(list_rows::child(row(scene->getMissionLayer(), 0), "button_claim"), 0.5f, 0.5f);
    const engine::Color4B grey = at(list_rows::child(row(scene->getMissionLayer(), 1), "button_claim"), 0.5f, 0.5f);
    EXPECT_GT(colour.r, colour.g + 60) << "the reached step's claim in its pink";
    // A grey has nearly equal channels. Two differences of at most 11 also keep red and blue
    // within 22 of each other, so no third check is needed.
    EXPECT_LT(std::abs(grey.r - grey.g), 12) << "the unreached step's claim grey";
    EXPECT_LT(std::abs(grey.g - grey.b), 12);
}

// All three achievements stand on step 2, whose target is 0, so all are claimable and sort by id.
// In the chain "4;2" step 2 comes last, which makes the list order and not the step's number
// decide that the chain ends.
TEST_F(AchievementSceneTest, TheLastStepClaimedRemovesItsRowAndTheOthersCloseTheGap) {
    login(kTasks, "{}", R"(
        <Achievement Key="1" taskType="2901" subTaskList="2"/>
        <Achievement Key="2" taskType="2901" subTaskList="4;2"/>
        <Achievement Key="3" taskType="2901" subTaskList="2"/>)",
          R"({"1": {"con_id": 2}, "2": {"con_id": 2}, "3": {"con_id": 2}})");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    tapNode(scene->getAchievementTab());
    step();
    ASSERT_EQ(ids(scene->getMissionLayer()), (Strings{"1", "2", "3"}));
    // Kept from before the removal, to show later that the third row is the same object moved up
    // and not a new one.
    ZQBase* third = scene->getScrollerItemClaimBtn(3);
    // World positions stay comparable even if the list moves its container when it gets shorter.
    auto worldY = [&](int i) { return row(scene->getMissionLayer(), i)->convertToWorldSpace(engine::Vec2()).y; };
    const float firstY = worldY(0);
    const float secondY = worldY(1);

    // A refused reply changes no row.
    achievements().ongetAward(3, nullptr, "2", "2");
    EXPECT_EQ(ids(scene->getMissionLayer()), (Strings{"1", "2", "3"}));

    auto data = json(R"({"rewards": {"1001": 100}})");
    // Only the model is called; the scene has to learn of the claim from it and drop the row. The
    // first argument 0 is success, where the 3 above was a refusal.
    achievements().ongetAward(0, &data, "2", "2");
    EXPECT_EQ(ids(scene->getMissionLayer()), (Strings{"1", "3"})) << "the ended chain's row goes at once";
    // The getter follows the present positions: the old third button now answers to 2, and 3 is
    // past the end.
    EXPECT_EQ(scene->getScrollerItemClaimBtn(2), third);
    EXPECT_EQ(scene->getScrollerItemClaimBtn(3), nullptr);
    EXPECT_EQ(viewsOf<AwardLayer>(), 1u) << "the reward shown";
    // The ids are right at once, but the places are compared only after half a second, which gives
    // the rows time to settle.
    step(0.5);
    EXPECT_FLOAT_EQ(worldY(0), firstY) << "the first row keeps its place";
    EXPECT_FLOAT_EQ(worldY(1), secondY) << "the last row moved up into the gap";
}

// The node r is taken once and read after every refresh(), so the rows have to be redrawn in
// place; building new ones would leave r with its old text.
TEST_F(AchievementSceneTest, ARowIsRedrawnFromTheTablesAfterTheyAreLoadedAgain) {
    login(kTasks, "{}", R"(<Achievement Key="1" taskType="2901" subTaskList="4;5" desc="Make %s"/>)",
          R"({"1": {"con_id": 4}})");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    scene->showTab(AchievementScene::kAchievementTab);
    engine::Node* r = row(scene->getMissionLayer(), 0);
    ASSERT_EQ(text(r, "text_bg/text"), "Make 3");
    // A language change loads the tables again: the same step, a new text.
    _scope->writeTable("configXml/Achievement.xml", R"(<Achievement Key="1" taskType="2901" subTaskList="4;5" desc="Craft %s"/>)");
    // With the table released, refresh() has to look the row up again by its key to find the new
    // text.
    ConfigDataTemplateXml<Achievement>::Release();
    scene->refresh();
    EXPECT_EQ(text(r, "text_bg/text"), "Craft 3");
    // The chain moved on: the next step's text, target and reward.
    achievements().getDataById("1")->conditionId = "5";
    // The step was changed straight in the record, with no reply to the model, so this call alone
    // brings step 5 and its target of 9 onto the row.
    scene->refresh();
    EXPECT_EQ(text(r, "text_bg/text"), "Craft 9");
    EXPECT_EQ(text(r, "loading_num"), "0/9");
    // Another language chosen, no table released: each loads again at its next use, and the row
    // shows the new text and the step's new target.
    _scope->writeTable("configXml/Achievement.xml", R"(<Achievement Key="1" taskType="2901" subTaskList="4;5" desc="Paint %s"/>)");
    _scope->writeTable("configXml/AchievementCondition.xml", R"(<AchievementCondition Key="4" num="3"/>
                                                                 <AchievementCondition Key="5" num="12"/>)");
    // Both tables were rewritten without a release. "Paint" proves that the achievement row was
    // read again, and 12 in place of 9 proves the same for the condition row.
    _scope->setLanguage(2);
    scene->refresh();
    EXPECT_EQ(text(r, "text_bg/text"), "Paint 12");
    EXPECT_EQ(text(r, "loading_num"), "0/12");
}

// The row node outlives the records it was drawn from, so refresh() has to find the record again
// by its id. Step 4 with 1 of 3 becomes step 5 with 2 of 9, which changes the text, the count and
// the target at once.
TEST_F(AchievementSceneTest, ALoginWhileTheSceneIsOpenRedrawsTheRowsFromTheNewRecords) {
    login(kTasks, "{}", R"(<Achievement Key="1" taskType="2901" subTaskList="4;5" desc="Make %s"/>)",
          R"({"1": {"con_id": 4, "num": 1}})");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    scene->showTab(AchievementScene::kAchievementTab);
    engine::Node* r = row(scene->getMissionLayer(), 0);
    ASSERT_EQ(text(r, "loading_num"), "1/3");
    // The login deletes the records the rows were drawn from and makes new ones.
    achievements().initData(json(R"({"1": {"con_id": 5, "num": 2}})"));
    scene->refresh();
    EXPECT_EQ(text(r, "text_bg/text"), "Make 9");
    EXPECT_EQ(text(r, "loading_num"), "2/9");
}

// With no rows, both lists still exist and report 0 items, and the getters return null, which
// their callers have to check.
TEST_F(AchievementSceneTest, EmptyModelsBuildNoRowsAndTheGettersGiveNull) {
    login("", "{}");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getTaskLayer()->getItemCount(), 0);
    EXPECT_EQ(scene->getTaskClaimBtn(), nullptr);
    tapNode(scene->getAchievementTab());
    step();
    EXPECT_EQ(scene->getMissionLayer()->getItemCount(), 0);
    EXPECT_EQ(scene->getScrollerItemClaimBtn(1), nullptr);
    // Registered with the tutorial from the frame after entering until it leaves.
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    // The step() after the tap above has supplied the frame that the registration waits for.
    EXPECT_EQ(guide.getView(AchievementScene::kGuideName), scene);
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    // The guide holds a plain pointer to the scene, so it has to give it up when the scene leaves.
    EXPECT_EQ(guide.getView(AchievementScene::kGuideName), nullptr);
}

// gotoFunction() returns true when it pushed a scene and false when a gate or an unknown type
// stopped it. The gates read the chapter save, so the closed half has to run before
// chapterTwoOpen().
TEST_F(AchievementSceneTest, GoLeadsToTheTaskScenesBehindTheirGates) {
    login(kTasks, "{}");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    // The closed half rests on this: with a chapter already open, the gates would let the calls
    // through.
    ASSERT_EQ(morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenChapter(), nullptr);
    // Closed gates (no stage passed): the gate's message, no scene pushed.
    for (TaskType type : {TASK_ITEM_BOUGHT, TASK_ITEM_MADE}) {
        SCOPED_TRACE(type);
        // Counted anew in each round, since the box of the round before may still be on the scene.
        const size_t boxes = viewsOf<MsgBox>();
        EXPECT_FALSE(scene->gotoFunction(type));
        EXPECT_EQ(viewsOf<MsgBox>(), boxes + 1);
        EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
    }
    // A value outside the task kinds leads nowhere and leaves the scene stack as it was.
    EXPECT_FALSE(scene->gotoFunction(TaskType(9999)));
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);

    // Without an opened chapter the map opens on chapter 1.
    ASSERT_TRUE(scene->gotoFunction(TASK_STAGE_PLAYED));
    step();
    auto* map = dynamic_cast<ChapterScene*>(runningSceneNode());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getChapterId(), "1");
    EXPECT_EQ(sceneManager().getCurSceneNum(), 2);

    chapter_save::chapterTwoOpen();
    const struct Case {
        TaskType type;
        GameNumber scene;
    } cases[] = {{TASK_ITEM_BOUGHT, GameNumber::Shop}, {TASK_CONTEST_ENTERED, GameNumber::Competition},
                 {TASK_VOTE_CAST, GameNumber::Competition}, {TASK_MALL_BOUGHT, GameNumber::Mall},
                 {TASK_ITEM_MADE, GameNumber::Studio}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The round before left another scene on top. Entering again starts from a single scene,
        // which is why the count is 2 after each push and does not grow.
        scene = enter();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->gotoFunction(c.type));
        step();
        auto* pushed = dynamic_cast<PBase*>(runningSceneNode());
        ASSERT_NE(pushed, nullptr);
        EXPECT_EQ(pushed->getGameNumber(), c.scene);
        EXPECT_EQ(sceneManager().getCurSceneNum(), 2);
    }
}

TEST_F(AchievementSceneTest, ATappedClaimSendsItsCommandAndTheReplyRedrawsTheRow) {
    login(kTasks, R"({"1": {"progress": 3}})");
    AchievementScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    step();
    tapNode(scene->getTaskClaimBtn()->nodeInstance());
    step();
    // The command has gone out once, but the record changes only in onGetTaskReward(), which is
    // called by hand below.
    EXPECT_EQ(sends("gettaskreward"), 1u);
    EXPECT_EQ(tasks().getTaskById("1")->status, 0) << "nothing changes before the reply";
    EXPECT_TRUE(shown(row(scene->getTaskLayer(), 0), "button_claim"));

    auto data = json(R"({"rewards": {"1002": 5}})");
    tasks().onGetTaskReward(0, &data, 1);
    // The model would sort a claimed task last, but the open list keeps its order: row 0 is still
    // task 1, redrawn in place with the done mark.
    engine::Node* claimed = row(scene->getTaskLayer(), 0);
    EXPECT_TRUE(shown(claimed, "text_yes"));
    EXPECT_FALSE(shown(claimed, "button_claim"));
    EXPECT_TRUE(shown(scene->getTaskTab(), "new")) << "task 2 (a target of 0) is still to claim";
}

}  // namespace
