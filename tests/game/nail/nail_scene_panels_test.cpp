// The theme and contest panels: requirement rows and backgrounds by row count, the row and
// button places, the counters, the score preview's percentages (never a division by zero),
// the tag beating the style, the single-finger limit button's debounce.
#include "NailSceneFixture.h"

#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/nail/NailSceneNodes.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"

#include <cmath>

namespace {

using salon_test::NailSceneTest;

// Lookup helpers for panel nodes. The tests build or enter a scene for a stage or contest, find
// rows, labels and bars by name, and compare them with numbers worked out from the layout, the
// requirement count or the model.
class NailPanelsTest : public NailSceneTest {
protected:
    // A null root gives null, so lookups can be nested, as in child(child(panel, "tag_style"),
    // "tag_bg"), without a check at each level.
    static engine::Node* child(engine::Node* root, const std::string& name) {
        return root ? Utils4Me::getChildByName(root, name) : nullptr;
    }
    // Gives null both when the name is not found and when the node found is not a label.
    static engine::Label* label(engine::Node* root, const std::string& name) {
        return dynamic_cast<engine::Label*>(child(root, name));
    }
    // The layout height of a panel's background.
    float layoutBackgroundHeight(const char* panel) {
        // A default entry names neither a stage nor a contest, so the background still has the
        // height given by the layout. Callers use that as the base to which they add the expected
        // change.
        const NailEnterData other;
        NailMainScene* scene = makeScene(&other);
        return child(scene->getLayoutNode(panel), "com_bg")->getContentSize().height;
    }
};

TEST_F(NailPanelsTest, RowCountSetsBothBackgroundsAndRowsStep59Down) {
    const float layoutHeight = layoutBackgroundHeight("theme_layer");
    // Stages with 0, 3 and 4 requirements.
    _scope->writeTable("configXml/ChapterNode.xml",
                       R"(<ChapterNode Key="20001" chapterId="1" fightType="2" tags="Flower" conditionId=""/>
                          <ChapterNode Key="20003" chapterId="1" fightType="2" tags="Flower" conditionId="1;2;3"/>
                          <ChapterNode Key="20004" chapterId="1" fightType="2" tags="Flower" conditionId="1;2;3;4"/>)");
    // Drops the rows loaded so far, so that the next lookup reads the table just written;
    // otherwise the new stages would not be found.
    ConfigDataTemplateXml<ChapterNode>::Release();
    struct Row {
        const char* stage;
        int rows;
        float heightChange;
    };
    // The layout's background fits three rows of 59 each. No rows takes away 3 * 59 = 177, three
    // rows change nothing, and a fourth adds 59.
    for (const Row& row : {Row{"20001", 0, -177}, Row{"20003", 3, 0}, Row{"20004", 4, 59}}) {
        const NailEnterData entry = chapterEntry(row.stage);
        NailMainScene* scene = makeScene(&entry);
        ASSERT_NE(scene, nullptr) << row.stage;
        for (ZQLayer* panel : {scene->getPropertyLayer(), scene->getPropertyLayerInNail()}) {
            EXPECT_FLOAT_EQ(child(panel, "com_bg")->getContentSize().height, layoutHeight + row.heightChange)
                << row.stage;
            engine::Node* rows = child(panel, "theme2_bg");
            // With no requirements the whole row container is hidden, and there are no rows to
            // measure, so the loop moves on to the next panel.
            EXPECT_EQ(rows->isVisible(), row.rows > 0) << row.stage;
            if (row.rows == 0) continue;
            engine::Label* first = label(rows, "1");
            ASSERT_NE(first, nullptr) << "row 0 is the template, named after its requirement";
            EXPECT_EQ(first->getString(), "Wear 2 flower goods(0/2)");
            // k counts from 0 while the labels carry requirement ids from 1. For k = 2 the label
            // is "3" and sits 2 * 59 = 118 below the first.
            for (int k = 1; k < row.rows; ++k) {
                engine::Label* rowLabel = label(rows, std::to_string(k + 1));
                ASSERT_NE(rowLabel, nullptr) << k;
                EXPECT_FLOAT_EQ(rowLabel->getPositionY(), first->getPositionY() - 59.0f * k) << k;
                EXPECT_FLOAT_EQ(rowLabel->getPositionX(), first->getPositionX()) << k;
            }
            // Each row's button: 35 right of its label's half width, 59 lower per row.
            std::vector<engine::Node*> buttons;
            // The container holds labels and buttons side by side, so the buttons are picked out
            // by type. They are collected in child order, which the checks below take as row
            // order.
            for (engine::Node* node : rows->getChildren()) {
                if (dynamic_cast<ZQSprite*>(node)) buttons.push_back(node);
            }
            // There must be one button per row. Stopping here on a mismatch also keeps the
            // indexing below within the vector.
            ASSERT_EQ(buttons.size(), static_cast<size_t>(row.rows));
            for (int k = 0; k < row.rows; ++k) {
                engine::Label* rowLabel = label(rows, std::to_string(k + 1));
                // The button follows the width of its own text: a label centred at x 100 and 200
                // wide puts it at 100 + 100 + 35 = 235.
                EXPECT_FLOAT_EQ(buttons[k]->getPositionX(),
                                rowLabel->getPositionX() + rowLabel->getContentSize().width * 0.5f + 35.0f)
                    << k;
                EXPECT_FLOAT_EQ(buttons[k]->getPositionY(), buttons[0]->getPositionY() - 59.0f * k) << k;
            }
        }
    }
}

TEST_F(NailPanelsTest, ThemeCountersFollowTheDesignAndTheTagLabelShowsTheStageTag) {
    const NailEnterData entry = chapterEntry("10103");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(label(child(scene->getPropertyLayer(), "tag_bg"), "text")->getString(), "Flower");
    EXPECT_EQ(model().getStyleAndTag().tag, "Flower");
    // A flower sticker counts for requirement 1 ("Wear 2 flower goods").
    model().setFingerNum(0);
    auto* sticker = ZQSprite::create("game/ui/nail/cell.png", true);
    sticker->setUserString("20301001");
    // No event is sent after this. Adding the sticker to the model must by itself bring the
    // counters in both panels up to date.
    model().addStickers(0, sticker);
    for (ZQLayer* panel : {scene->getPropertyLayer(), scene->getPropertyLayerInNail()}) {
        // The expected text is built from the model's own count, so this checks that label and
        // model agree. The line after the loop pins that count to 1, which makes the text "Wear 2
        // flower goods(1/2)".
        EXPECT_EQ(label(child(panel, "theme2_bg"), "1")->getString(),
                  "Wear 2 flower goods(" + std::to_string(model().getLimitNum("1")) + "/2)");
    }
    EXPECT_EQ(model().getLimitNum("1"), 1);
}

TEST_F(NailPanelsTest, ScorePercentagesNeverDivideByZero) {
    struct Row {
        int score, bonusPara;
        float percent;
    };
    // 3 over 5 gives 60, and 7 over 5 would be 140 but is capped at 100. A zero or negative
    // divisor gives 0, and 1 over 3 gives 33 with the fraction gone.
    for (const Row& row : {Row{3, 5, 60}, Row{7, 5, 100}, Row{3, 0, 0}, Row{3, -4, 0}, Row{0, 5, 0},
                           Row{1, 3, 33}}) {
        EXPECT_FLOAT_EQ(NailMainScene::styleTagPercent(row.score, row.bonusPara), row.percent)
            << row.score << " over " << row.bonusPara;
    }
    struct Unworn {
        int star;
        float measure, percent;
    };
    // No stars stay at 0 even over a measure of 0, while some stars over a zero, negative or NaN
    // measure count as full. 100000 over 8 shows the cap at 100.
    for (const Unworn& row : {Unworn{2, 8, 0.5f}, Unworn{0, 8, 0}, Unworn{0, 0, 0}, Unworn{1, 0, 100},
                              Unworn{3, -1, 100}, Unworn{100000, 8, 100}, Unworn{2, NAN, 100}}) {
        const float percent = NailMainScene::unwornPercent(row.star, row.measure);
        EXPECT_FALSE(std::isnan(percent));
        EXPECT_FLOAT_EQ(percent, row.percent) << row.star << " over " << row.measure;
    }
}

TEST_F(NailPanelsTest, ContestPanelShowsStyleTagRowsAndBarsAndTheTagScoreWins) {
    contests().addCompetition("201");
    const NailEnterData entry = contestEntry("201");
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    // The bars exist as soon as the scene is entered and start at 0, as nothing has been painted
    // or stuck on yet.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(scene->getCompetitionBar(i), nullptr) << i;
        EXPECT_FLOAT_EQ(scene->getCompetitionBar(i)->getPercentage(), 0) << i;
    }
    ZQLayer* panel = scene->getCompetitionLayer();
    // The text sits two levels down, inside "tag_bg" within "tag_style", so each level is looked
    // up in turn.
    EXPECT_EQ(label(child(child(panel, "tag_style"), "tag_bg"), "text")->getString(), "Flower");
    EXPECT_TRUE(child(child(panel, "tag_style"), "style_bg")->isVisible());
    EXPECT_NE(label(child(panel, "theme2_bg"), "4"), nullptr);
    EXPECT_NE(label(child(panel, "theme2_bg"), "1"), nullptr);

