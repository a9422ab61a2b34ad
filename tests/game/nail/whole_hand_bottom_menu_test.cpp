// The whole-hand bottom menu and the goods it puts on the hand: tab and group taps with menu
// 2's slides at 1000 points a second, the red-point table, the filter's answer, scrolling a
// cell into view; a polish on the five fingers in order (refused in a full theme stage, a
// whole-hand design not), a whole-hand design with its first finger's shape, skipped pictures
// and unequal decoration lists, and one "UseItems" per tap.
#include "NailMenusFixture.h"

#include "game/common/FilterLayer.h"
#include "game/common/TipPops.h"
#include "game/competition/CompetitionModel.h"
#include "game/login/LoginScreen.h"
#include "game/nail/AllHandBottomMenu.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailSceneModel.h"

#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "config/TextTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using morvaxen_Nail::Selection;

// Holds pointers to the scene and menu entered last. The helpers read them, so enter has to run
// before any of them is used.
class WholeHandBottomMenuTest : public salon_test::NailMenusTest {
protected:
    // The red-point counts are static and would carry over into the next test. The listeners refer
    // to variables of the finished test body, so they are removed before the base class tears
    // down.
    void TearDown() override {
        LoginScreen::FightingMenuOneRedPointShow.clear();
        for (engine::EventListenerCustom* listener : listeners) director()->getEventDispatcher()->removeEventListener(listener);
        NailMenusTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the calling test. Entering again replaces both
    // pointers, so nodes looked up earlier belong to the previous scene.
    void enter(NailMainScene* entered) {
        scene = entered;
        ASSERT_NE(scene, nullptr);
        menu = scene->getAllHandBottomMenu();
        ASSERT_NE(menu, nullptr);
    }
    morvaxen_Nail::NailSceneModel& model() { return *scene->getModel(); }
    engine::Node* named(const char* name, engine::Node* under) { return Utils4Me::getChildByName(under, name); }
    engine::Node* tab(int i) { return menu->getMenu1Item(i)->nodeInstance(); }
    // Searches inside button_layer only, so a node of the same name elsewhere in the scene is not
    // picked up.
    engine::Node* groupButton(const char* name) {
        return named(name, named("button_layer", scene->getLayoutNode("nail_down_layer")));
    }
    // A missing node or mark counts as not shown, so a false result covers both hidden and absent.
    static bool shown(engine::Node* node, const char* mark) {
        engine::Node* child = node ? node->getChildByName(mark) : nullptr;
        return child && child->isVisible();
    }
    // Tests whether the dot exists, not whether it is visible: to pass as gone, a dot must be
    // removed from the node.
    static bool dotted(engine::Node* node) { return node && node->getChildByName("redPoint") != nullptr; }
    // The counter is captured by reference and has to outlive the last dispatch of the event. The
    // listener itself stays until TearDown.
    void count(const char* name, int& into) {
        auto* listener = engine::EventListenerCustom::create(name, [&into](engine::EventCustom*) { ++into; });
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -2);
        listeners.push_back(listener);
    }
    // Taps the goods as its scroller cell would.
    void tapGoods(const std::string& id) {
        // The id travels as the sprite's user string, the only thing set on it, so the goods need
        // not be present in the scroller.
        ZQSprite* cell = ZQSprite::create();
        cell->setUserString(id);
        menu->onScrollerMenu2ItemClicked(cell);
    }
    // Counts over the whole recorded list, which keeps growing, so a test clears it before the
    // taps it wants to count. The check for empty arguments must come before the first one is
    // read.
    size_t useItems() const {
        const auto& calls = QuillmereHelper::recordedCalls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const QuillmereHelper::Call& call) {
            return call.name == "trackSingleEvent" && !call.args.empty() && call.args[0] == "UseItems";
        }));
    }
    // Looks at the scene's direct children only and returns the first tip found, or null when none
    // is open.
    OnlyOneBtnTipPop* tip() {
        for (engine::Node* child : scene->getChildren())
            if (auto* pop = dynamic_cast<OnlyOneBtnTipPop*>(child)) return pop;
        return nullptr;
    }

    NailMainScene* scene = nullptr;
    AllHandBottomMenu* menu = nullptr;
    std::vector<engine::EventListenerCustom*> listeners;
};

