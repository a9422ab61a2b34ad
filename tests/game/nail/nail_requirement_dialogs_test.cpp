// The painting scene's requirement dialogs: the stage's (rows, tag and style placed by the
// number of requirement keys, the story rolling when it is taller than its list), the
// contest's (the style and the tag one row each below the requirements) and the submit-failed
// notice ("%s(%d/%d)" with the design's counts, the list by game kind); none closes on a tap
// during its show animation, each on a tap anywhere afterwards.
#include "NailSceneFixture.h"

#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ContestTables.h"
#include "config/NailDesignTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterModel.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NaiChapterlDetails.h"
#include "game/nail/NailCompetitionDetailsView.h"
#include "game/nail/NailCompetitionSubmitFailView.h"
#include "support/ChapterSave.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"

#include <functional>

namespace {

using salon_test::NailSceneTest;

// Gives the dialog tests their own chapter, condition, story and contest tables and enters the
// painting scene at stage 30002. The static helpers reduce an open layout to strings and row
// offsets, so a case table can be compared with it directly. A missing label or sprite becomes a
// marker such as "(none)", which shows up as a readable mismatch.
class NailRequirementDialogsTest : public NailSceneTest {
protected:
    // Order matters: the tables are written first, then the parsed copies are dropped, then the
    // contests are rebuilt from the new rows. The scene is entered last because stage 30002 comes
    // from these tables.
    void SetUp() override {
        NailSceneTest::SetUp();
        // A chapter of stages of two, four and five requirement keys; a long and a missing story.
        _scope->writeTable("configXml/Chapter.xml", R"(<Row Key="1" name="One" conId="0" startNodeId="30002"/>)");
        // The key counts 2, 4 and 5 lie on both sides of the three requirement rows the tests
        // read, while tag and style vary with them: both set, style alone, tag alone. The
        // dialogueId column gives a real story, "0" and an empty string. Stage 30006 has another
        // fightType but still a condition, so an empty list for it can't be put down to missing
        // data.
        _scope->writeTable("configXml/ChapterNode.xml", R"(
            <Row Key="30002" name="Two Keys" chapterId="1" fightType="2" conditionId="c1;c2" tags="Flower"
                 attrs="Sweet;Fresh" dialogueId="s1" next="30004"/>
            <Row Key="30004" name="Four Keys" chapterId="1" fightType="2" conditionId="c1;c2;c3;c4" tags=""
                 attrs="Cool" dialogueId="0" next="30005"/>
            <Row Key="30005" name="Five Keys" chapterId="1" fightType="2" conditionId="c1;c2;c3;c4;c5" tags="Star"
                 attrs="" dialogueId="" next="30006"/>
            <Row Key="30006" name="A Picture" chapterId="1" fightType="1" conditionId="c1" next="0"/>)");
        // The itemType and num columns drive the counts in the submit-failed notice: c1 accepts
        // types 10 and 11 and wants 3, c2 accepts type 11 alone and wants 2. One gradient
        // therefore counts towards both.
        _scope->writeTable("configXml/Condition.xml", R"(
            <Row Key="c1" limitInfo="Three polishes" itemType="10;11" num="3"/>
            <Row Key="c2" limitInfo="Two gradients" itemType="11" num="2"/>
            <Row Key="c3" limitInfo="Third" itemType="30" num="1"/>
            <Row Key="c4" limitInfo="Fourth" itemType="40" num="1"/>
            <Row Key="c5" limitInfo="Fifth" itemType="40" num="1"/>)");
        std::string story;
        // Twelve rows are chained through nextId, s1 to s2 and so on, with "0" ending the chain at
        // s12. The stage names s1 alone, so the dialog has to follow the links to collect the
        // whole story. The XML parser resolves the escaped entities of the FONT span before the
        // story code sees them.
        for (int i = 1; i <= 12; ++i) {
            story += "<Row Key=\"s" + std::to_string(i) + "\" nextId=\"" + (i < 12 ? "s" + std::to_string(i + 1) : "0") +
                     "\" content=\"A long line of the story that wraps over the width of its list, number " +
                     std::to_string(i) + ", lg&amp;;FONT COLOR=&quot;#FF6699&quot;rg&amp;;coloured lg&amp;;/FONTrg&amp;;words.\"/>";
        }
        _scope->writeTable("configXml/FindDialogue.xml", story);
        _scope->writeTable("configXml/Competition.xml", R"(
            <Row Key="301" date="0" name="Four Rules" situation="A contest of four rules." banner="game/ui/icon/1002.png"
                 limitId="c1;c2;c3;c4" styleBonus="Sweet" tagBonus="Flower"/>
            <Row Key="302" date="0" name="One Rule" situation="" banner="game/ui/icon/1001.png" limitId="c1" styleBonus=""
                 tagBonus="Flower"/>
            <Row Key="303" date="0" name="Five Rules" situation="" banner="game/ui/icon/1001.png" limitId="c1;c2;c3;c4;c5"
                 styleBonus="Cool" tagBonus=""/>)");
        // A table is kept once parsed, so the rows written above would go unnoticed if an earlier
        // test had loaded the same type. A released type is read again at its next use.
        ConfigDataTemplateXml<Chapter>::Release();
        ConfigDataTemplateXml<ChapterNode>::Release();
        ConfigDataTemplateXml<Condition>::Release();
        ConfigDataTemplateXml<FindDialogue>::Release();
        ConfigDataTemplateXml<Competition>::Release();
        chapter_save::stars({});
        contests().clearData();
        for (const char* id : {"301", "302", "303"}) ASSERT_NE(contests().addCompetition(id), nullptr);
        const NailEnterData entry = chapterEntry("30002");
        ASSERT_NE(enterScene(&entry), nullptr);
    }

