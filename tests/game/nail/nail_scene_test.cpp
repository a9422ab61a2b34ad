// The painting scene: the game kind an entry gives, the panels each kind shows, the bound
// nodes and the layers the scene adds, the contest design restored once, the snapshot hooks,
// a layout without its nodes, a scene that cannot be built.
#include "NailSceneFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/common/ShieldLayers.h"
#include "game/nail/AllHandBottomMenu.h"
#include "game/nail/AllHandHand.h"
#include "game/nail/AllHandTopMenu.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/PropertyContrller.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace {

using namespace morvaxen_Nail;

// Checks how a painting scene behaves for different entry data, by building real scenes and
// reading back their nodes, model and events. A test registers contests or writes a layout first,
// since both must be in place when the scene is built, then makes or enters the scene and compares
// what it shows. Tests that need a scene change push a second scene and go back, with a step after
// each so the change can take effect. The helper below swaps in a different layout for the tests
// of incomplete and unreadable ones.
class NailSceneTest : public salon_test::NailSceneTest {
protected:
    // The scene's layout replaced by the text (the scratch folder is searched first).
    void writeScratchLayout(const std::string& text) {
        // The folder is the path up to its last slash and has to exist before the file is written.
        // The cached file entries are dropped last, so that the next search for the layout can
        // find the new text. The gtest ASSERT macros need a function returning void, so the helper
        // hands nothing back.
        const std::string path = _scope->scratchPath() + NailMainScene::kLayout;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        ASSERT_TRUE(files->createDirectory(path.substr(0, path.rfind('/'))));
        ASSERT_TRUE(files->writeStringToFile(text, path));
        files->purgeCachedEntries();
    }
};

TEST_F(NailSceneTest, EachEntryGivesItsGameKindAndMissingKeysOrRowsGiveKindThree) {
    contests().addCompetition("201");
    struct Row {
        const char* what;
        NailEnterData entry;
        GameKind kind;
    };
    // Starts from the entry that gives the picture kind in the first row and takes away just the
    // stage key, so a result of kGameOther can come from nothing else.
    NailEnterData noStageKey = chapterEntry("10102");
    noStageKey.ids.erase(NailEnterData::kStageKey);
    NailEnterData noContestKey = contestEntry("201");
    noContestKey.ids.clear();
    // Keeps stage 10102, which a chapter entry turns into a picture game, so the row shows that
    // the ids alone do not decide the kind.
    NailEnterData other;
    other.kind = 5;
    other.ids = {{NailEnterData::kStageKey, "10102"}};
    const Row rows[] = {
        {"picture stage (fightType 1)", chapterEntry("10102"), kGamePictureChapter},
        {"theme stage (fightType 2)", chapterEntry("10103"), kGameThemeChapter},
        {"story stage (fightType 0)", chapterEntry("10101"), kGameThemeChapter},
        {"stage without a ChapterNode row", chapterEntry("99999"), kGameOther},
        {"chapter entry without a stage id", noStageKey, kGameOther},
        {"contest", contestEntry("201"), kGameContest},
        {"contest entry without a contest id", noContestKey, kGameOther},
        {"another kind", other, kGameOther},
    };
    for (const Row& row : rows) {
        NailMainScene* scene = makeScene(&row.entry);
        ASSERT_NE(scene, nullptr) << row.what;
        EXPECT_EQ(scene->getModel()->getGameKind(), row.kind) << row.what;
        EXPECT_EQ(scene->getModel()->getEnterData().ids, row.entry.ids) << row.what << ": the entry is copied";
    }
    // Null needs its own check because the rows hold their entry by value and cannot express a
    // missing one.
    EXPECT_EQ(makeScene(nullptr)->getModel()->getGameKind(), kGameOther) << "no entry data";
}

