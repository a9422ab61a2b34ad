// A story-only stage read from the map: again with stars (nothing sent, the dialogue goes by
// itself), and the first time (the clear is sent, the dialogue waits for the story result,
// whose continue takes both away).
#include "game/chapter/ChapterScreensFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/nail/NailPlotResultView.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/network/FakeHttpTransport.h"

#include <memory>

namespace {

using salon_test::ChapterScreensTest;

// Clicks the first stage item, 10101, and follows the dialogue to its end. A non-empty
// getPlayNodeId() is the sign that the clear was sent, and the fake transport's list shows whether
// a request went out. Views are held in RefPtr because the tests go on to check that they have
// left the scene.
class ChapterStoryTest : public ChapterScreensTest {
protected:
    static ChapterDialogueView* dialogue() {
        const std::vector<ChapterDialogueView*> views = shown<ChapterDialogueView>();
        // The last view found is returned, or null when no dialogue is shown.
        return views.empty() ? nullptr : views.back();
    }
    // Taps the dialogue on until its end has sent the stage's clear.
    void readToTheEnd(ChapterDialogueView* view) {
        // The play node id is set once the clear is sent, which ends the loop. The limit of 20
        // taps keeps a dialogue that never ends from hanging the test; the caller's check of the
        // id then fails instead.
        for (int tap = 0; tap < 20 && chapters().getPlayNodeId().empty(); ++tap) {
            view->onContinueClicked();
            runFor(0.21f);
        }
    }
    static bool storyLineTracked(const char* skipped) {
        for (const QuillmereHelper::Call& call : QuillmereHelper::recordedCalls()) {
            // The whole argument list has to match, so a call for another stage or with the other
            // skip flag does not count.
            if (call.name == "trackSingleEvent" && call.args == std::vector<std::string>{"storyLine", "10101", skipped}) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ChapterStoryTest, AStoryStageWithStarsIsReadAgainWithoutACommand) {
    chapter_save::stars({{"10101", 3}});
    ChapterScene* map = enterMap();
    // Drops the calls recorded while the map was entered, so that the search below sees only those
    // made from the click on.
    QuillmereHelper::clearRecordedCalls();
    map->itemClick(map->getItem(0));
    engine::RefPtr<ChapterDialogueView> view(dialogue());
    ASSERT_NE(view.get(), nullptr);
    EXPECT_TRUE(view->getSkipControl()->isVisible()) << "a passed stage may be skipped";
    // The mark is set as soon as the dialogue opens, before it has been read or skipped.
    EXPECT_TRUE(chapters().dialogueShown["10101"]);
    view->onSkipClicked();
    EXPECT_TRUE(storyLineTracked("1"));
    runFor(0.05f);
    EXPECT_EQ(view->getParent(), nullptr) << "the dialogue went by itself";
    EXPECT_TRUE(_http->sent().empty()) << "no command for a stage with stars";
    // An empty id here means that no clear is waiting for an answer, so no story result will come
    // to take the dialogue away.
    EXPECT_EQ(chapters().getPlayNodeId(), "");
}

TEST_F(ChapterStoryTest, TheFirstReadingSendsTheClearAndWaitsForTheStoryResult) {
    chapter_save::stars({});
    ChapterScene* map = enterMap();
    map->itemClick(map->getItem(0));
    engine::RefPtr<ChapterDialogueView> view(dialogue());
    ASSERT_NE(view.get(), nullptr);
    // Skipping needs the stage to be passed or its dialogue to have been shown before, and on a
    // first reading neither is so.
    EXPECT_FALSE(view->getSkipControl()->isVisible()) << "not shown before, not passed";
    readToTheEnd(view.get());
    EXPECT_EQ(chapters().getPlayNodeId(), "10101") << "stageplayclear was sent";
    EXPECT_EQ(chapters().getPlayChapterId(), "1");
    ASSERT_FALSE(_http->sent().empty());
    EXPECT_NE(_http->sent().back().url.find("stageplayclear"), std::string::npos) << _http->sent().back().url;
    runFor(0.5f);
    // Half a second is ten times what the dialogue needed to go by itself in the other test, so
    // its staying is no matter of timing.
    EXPECT_EQ(view->getParent(), map) << "the dialogue waits for the result";

    // The server's answer: the stage passed, the map refreshed, the story result shown.
    std::unique_ptr<engine::JsonTree> reply =
        engine::JsonTree::parse(R"({"star": 1, "stamina": 30, "rewards": {"1001": 100, "1003": 20}})");
    const engine::JsonNode data = reply->root();
    // The answer is handed straight to the handler with code 0. It changes the save, the map and
    // the pop-ups in this one call, so the checks that follow need no frame in between.
    chapters().onStagePlayClear(0, &data);
    EXPECT_TRUE(visible(part(map->getItem(0), {"chapter_bg", "star1", "yes"})));
    EXPECT_TRUE(visible(part(map->getItem(1), {"new"}))) << "the next stage opened";
    const std::vector<NailPlotResultView*> results = shown<NailPlotResultView>();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->getRewards().at("1001"), 100);
    // The 20 of goods 1003 is shown as experience, while the 100 of goods 1001 is read from the
    // rewards.
    EXPECT_EQ(results[0]->getExperience(), 20);
    engine::RefPtr<NailPlotResultView> result(results[0]);
    step();
    result->onContinueClicked();
    runFor(0.05f);
    EXPECT_EQ(result->getParent(), nullptr);
    EXPECT_EQ(view->getParent(), nullptr) << "the dialogue went with the result";
}

}  // namespace