    static engine::Node* node(ZQLayerJsonEx* layout, const char* name) { return layout->getSubNode(name); }
    static std::string text(ZQLayerJsonEx* layout, const char* row) {
        engine::Node* found = node(layout, row);
        auto* label = found ? dynamic_cast<engine::Label*>(Utils4Me::getChildByName(found, "specialLab")) : nullptr;
        return label ? label->getString() : "(no label)";
    }
    // The texts of the shown rows; "-" for a hidden one.
    static std::vector<std::string> rows(ZQLayerJsonEx* layout) {
        std::vector<std::string> texts;
        for (const char* row : {"special_req1", "special_req2", "special_req3"}) {
            // Visibility is looked at before the text because a hidden row can still hold the
            // words the layout put there, which would otherwise enter the comparison.
            texts.push_back(node(layout, row)->isVisible() ? text(layout, row) : "-");
        }
        return texts;
    }
    // How many row heights below the first row the node sits, and whether it is at its x.
    static float rowsBelow(ZQLayerJsonEx* layout, const char* name) {
        engine::Node* first = node(layout, "special_req1");
        // Positions grow upwards, so the first row's y minus the node's is positive for a node
        // below it. With the first row at y 300, a row height of 40 and the node at 220 this gives
        // (300 - 220) / 40 = 2. The two nodes must share a parent for the difference to mean
        // anything.
        return (first->getPositionY() - node(layout, name)->getPositionY()) / first->getContentSize().height;
    }
    static float xOf(ZQLayerJsonEx* layout, const char* name) { return node(layout, name)->getPositionX(); }
    static std::string picture(ZQLayerJsonEx* layout, const char* row, const char* child) {
        auto* sprite = dynamic_cast<ZQSprite*>(Utils4Me::getChildByName(node(layout, row), child));
        return sprite ? sprite->getSpriteFileName() : "(none)";
    }
    static std::string tagText(ZQLayerJsonEx* layout) {
        auto* label = dynamic_cast<engine::Label*>(Utils4Me::getChildByName(node(layout, "tag_req"), "tagLab"));
        return label ? label->getString() : "(none)";
    }
};

// Tag and style sit as many row heights below the first row as the stage has keys, not as it has
// visible rows. Stage 30005 has five keys but shows three texts, and its tag is expected at 5.
TEST_F(NailRequirementDialogsTest, TheStageDialogPlacesTagAndStyleByTheNumberOfKeys) {
    struct Case {
        int stage;
        std::vector<std::string> rows;
        bool tag, style;
        float below;       // row heights below the first row, of the tag and the style
        bool styleAtFirst;  // the style at the first row's x (no tag beside it)
    };
    const Case cases[] = {
        {30002, {"Three polishes", "Two gradients", "-"}, true, true, 2, false},
        {30004, {"Three polishes", "Two gradients", "Third"}, false, true, 4, true},
        {30005, {"Three polishes", "Two gradients", "Third"}, true, false, 5, false},
    };
    engine::RefPtr<ZQLayerJsonEx> pristine(ZQLayerJsonEx::create(NaiChapterlDetails::kLayout));
    const float styleX = xOf(pristine.get(), "style_req");
    const float firstX = xOf(pristine.get(), "special_req1");
    // Without this difference the x check further down could not tell a style moved to the first
    // column from one left where the layout put it.
    ASSERT_NE(styleX, firstX) << "the layout sets the style beside the tag";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        engine::RefPtr<NaiChapterlDetails> dialog(NaiChapterlDetails::showView(c.stage));
        ASSERT_NE(dialog.get(), nullptr);
        ZQLayerJsonEx* layout = dialog->getLayout();
        EXPECT_EQ(layout->getSubLabel("theme_find")->getString(),
                  morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(std::to_string(c.stage))->name);
        EXPECT_EQ(rows(layout), c.rows);
        EXPECT_EQ(node(layout, "tag_req")->isVisible(), c.tag);
        EXPECT_EQ(node(layout, "style_req")->isVisible(), c.style);
        if (c.tag) {
            EXPECT_FLOAT_EQ(rowsBelow(layout, "tag_req"), c.below);
            EXPECT_FLOAT_EQ(xOf(layout, "tag_req"), firstX);
        }
        if (c.style) {
            EXPECT_FLOAT_EQ(rowsBelow(layout, "style_req"), c.below);
            EXPECT_FLOAT_EQ(xOf(layout, "style_req"), c.styleAtFirst ? firstX : styleX);
        }
        // Closing takes some frames, so a second is run to have this dialog gone before the next
        // one opens.
        dialog->closeView();
        runFor(1.0);
    }
    engine::RefPtr<NaiChapterlDetails> two(NaiChapterlDetails::showView(30002));
    EXPECT_EQ(tagText(two->getLayout()), "Flower");
    EXPECT_EQ(picture(two->getLayout(), "style_req", "styleBg"), "game/ui/UI_filter/bg_Sweet.png") << "the first style";
}