TEST_F(NailSceneTest, PanelsFollowTheKind) {
    contests().addCompetition("201");
    contests().addCompetition("101");
    // Each flag is the expected visibility of two panels, the one on the main view and its
    // counterpart in the nail view, so the pair must agree.
    struct Row {
        const char* what;
        NailEnterData entry;
        bool blueprint, theme, contest;
    };
    NailEnterData other;
    other.kind = 7;
    const Row rows[] = {
        {"picture stage", chapterEntry("10102"), true, false, false},
        {"theme stage", chapterEntry("10103"), false, true, false},
        {"contest", contestEntry("201"), false, false, true},
        {"the tutorial contest (guide 1)", contestEntry("101"), false, false, false},
        {"another kind keeps the layout's state", other, true, true, true},
    };
    for (const Row& row : rows) {
        NailMainScene* scene = makeScene(&row.entry);
        ASSERT_NE(scene, nullptr) << row.what;
        EXPECT_EQ(scene->getBlueprintSp()->isVisible(), row.blueprint) << row.what;
        EXPECT_EQ(scene->getBlueprintInNail()->isVisible(), row.blueprint) << row.what;
        EXPECT_EQ(scene->getPropertyLayer()->isVisible(), row.theme) << row.what;
        EXPECT_EQ(scene->getPropertyLayerInNail()->isVisible(), row.theme) << row.what;
        EXPECT_EQ(scene->getCompetitionLayer()->isVisible(), row.contest) << row.what;
        EXPECT_EQ(scene->getCompetitionLayerInNail()->isVisible(), row.contest) << row.what;
        // The expectation comes from the row's label, so renaming "picture stage" in the table
        // changes this check. The blueprint flag cannot stand in for it: the last row expects the
        // blueprint panels visible but no blueprint object.
        EXPECT_EQ(scene->getNailBlueprint() != nullptr, std::string(row.what) == "picture stage") << row.what;
    }
}

TEST_F(NailSceneTest, BindsItsNodesAndAddsTheShieldAndClickLayers) {
    const NailEnterData entry = chapterEntry("10102");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getGameNumber(), GameNumber::NailPlay);
    ASSERT_NE(scene->getShieldLayer(), nullptr);
    EXPECT_FALSE(scene->getShieldLayer()->isVisible());
    EXPECT_EQ(scene->getShieldLayer()->getLocalZOrder(), 999);
    // Local z-order ranks a node among its siblings, so the 999 above puts the shield over the
    // other children of "bg" and not over the whole scene.
    EXPECT_EQ(scene->getShieldLayer()->getParent(), scene->getLayoutNode("bg"));
    ASSERT_NE(scene->getSingleLayer(), nullptr);
    EXPECT_FALSE(scene->getSingleLayer()->isVisible());
    EXPECT_NE(scene->getNailTemplate(), nullptr);
    ASSERT_NE(scene->getUnwromItem(), nullptr);
    EXPECT_FALSE(scene->getUnwromItem()->isVisible());
    EXPECT_NE(scene->getAllHandTopMenu(), nullptr);
    EXPECT_NE(scene->getAllHandBottomMenu(), nullptr);
    // Valid nail indexes run from 0 to 4; the first one past the end has to give null.
    for (int i = 0; i < 5; ++i) EXPECT_NE(scene->getNail(i), nullptr) << i;
    EXPECT_EQ(scene->getNail(5), nullptr);
    EXPECT_NE(scene->getSubmitBtn(), nullptr);
    EXPECT_NE(scene->getMenu1Item(3), nullptr);
    EXPECT_NE(scene->getNailShap(6), nullptr);
    EXPECT_NE(scene->getSpecialNailpolishBtn(), nullptr);
    EXPECT_NE(scene->getLimitLayer(), nullptr);
    EXPECT_NE(scene->getTipsLayer(), nullptr);
    EXPECT_NE(scene->getPropLayerBg(), nullptr);
    EXPECT_EQ(nail_nodes::missingCount(), 0u) << "the sample layout has every node the scene binds";

    // The click layers let a touch through and hide the selection box when it begins.
    int hides = 0;
    // The lambda holds a reference to the local counter, so the listener is removed before the
    // test returns; otherwise a later event would write to a dead variable.
    auto* listener = engine::EventListenerCustom::create("NailSelectedBoxHide", [&](engine::EventCustom*) { ++hides; });
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    engine::input::tap(1, engine::Vec2(30, 640));
    step();
    // An exact count catches both a tap that sends no event and one that sends it twice.
    EXPECT_EQ(hides, 1);
    director()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(NailSceneTest, GoodsCellPoolClonesTheHiddenTemplateAsShownCells) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = makeScene(&entry);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getItemTemplate(), nullptr);
    EXPECT_FALSE(scene->getItemTemplate()->isVisible());
    // Nothing has been returned to the pool by this test yet, so the cell is expected to be a
    // fresh clone. It must be visible although its template is hidden, and the equal width shows
    // it was copied from that template.
    ZQSprite* cell = scene->getObjManager().get();
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell, scene->getItemTemplate());
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->getContentSize().width, scene->getItemTemplate()->getContentSize().width);
    scene->getObjManager().remove(cell);
    EXPECT_EQ(scene->getObjManager().get(), cell) << "a returned cell is handed out again";
}

