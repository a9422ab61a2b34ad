// The stage the intro leads into: the first chapter's first stage that asks for a design, never
// a story-only stage (the painting scene sends nothing for one, so its submit would lead
// nowhere), and the first story dialogue from the chapter's first stage.
#include "game/login/CGView.h"

#include "config/ChapterTables.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IntroStageTest, TheIntroEntersTheFirstDesignStageAfterTheFirstStoryDialogue) {
    struct Case {
        const char* name;
        const char* stages;  // ChapterNode rows of chapter 1, which starts at "1"
        const char* stage;   // the stage entered
        const char* dialogue;
    };
    const Case cases[] = {
        {"a story stage, then a picture stage",
         R"(<Row Key="1" fightType="0" dialogueId="d1" next="2"/><Row Key="2" fightType="1" dialogueId="d2" next="0"/>)",
         "2", "d1"},
        {"two story stages, then a theme stage",
         R"(<Row Key="1" fightType="0" dialogueId="0" next="2"/><Row Key="2" fightType="0" next="3"/>)"
         R"(<Row Key="3" fightType="2" dialogueId="d3" next="0"/>)",
         "3", ""},
        {"the first stage asks for a design", R"(<Row Key="1" fightType="1" dialogueId="d1" next="0"/>)", "1", "d1"},
        {"no design stage", R"(<Row Key="1" fightType="0" dialogueId="d1" next="2"/><Row Key="2" fightType="7" next="0"/>)",
         "", "d1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        salon_test::ConfigTestScope scope;
        scope.writeTable("configXml/Chapter.xml", R"(<Row Key="1" startNodeId="1"/>)");
        scope.writeTable("configXml/ChapterNode.xml", c.stages);
        EXPECT_EQ(CGView::firstStage().second, c.stage);
        EXPECT_EQ(CGView::firstStage().first, c.stage[0] ? "1" : "");
        EXPECT_EQ(CGView::firstDialogue(), c.dialogue);
    }
}

TEST(IntroStageTest, TheSamplePackLeadsIntoItsFirstPictureStage) {
    salon_test::ConfigTestScope scope;
    EXPECT_EQ(CGView::firstStage(), (std::pair<std::string, std::string>{"1", "10102"}));
    EXPECT_EQ(CGView::firstDialogue(), "1010101");
}

}  // namespace