TEST_F(NailRequirementDialogsTest, ALongStoryRollsUpAfterAShortPauseAndAnEmptyOneStaysStill) {
    engine::RefPtr<NaiChapterlDetails> dialog(NaiChapterlDetails::showView(30002));
    ASSERT_NE(dialog.get(), nullptr);
    ZQScrollLayer* list = dialog->getLayout()->getSubScrollLayer("story_scroll");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 1);
    const float total = dialog->getStoryHeight();
    const float shown = list->getContentSize().height;
    // A story that fits would leave no distance to roll and make the checks below meaningless, so
    // the test stops here if it ever does.
    ASSERT_GT(total, shown) << "twelve wrapped paragraphs are taller than the list";
    EXPECT_FLOAT_EQ(list->getItem(0)->getHeight(), total);
    const float y = list->getPositionY();
    // 0.08 s lies inside the 0.1 s pause, so the position must still be the starting one.
    runFor(0.08);
    EXPECT_FLOAT_EQ(list->getPositionY(), y) << "still during the pause";
    // The wait is made of the 0.1 s pause, 0.006 s for each unit by which the story overhangs, and
    // 0.1 s of slack. An overhang of 200 units takes 0.1 + 1.2 + 0.1 = 1.4 s, and the 0.08 s
    // already run adds a little more margin.
    runFor(0.1 + (total - shown) * 0.006 + 0.1);
    EXPECT_NEAR(list->getPositionY(), y + (total - shown), 0.5f) << "rolled to the last line";

    engine::RefPtr<NaiChapterlDetails> empty(NaiChapterlDetails::showView(30004));
    ZQScrollLayer* none = empty->getLayout()->getSubScrollLayer("story_scroll");
    ASSERT_EQ(none->getItemCount(), 1);
    // Total minus shown is negative for this item, and a roll computed from it would push the list
    // the wrong way. The full second below covers the pause and any such movement.
    EXPECT_FLOAT_EQ(none->getItem(0)->getHeight(), 0.0f) << "dialogueId \"0\": one item of height 0";
    const float still = none->getPositionY();
    runFor(1.0);
    EXPECT_FLOAT_EQ(none->getPositionY(), still);
}