TEST_F(NailSceneTest, EnrolledContestDesignIsRestoredOnceAcrossLeavingAndComingBack) {
    CompetitionData* contest = contests().addCompetition("201", true);
    ASSERT_NE(contest, nullptr);
    const NailEnterData entry = contestEntry("201");
    {
        // The saved design of the contest, written as the enrolment answer writes it.
        NailMainScene* writer = makeScene(&entry);
        ASSERT_NE(writer, nullptr);
        // Shape 2 differs from the shape 1 that an empty contest design starts with, so reading 2
        // later shows that the saved design was loaded.
        writer->getModel()->setNailShape(2);
        writer->getModel()->setNailPolish(0, "20101001");
        ASSERT_TRUE(writer->getModel()->saveLastData());
    }
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isCompetitionDataRestored());
    EXPECT_EQ(model().getNailShape(), 2);
    EXPECT_EQ(model().getNailPolishArr()[0], "20101001");

    // This edit is not saved: the stored design still has shape 2. Were the design restored again
    // on coming back, the final check would read 2 instead of 3.
    model().setNailShape(3);
    // Another scene on top and back: exit and enter again.
    engine::Scene* other = scene_entry::make(GameNumber::Competition, nullptr);
    ASSERT_NE(other, nullptr);
    sceneManager().pushScene(other);
    step();
    ASSERT_TRUE(sceneManager().backScene());
    step();
    EXPECT_EQ(model().getNailShape(), 3) << "the design being edited stays";
}

// The scene makes no theme-panel mover; one handed over follows the scene's entering and
// leaving: it moves its panel with the hand's turns only while the scene is entered.
TEST_F(NailSceneTest, APropertyContrllerHandedOverMovesItsPanelOnlyWhileTheSceneIsEntered) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPropertyContrller(), nullptr);
    ASSERT_NE(scene->getPropertyLayer(), nullptr);
    ASSERT_NE(scene->getPropertyLayerInNail(), nullptr);
    // The panel is given to the controller before ownership moves to the scene, because the local
    // pointer is empty after the move.
    auto controller = std::make_unique<PropertyContrller>(scene);
    engine::Node* panel = engine::Node::create();
    scene->getPropertyLayer()->addChild(panel);
    controller->setPanel(panel);
    scene->setPropertyContrller(std::move(controller));  // entered: it listens at once
    // The event carries the address of this int, so the variable has to outlive each dispatch
    // below.
    int finger = 1;
    dispatch("RotateHandAfter", &finger);
    EXPECT_EQ(panel->getParent(), scene->getPropertyLayerInNail());
    // Turning back also resets the start position: with the panel on the main layer again, a
    // controller still listening after the scene has left would visibly move it.
    dispatch("RotateHandBack", &finger);
    EXPECT_EQ(panel->getParent(), scene->getPropertyLayer());

    engine::Scene* other = scene_entry::make(GameNumber::Competition, nullptr);
    ASSERT_NE(other, nullptr);
    // The push keeps the nail scene alive beneath the new one, so the missing move below comes
    // from its leaving and not from its destruction.
    sceneManager().pushScene(other);
    step();
    dispatch("RotateHandAfter", &finger);
    EXPECT_EQ(panel->getParent(), scene->getPropertyLayer()) << "the scene has left";
    ASSERT_TRUE(sceneManager().backScene());
    step();
    dispatch("RotateHandAfter", &finger);
    EXPECT_EQ(panel->getParent(), scene->getPropertyLayerInNail()) << "entered again";
}