TEST_F(WholeHandBottomMenuTest, TabsSlideMenuTwoOutAndBackAtAThousandPointsASecondAndGroupsSwapTheirMarks) {
    enter(enterStage(kPictureStage));
    engine::Node* menu2 = menu->getMenu2();
    ASSERT_NE(menu2, nullptr);
    const float hidden = menu->getHiddenY();
    // Menu 2 starts out of sight, so its resting height comes from the saved position and not from
    // the current one.
    const float home = static_cast<ZQSprite*>(menu2)->getSavedPosition().y;
    EXPECT_FLOAT_EQ(menu2->getPositionY(), hidden) << "out of sight at the start";
    EXPECT_LT(hidden, home);
    int changes = 0;
    count("AllHandMenu1Changed", changes);

    tapNode(tab(AllHandBottomMenu::kTabSkin));
    step();
    // A Selection pairs the previous choice with the new one; -1 means no tab was chosen before.
    EXPECT_EQ(model().getAllHandMenuOneSelected(), Selection(-1, AllHandBottomMenu::kTabSkin));
    EXPECT_TRUE(shown(tab(AllHandBottomMenu::kTabSkin), "yes"));
    EXPECT_TRUE(named("skin_layer", menu2)->isVisible()) << "changed at once: menu 2 was already hidden";
    EXPECT_FALSE(named("nail_layer", menu2)->isVisible());
    EXPECT_FALSE(menu->getScroller()->isVisible());
    // Time for one way at 1000 points a second: a distance of 300 points would take 0.3 s. The
    // 0.05 s added below lets the slide finish.
    const double slide = (home - hidden) / 1000.0;
    runFor(slide + 0.05);
    EXPECT_FLOAT_EQ(menu2->getPositionY(), home);

    // The counter still at 1 shows that the repeated tap sent no change event.
    tapNode(tab(AllHandBottomMenu::kTabSkin));  // the selected tab again: nothing
    step();
    EXPECT_EQ(changes, 1);

    tapNode(tab(AllHandBottomMenu::kTabPolish));
    step();
    // With menu 2 already up, a change of tab takes two slides: down with the old content, then up
    // with the new one.
    runFor(slide / 2);
    // The tolerance of 20 points equals 0.02 s of travel, which leaves room for the step taken
    // before the timed run.
    EXPECT_NEAR(menu2->getPositionY(), home - (home - hidden) / 2, 20.0f) << "halfway down after half the time";
    EXPECT_TRUE(named("skin_layer", menu2)->isVisible()) << "the content changes while hidden";
    // Goes just past the lowest point, where the content is swapped, so the new content is checked
    // while the menu is still on its way up.
    runFor(slide / 2 + 0.05);
    EXPECT_FALSE(named("skin_layer", menu2)->isVisible());
    EXPECT_TRUE(menu->getScroller()->isVisible());
    EXPECT_TRUE(groupButton("button_nailpolish")->isVisible());
    runFor(slide + 0.05);
    EXPECT_FLOAT_EQ(menu2->getPositionY(), home);
    EXPECT_FALSE(shown(tab(AllHandBottomMenu::kTabSkin), "yes"));
    EXPECT_EQ(changes, 2);

    EXPECT_TRUE(shown(groupButton("button_nailpolish"), "yes"));
    tapNode(groupButton("button_texture"));
    step();
    // Group 5 belongs to button_nailpolish and group 7 to button_texture, so the pair reads from 5
    // to 7.
    EXPECT_EQ(model().getAllHandNailPolishSelected(), Selection(5, 7));
    EXPECT_TRUE(shown(groupButton("button_texture"), "yes"));
    EXPECT_FALSE(shown(groupButton("button_texture"), "no"));
    EXPECT_FALSE(shown(groupButton("button_nailpolish"), "yes"));
    EXPECT_TRUE(shown(groupButton("button_nailpolish"), "no"));
    // The texture button loses its "yes" mark although no other button gains one, and
    // getSpecialNailpolishBtn still returns it.
    model().setAllHandSelectedNailPolish(6);  // no button for group 6: skipped
    EXPECT_FALSE(shown(groupButton("button_texture"), "yes"));
    EXPECT_EQ(menu->getSpecialNailpolishBtn()->nodeInstance(), groupButton("button_texture"));

    // Shape and skin cells set the model's.
    tapNode(tab(AllHandBottomMenu::kTabShape));
    step();
    // Covers the slide down and the slide up, so the shape cells are in place before one is
    // tapped.
    runFor(2 * slide + 0.1);
    tapNode(menu->getNailShap(3)->nodeInstance());
    step();
    EXPECT_EQ(model().getNailShape(), 3);
}