// GuideModel finds views by name, so the dialog has to be listed there while it is open and
// dropped when it closes; a stale entry would let a tutorial step point at a dialog that has left
// the scene.
TEST_F(NailRequirementDialogsTest, TheStageDialogIsTheTutorialsWhileOnScreenAndAnUnknownStageKeepsTheLayout) {
    GuideModel& tutorial = *morvaxen::Singleton<GuideModel>::getInstance();
    engine::RefPtr<NaiChapterlDetails> dialog(NaiChapterlDetails::showView(30002));
    ASSERT_NE(dialog.get(), nullptr);
    EXPECT_EQ(tutorial.getView(NaiChapterlDetails::kGuideName), dialog.get());
    ASSERT_NE(dialog->getStyleLayer(), nullptr);
    ASSERT_NE(dialog->getCloseBtn(), nullptr);
    runFor(0.6);
    dialog->closeView();
    runFor(1.0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(tutorial.getView(NaiChapterlDetails::kGuideName), nullptr);

    engine::RefPtr<NaiChapterlDetails> unknown(NaiChapterlDetails::showView(99999));
    ASSERT_NE(unknown.get(), nullptr) << "it still opens and closes";
    engine::RefPtr<ZQLayerJsonEx> pristine(ZQLayerJsonEx::create(NaiChapterlDetails::kLayout));
    // With no stage row to read, nothing is written into the layout, so the reference is a second
    // copy of the same layout with its texts and visibility untouched.
    EXPECT_EQ(rows(unknown->getLayout()), rows(pristine.get()));
    EXPECT_EQ(unknown->getLayout()->getSubLabel("theme_find")->getString(), pristine->getSubLabel("theme_find")->getString());
}

// The tutorial's actions on the stage dialog reach its style row and its close mark through
// the dialog's getters (the layout names them "style_req" and "close"); the close mark, handed
// the tap as the overlay hands it on, closes the dialog. Without the dialog both fail.
TEST_F(NailRequirementDialogsTest, TheTutorialPointsAtTheStyleRowAndAtTheCloseMarkThatCloses) {
    GuideModel& tutorial = *morvaxen::Singleton<GuideModel>::getInstance();
    const auto& actions = GuideModel::stepActions();
    EXPECT_FALSE(actions.at("findStyleLayer")(tutorial, ""));
    EXPECT_FALSE(actions.at("findCloseDetailsBtn")(tutorial, ""));
    engine::RefPtr<NaiChapterlDetails> dialog(NaiChapterlDetails::showView(30002));
    ASSERT_NE(dialog.get(), nullptr);
    runFor(0.6);
    EXPECT_TRUE(actions.at("findStyleLayer")(tutorial, ""));
    EXPECT_EQ(tutorial.getTarget(), dialog->getStyleLayer());
    EXPECT_TRUE(actions.at("findCloseDetailsBtn")(tutorial, ""));
    ZQBase* close = dialog->getCloseBtn();
    ASSERT_EQ(tutorial.getTarget(), close);
    ZQTouchEvent tap;
    // The event goes straight to the click handler with the node itself as sender. Neither hit
    // testing nor the dialog's tap-anywhere closing takes part, so the closing seen afterwards
    // comes from the mark's own handler.
    close->doEventClick(close->nodeInstance(), &tap);
    runFor(1.0);
    EXPECT_EQ(dialog->getParent(), nullptr) << "closed";
}

// Like the stage dialog, this one counts by keys, but it stacks the two bonus rows: the style at
// the key count, the tag one below it. Contest 301 with four keys gives 4 and 5. Contest 302 has
// no style, so its tag moves up to 1. Both rows line up with the first requirement's x.
TEST_F(NailRequirementDialogsTest, TheContestDialogPutsTheStyleThenTheTagBelowTheRequirements) {
    struct Case {
        const char* contest;
        std::vector<std::string> rows;
        bool style, tag;
        float styleBelow, tagBelow;
    };
    const Case cases[] = {
        {"301", {"Three polishes", "Two gradients", "Third"}, true, true, 4, 5},
        {"302", {"Three polishes", "-", "-"}, false, true, 0, 1},  // the tag in the style's place
        {"303", {"Three polishes", "Two gradients", "Third"}, true, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contest);
        engine::RefPtr<NailCompetitionDetailsView> view(NailCompetitionDetailsView::showView(c.contest));
        ASSERT_NE(view.get(), nullptr);
        ZQLayerJsonEx* layout = view->getLayout();
        const Competition* row = contests().getCompetitionById(c.contest)->competition.get();
        EXPECT_EQ(layout->getSubLabel("theme")->getString(), row->name);
        EXPECT_EQ(layout->getSubLabel("situation")->getString(), row->situation);
        EXPECT_EQ(layout->getSubLabel("situation")->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
        EXPECT_EQ(layout->getSubLabel("situation")->getVerticalAlignment(), engine::TextVAlignment::TOP);
        EXPECT_EQ(layout->getSubSprite("challeng_bg")->getSpriteFileName(), row->banner);
        EXPECT_EQ(rows(layout), c.rows);
        EXPECT_EQ(node(layout, "style_req")->isVisible(), c.style);
        EXPECT_EQ(node(layout, "tag_req")->isVisible(), c.tag);
        const float firstX = xOf(layout, "special_req1");
        if (c.style) {
            EXPECT_FLOAT_EQ(rowsBelow(layout, "style_req"), c.styleBelow);
            EXPECT_FLOAT_EQ(xOf(layout, "style_req"), firstX);
            EXPECT_EQ(picture(layout, "style_req", "styleBg"), "game/ui/UI_filter/bg_" + row->styleBonus + ".png");
        }
        if (c.tag) {
            EXPECT_FLOAT_EQ(rowsBelow(layout, "tag_req"), c.tagBelow);
            EXPECT_FLOAT_EQ(xOf(layout, "tag_req"), firstX);
            EXPECT_EQ(tagText(layout), row->tagBonus);
        }
        view->close(2);
        runFor(1.0);
    }
    // An unknown contest leaves the layout as it is and still opens.
    engine::RefPtr<NailCompetitionDetailsView> unknown(NailCompetitionDetailsView::showView("999"));
    ASSERT_NE(unknown.get(), nullptr);
    engine::RefPtr<ZQLayerJsonEx> pristine(ZQLayerJsonEx::create(NailCompetitionDetailsView::kLayout));
    EXPECT_EQ(rows(unknown->getLayout()), rows(pristine.get()));
}

// The notice prints have/need after each listed requirement: c1 has 3 of 3, c2 has 1 of 2 and c3
// has 0 of 1, while c4 of contest 301 finds no row to appear in. The last three cases end with an
// empty list for different reasons: the picture kind, a missing stage id and an unknown contest.
TEST_F(NailRequirementDialogsTest, TheSubmitFailedNoticeCountsTheDesignAgainstEachListedRequirement) {
    struct Case {
        const char* name;
        NailEnterData entry;
        morvaxen_Nail::GameKind kind;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"theme stage", chapterEntry("30002"), morvaxen_Nail::kGameThemeChapter,
         {"Three polishes(3/3)", "Two gradients(1/2)", "-"}},
        {"contest of four keys", contestEntry("301"), morvaxen_Nail::kGameContest,
         {"Three polishes(3/3)", "Two gradients(1/2)", "Third(0/1)"}},
        {"picture stage", chapterEntry("30006"), morvaxen_Nail::kGamePictureChapter, {"-", "-", "-"}},
        {"theme stage without its id", NailEnterData(), morvaxen_Nail::kGameThemeChapter, {"-", "-", "-"}},
        {"unknown contest", contestEntry("999"), morvaxen_Nail::kGameContest, {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NailMainScene* scene = enterScene(&c.entry);
        ASSERT_NE(scene, nullptr);
        model().setGameKind(c.kind);
        // Two plain polishes and a gradient: three for "c1", one of the two gradients of "c2".
        model().setNailPolish(0, "20101001");
        model().setNailPolish(1, "20101002");
        model().setNailPolish(2, "20102001");
        // The fourth nail repeats the first one's polish, and the count expected for c1 is still
        // 3/3 with it.
        model().setNailPolish(3, "20101001");
        engine::RefPtr<NailCompetitionSubmitFailView> view(NailCompetitionSubmitFailView::showView(scene));
        ASSERT_NE(view.get(), nullptr);
        EXPECT_EQ(view->getParent(), scene);
        EXPECT_EQ(view->getName(), NailCompetitionSubmitFailView::kName);
        EXPECT_EQ(rows(view->getLayout()), c.rows);
    }
}

// Each dialog: a tap beside its card during the show animation does nothing; once shown a tap
// anywhere closes it and it removes itself. The notice's OK closes it too.
TEST_F(NailRequirementDialogsTest, NoCloseDuringTheShowAnimationThenATapAnywhereCloses) {
    // Stored as functions so that a dialog is created inside its own round; opened together they
    // would overlap, and one tap could reach the wrong one.
    const std::vector<std::pair<const char*, std::function<KXModalDialogEx*()>>> openers = {
        {"stage", [] { return NaiChapterlDetails::showView(30002); }},
        {"contest", [] { return NailCompetitionDetailsView::showView("301"); }},
        {"submit failed", [this] { return NailCompetitionSubmitFailView::showView(_scene.get()); }},
    };
    const engine::Vec2 corner(30, 30);  // beside every card
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        engine::RefPtr<KXModalDialogEx> dialog(open());
        ASSERT_NE(dialog.get(), nullptr);
        // One frame lets the dialog begin its show animation, so that the tap falls into it and
        // not before it.
        step();
        engine::input::tap(1, corner);
        step();
        EXPECT_TRUE(dialog->isShowing()) << "the show animation is still running";
        runFor(0.6);
        // Confirms that 0.6 s outlasts the animation, since the next tap is expected to close the
        // dialog in its shown state.
        ASSERT_TRUE(dialog->isShown());
        engine::input::tap(1, corner);
        runFor(1.0);
        EXPECT_FALSE(dialog->isShowing());
        EXPECT_EQ(dialog->getParent(), nullptr) << "removed once closed";
    }
    engine::RefPtr<NailCompetitionSubmitFailView> notice(NailCompetitionSubmitFailView::showView(_scene.get()));
    runFor(0.6);
    tapNode(notice->getLayout()->getSubNode("button_ok"));
    runFor(1.0);
    EXPECT_EQ(notice->getParent(), nullptr);
}

}  // namespace