TEST_F(NailSceneTest, ContestWithoutEnrolmentOrUnknownToTheModelStartsEmpty) {
    // The first round has a contest that is known but not enrolled, the second has none at all;
    // both must end with shape 1 and an empty first polish.
    for (bool known : {true, false}) {
        // Without this the contest added in the first round would still be known in the second.
        contests().clearData();
        if (known) contests().addCompetition("201", false);
        const NailEnterData entry = contestEntry("201");
        NailMainScene* scene = enterScene(&entry);
        ASSERT_NE(scene, nullptr) << known;
        EXPECT_EQ(model().getNailShape(), 1) << known;
        EXPECT_TRUE(model().getNailPolishArr()[0].empty()) << known;
    }
}

TEST_F(NailSceneTest, SnapshotHidesTheMenusAndBringsThePatternSliderBackOnlyWithAColour) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    int shows = 0;
    auto* listener = engine::EventListenerCustom::create("ShowNailControllerBar", [&](engine::EventCustom*) { ++shows; });
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -2);

    ZQLayer* top = scene->getAllHandTopMenu()->getLayer();
    scene->onSnapshotBefore();
    EXPECT_FALSE(top->isVisible());
    scene->onSnapshotAfter();
    EXPECT_TRUE(top->isVisible());
    // The model has not been switched to a single finger yet, so the menus return without the
    // slider event.
    EXPECT_EQ(shows, 0) << "whole-hand page";

    // These three settings bring the model to the pattern tab of one finger, which leaves the
    // missing pattern colour as the reason for the zero below.
    model().setFingerNum(1);
    model().setCurPage(kPageSingleFinger);
    model().setSingleFingerSelectedMenuOne(kMenuPattern);
    shows = 0;
    scene->onSnapshotAfter();
    EXPECT_EQ(shows, 0) << "pattern tab without a colour";

    model().setCurPatternId("20401001", false);
    model().setCurPatternColorId("20101001", false);
    // Cleared after the setters, so that an event sent by them would not count as one from the
    // snapshot hook.
    shows = 0;
    scene->onSnapshotAfter();
    EXPECT_EQ(shows, 1) << "pattern tab with a colour";
    director()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(NailSceneTest, MissingLayoutNodesAreLoggedOnceAndTheSceneStillWorks) {
    // A layout with the background only.
    const std::string layout = R"({"Content":{"Content":{"ObjectData":{"Name":"Layer","ctype":"GameLayerObjectData",
        "Size":{"X":720,"Y":1280},"Children":[{"Name":"bg","ctype":"SpriteObjectData","Size":{"X":45,"Y":80},
        "Position":{"X":360,"Y":640},"FileData":{"Type":"Normal","Path":"game/scene/scene_bg.png"}}]}}}})";
    // Has to come before the scene is made, and the log capture too, as the misses are expected
    // while the scene is built and entered.
    writeScratchLayout(layout);
    engine::LogCapture log;
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr) << "a layout without the scene's nodes still makes a scene";
    EXPECT_EQ(log.count("no node \"theme_layer\""), 1u);
    // These calls run with the panels missing, so they check both that absent nodes are tolerated
    // and that the count stays at one.
    scene->refreshCompetitionLayer();
    scene->getPropertyLayer();
    scene->hideBlueprint();
    EXPECT_EQ(log.count("no node \"theme_layer\""), 1u) << "a repeated miss stays quiet";
    EXPECT_EQ(scene->getNail(0), nullptr);
    // The scene makes the shield itself and hangs it on "bg", the one node this layout still has.
    EXPECT_NE(scene->getShieldLayer(), nullptr);
    // No check follows: the event and the half second of frames pass if the scene gets through
    // them without its nodes.
    dispatch("RECOMMENDATIONDIALOGSHOW");
    runFor(0.5);
}

TEST_F(NailSceneTest, NoEntryPointGetsASceneWhoseInitFailed) {
    // Here the file is found but its text does not parse, unlike the previous test, where a valid
    // layout merely lacks nodes.
    writeScratchLayout("{ not a layout");
    const NailEnterData entry = chapterEntry("10103");
    // Both ways in are tried, the scene's own creator and the lookup by game number; each has to
    // return null and not a half-built scene. The casts are there because the entry is const while
    // the parameter is not.
    EXPECT_EQ(NailMainScene::createSceneNode(const_cast<NailEnterData*>(&entry)), nullptr);
    EXPECT_EQ(scene_entry::make(GameNumber::NailPlay, const_cast<NailEnterData*>(&entry)), nullptr);
}

}  // namespace