TEST_F(WholeHandBottomMenuTest, RedPointsFollowTheNewGoodsCountsExceptInAContest) {
    // Each map goes from a kind of goods to its number of new ones. Kind 0 lights group 5 and kind
    // 2 group 7, and either also lights tab 0; kind 6 lights tab 3. So {0:1, 2:1, 6:3} lights all
    // four, while a count of 0 lights nothing.
    const struct {
        std::map<int, int> counts;
        bool tab0, group5, group7, tab3;
    } rows[] = {
        {{}, false, false, false, false},
        {{{0, 2}}, true, true, false, false},
        {{{2, 1}}, true, false, true, false},
        {{{0, 1}, {2, 1}, {6, 3}}, true, true, true, true},
        {{{1, 4}, {3, 4}, {4, 4}, {5, 4}}, false, false, false, false},  // kinds of the single finger
        {{{6, 1}, {0, 0}}, false, false, false, true},
    };
    enter(enterStage(kPictureStage));
    for (const auto& row : rows) {
        // The whole map is replaced and the event makes the menu read it again. The menu is the
        // same for all rows, so a dark row after a lit one also proves that old dots are taken
        // away.
        LoginScreen::FightingMenuOneRedPointShow = row.counts;
        director()->getEventDispatcher()->dispatchCustomEvent("RefreshRedPointMenuOne");
        EXPECT_EQ(dotted(tab(0)), row.tab0);
        EXPECT_EQ(dotted(groupButton("button_nailpolish")), row.group5);
        EXPECT_EQ(dotted(groupButton("button_texture")), row.group7);
        EXPECT_EQ(dotted(tab(3)), row.tab3);
    }
    // The last new plain polish tapped: its dots go.
    LoginScreen::FightingMenuOneRedPointShow = {{0, 1}};
    // Puts the dots on first, so the second refresh has something to remove.
    menu->refreshRedPoint();
    LoginScreen::FightingMenuOneRedPointShow = {{0, 0}};
    menu->refreshRedPoint();
    EXPECT_FALSE(dotted(tab(0)));
    EXPECT_FALSE(dotted(groupButton("button_nailpolish")));

    // The competition is added to the model before its scene is entered.
    ASSERT_NE(morvaxen::Singleton<CompetitionModel>::getInstance()->addCompetition(kContest), nullptr);
    LoginScreen::FightingMenuOneRedPointShow = {{0, 1}};
    // From here tab(0) belongs to the contest's menu. The same count of one new polish lit tab 0
    // in the stage.
    enter(enterContest());
    EXPECT_FALSE(dotted(tab(0))) << "no dots are added in a contest";
}

TEST_F(WholeHandBottomMenuTest, TheFilterIsOnExactlyWhenItsAnswerHasAList) {
    enter(enterStage(kPictureStage));
    // One style in the first list is enough to switch the filter on; the second list may be empty.
    FilterChoice some{{"style1"}, {}};
    // The payload is the address of a local, valid because the dispatch finishes before the call
    // returns. The model is read straight afterwards.
    director()->getEventDispatcher()->dispatchCustomEvent("EVENT_FILTERSUBMIT", &some);
    EXPECT_TRUE(model().isOpenFilter());
    EXPECT_EQ(model().getFilterData().first, std::vector<std::string>{"style1"});
    FilterChoice none;
    director()->getEventDispatcher()->dispatchCustomEvent("EVENT_FILTERSUBMIT", &none);
    EXPECT_FALSE(model().isOpenFilter());
    // An event without any choice is accepted too and leaves the filter off.
    director()->getEventDispatcher()->dispatchCustomEvent("EVENT_FILTERSUBMIT", nullptr);
    EXPECT_FALSE(model().isOpenFilter());
}