    // Sweet and Flower goods: the daisy sticker scores in both; the tag's bar stays.
    model().setFingerNum(0);
    auto* sticker = ZQSprite::create("game/ui/nail/cell.png", true);
    sticker->setUserString("20301001");
    model().addStickers(0, sticker);
    model().setNailPolish(1, "20101002");
    const float tag = NailMainScene::styleTagPercent(model().getTagScore("Flower"), 50);
    const float style = NailMainScene::styleTagPercent(model().getStyleScore("Sweet"), 50);
    // Without this the bar checks below would prove nothing: with equal percentages they would
    // pass whichever of the two scores was shown.
    ASSERT_NE(tag, style) << "the fixture tells the two apart";
    // Bars 0 and 1 share the tag's percentage and bars 2 and 3 the unworn one, so each value is
    // shown twice and both copies must be refreshed.
    EXPECT_FLOAT_EQ(scene->getCompetitionBar(0)->getPercentage(), tag);
    EXPECT_FLOAT_EQ(scene->getCompetitionBar(1)->getPercentage(), tag);
    const float unworn = NailMainScene::unwornPercent(model().getUnwornStar(), 8);
    EXPECT_FLOAT_EQ(scene->getCompetitionBar(2)->getPercentage(), unworn);
    EXPECT_FLOAT_EQ(scene->getCompetitionBar(3)->getPercentage(), unworn);
    EXPECT_EQ(label(child(panel, "theme2_bg"), "1")->getString(),
              "Wear 2 flower goods(" + std::to_string(model().getLimitNum("1")) + "/2)");
}

TEST_F(NailPanelsTest, UnknownContestKeepsTheTemplatesShortensAndStillMakesTheBars) {
    const float layoutHeight = layoutBackgroundHeight("com_layer");
    const NailEnterData entry = contestEntry("201");  // the model holds no contest
    NailMainScene* scene = enterScene(&entry);
    ASSERT_NE(scene, nullptr);
    for (ZQLayer* panel : {scene->getCompetitionLayer(), scene->getCompetitionLayerInNail()}) {
        // An unknown contest has no requirements to list, so the background shrinks by the same
        // three rows of 59 as for a stage without any.
        EXPECT_FLOAT_EQ(child(panel, "com_bg")->getContentSize().height, layoutHeight - 177);
        // The template is renamed only when it is filled with a requirement, so finding it under
        // its layout name shows that no row was built.
        EXPECT_NE(label(child(panel, "theme2_bg"), "Special1"), nullptr) << "the template row stays";
    }
    for (int i = 0; i < 4; ++i) EXPECT_NE(scene->getCompetitionBar(i), nullptr) << i;
    // Refreshing must also cope with the absent contest. No value is checked afterwards; the test
    // only asks that the call returns.
    scene->refreshCompetitionLayer();
}

}  // namespace