TEST_F(WholeHandBottomMenuTest, AGoodsCellBeyondTheWidthIsScrolledIntoView) {
    enter(enterStage(kPictureStage));
    std::vector<std::string> ids;
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) ids.push_back(entry.first);
    // Cuts the list to 30 at most. Taking the minimum keeps resize from padding a shorter list
    // with empty ids.
    ids.resize(std::min<size_t>(ids.size(), 30));
    ZQHScrollLayer* scroller = menu->getScroller();
    // The tap callback does nothing, as only the places of the cells matter here.
    scene->getCommonInNail()->refreshMenu2Scroller(scroller, ids, [](engine::Node*, ZQTouchEvent*) {});
    step();  // the inserted cells take their places
    const float x = scroller->getPositionX();
    // The lookup has a side effect: it also scrolls the cell into view when it lies beyond the
    // width. The first cell is already visible, so x must not change.
    ZQBase* first = menu->get2ScrollerItem(ids.front());
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(scroller->getPositionX(), x) << "inside the width: no scroll";
    ZQBase* last = menu->get2ScrollerItem(ids.back());
    ASSERT_NE(last, nullptr);
    // The last cell has to start outside the visible width, or the scroll checked next would have
    // no reason to happen.
    ASSERT_GT(last->nodeInstance()->getPositionX(), scroller->getScrollRect().size.width) << "the fixture reaches out";
    // Content further right is reached by moving the scroller left, so its x gets smaller.
    EXPECT_LT(scroller->getPositionX(), x);
    // An unknown id gives null, so callers have to check the result.
    EXPECT_EQ(menu->get2ScrollerItem("not a goods"), nullptr);
}

TEST_F(WholeHandBottomMenuTest, APolishGoesOnTheFiveFingersInOrderUnlessAFullThemeStageRefusesIt) {
    enter(enterStage(kThemeStage));
    std::vector<int> order;
    // The payload is the finger's index, from 0 to 4, collected in the order of dispatch.
    auto* listener = engine::EventListenerCustom::create("NailPolishChanged", [&order](engine::EventCustom* e) {
        order.push_back(*e->getUserDataAs<int>());
    });
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -2);
    listeners.push_back(listener);
    // Drops calls recorded while entering the scene, so the counts below start from zero.
    QuillmereHelper::clearRecordedCalls();
    tapGoods("20101001");
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (const std::string& polish : model().getNailPolishArr()) EXPECT_EQ(polish, "20101001");
    EXPECT_EQ(useItems(), 1u);

    // Ten distinct goods in use: five polishes and five stickers.
    for (int f = 0; f < 5; ++f) {
        // Finger 0 gets polish 20101001 and sticker 20301001, finger 4 gets 20101005 and 20301005.
        // No id repeats, which makes the ten.
        model().setNailPolish(f, "2010100" + std::to_string(f + 1));
        ZQSprite* sticker = ZQSprite::create("game/ui/nail/cell.png", true);
        sticker->setUserString("2030100" + std::to_string(f + 1));
        model().addStickers(f, sticker);
    }
    // Forgets whatever the setup recorded, so an empty list afterwards means the refused tap
    // changed no finger.
    order.clear();
    // This polish is not among the ten in use. It is refused even though it would take the place
    // of five others, because the goods in use are judged as they are before the tap.
    tapGoods("20101007");
    EXPECT_TRUE(order.empty()) << "refused";
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->getContentLabel()->getString(), FontsTemplate::text("fid_tips_text4"));
    EXPECT_EQ(model().getNailPolishArr()[0], "20101001");
    tapGoods("20101003");  // already in use: allowed
    // Finger 2 already wore this polish; finding it on finger 4 shows that the tap was applied to
    // the hand.
    EXPECT_EQ(model().getNailPolishArr()[4], "20101003");
    tapGoods("20601001");  // a whole-hand design is never refused
    EXPECT_EQ(model().getNailShape(), 2);
    tapGoods("99999999");  // no Item row: nothing, but tracked
    // The five taps since the record was cleared: 20101001, 20101007, 20101003, 20601001 and
    // 99999999.
    EXPECT_EQ(useItems(), 5u) << "one per tap, refused or not";
}

TEST_F(WholeHandBottomMenuTest, AWholeHandDesignTakesTheFirstFingersShapeAndSkipsWhatCannotBeShown) {
    // Finger 1 shape 3, finger 2 (shape 1 ignored) with three sticker ids and two sizes and a
    // jewel whose picture does not load, finger 3 missing.
    _scope->writeTable("configXml/PictureAll.xml",
                       "<Row Key=\"20601001\" skin=\"2\" finger1=\"a1\" finger2=\"a2\" finger3=\"missing\" "
                       "finger4=\"a1\" finger5=\"a1\"/>");
    // The semicolon lists run in parallel, entry n of each describing sticker n. In a1 the second
    // sticker has size 1, rotation 0, x 4 and the unreadable y "x". In a2 three sticker ids face
    // two sizes, while the jewel lists all have two entries.
    _scope->writeTable("configXml/PictureSingle.xml",
                       "<Row Key=\"a1\" nailShapeId=\"20501003\" nailColorId=\"20101002\" textureId=\"20401001\" "
                       "textureColor=\"20101007\" textureSize=\"0.25\" stickers=\"20301001;20301002\" stiSizes=\"0.5;1\" "
                       "stiRots=\"10;0\" stiPosXs=\"-3.7;4\" stiPosYs=\"2;x\" jewelrys=\"\" jewSizes=\"\" jewRots=\"\" "
                       "jewPosXs=\"\" jewPosYs=\"\"/>\n"
                       "<Row Key=\"a2\" nailShapeId=\"20501001\" nailColorId=\"\" textureId=\"\" textureColor=\"\" "
                       "textureSize=\"0.5\" stickers=\"20301001;20301002;20301003\" stiSizes=\"1;1\" stiRots=\"0;0;0\" "
                       "stiPosXs=\"0;0;0\" stiPosYs=\"0;0;0\" jewelrys=\"99999999;20701001\" jewSizes=\"1;1\" "
                       "jewRots=\"0;0\" jewPosXs=\"0;0\" jewPosYs=\"0;0\"/>");
    // Rows loaded earlier would hide the ones just written, so both tables are released before the
    // scene is entered and the design is tapped.
    ConfigDataTemplateXml<PictureAll>::Release();
    ConfigDataTemplateXml<PictureSingle>::Release();
    _scope->resetSearchPaths();
    enter(enterStage(kPictureStage));
    // Gives the third finger a polish beforehand, so finding it empty later proves that the design
    // cleared it.
    model().setNailPolish(2, "20101005");
    tapGoods("20601001");
    EXPECT_EQ(model().getNailShape(), 3) << "from finger 1 only";
    EXPECT_EQ(model().getSkin(), 2);
    EXPECT_EQ(model().getNailPolishArr()[0], "20101002");
    EXPECT_EQ(model().getNailPatternArr()[0].patternId, "20401001");
    EXPECT_FLOAT_EQ(model().getNailPatternArr()[0].scale, 0.25f);
    const auto& first = model().getStickersArr()[0];
    // An assertion rather than an expectation, as the lines below index both entries.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->getUserString(), "20301001");
    EXPECT_FLOAT_EQ(first[0]->getPositionX(), -3.7f);
    EXPECT_FLOAT_EQ(first[0]->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(first[0]->getRotation(), 10.0f);
    EXPECT_FLOAT_EQ(first[1]->getPositionY(), 0.0f) << "not a number reads 0";
    // The whole list is dropped when the lengths differ; the two stickers that do have a size are
    // not kept either.
    EXPECT_TRUE(model().getStickersArr()[1].empty()) << "unequal lists: no stickers";
    // A jewel that cannot be shown drops out alone, so the second id, 20701001, moves up to index
    // 0.
    ASSERT_EQ(model().getJewelrysArr()[1].size(), 1u) << "the goods without a row is skipped";
    EXPECT_EQ(model().getJewelrysArr()[1][0]->getUserString(), "20701001");
    // Row a2 exists but names no colour, so the second finger ends without polish.
    EXPECT_TRUE(model().getNailPolishArr()[1].empty());
    EXPECT_TRUE(model().getNailPolishArr()[2].empty()) << "a missing finger row leaves it empty";
    EXPECT_TRUE(model().getStickersArr()[2].empty());
    // The fifth finger uses row a1 again: one row may serve several fingers.
    EXPECT_EQ(model().getNailPolishArr()[4], "20101002");

    // A design without its PictureAll row keeps the reset hand.
    tapGoods("20601002");
    // The design before left shape 3 and skin 2, so reading 1 for both shows that the hand is
    // reset even when no row follows to fill it.
    EXPECT_EQ(model().getNailShape(), 1);
    EXPECT_EQ(model().getSkin(), 1);
    for (int f = 0; f < 5; ++f) {
        EXPECT_TRUE(model().getNailPolishArr()[f].empty());
        EXPECT_TRUE(model().getStickersArr()[f].empty());
    }
}

}  // namespace
