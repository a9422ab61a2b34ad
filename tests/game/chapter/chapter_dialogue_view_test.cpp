// The story dialogue: speakers at three places with their depths and grey predecessor, the
// typewriter by whole characters, the 200 ms tap, skipping, and the end callback's contract.
#include "game/common/DialogFixture.h"

#include "config/ChapterTables.h"
#include "game/chapter/ChapterDialogueView.h"
#include "framework/sprite/ZQSprite.h"
#include "game/guide/GuideModel.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using salon_test::DialogTest;

// Runs story dialogues through ChapterDialogueView::showView and reads speakers, text and callback
// answers while the test taps and advances time. line() builds one Dialogue row, and useLines()
// swaps the whole table, so it has to run before the showView that reads those rows. A line
// normally takes two taps, one to finish its typing and one to go on, and a next id of "0" ends
// the chain. The views are held by RefPtr, so they can still be questioned after they have left
// the scene.
std::string line(const std::string& key, int location, const std::string& content, const std::string& next,
                 const std::string& name = "Mia") {
    return "<Dialogue Key=\"" + key + "\" name=\"" + name +
           "\" npcId=\"game/ui/npc/npc_mia.png\" npcEmoji=\"\" npcEmoji2=\"\" npcEmoji3=\"\" nailPictrue=\"\" content=\"" +
           content + "\" nextId=\"" + next + "\" location=\"" + std::to_string(location) +
           "\" bg=\"game/ui/story/bg_salon.png\"/>";
}

class ChapterDialogueViewTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        enterScene();
    }
    void useLines(const std::string& rows) {
        _scope->writeTable("configXml/Dialogue.xml", rows);
        // Drops the rows parsed earlier; without this a lookup could still answer from the table
        // used before the write.
        ConfigDataTemplateXml<Dialogue>::Release();
    }
    // Finishes the line being typed and waits out the tap's quiet time.
    void tapOn(ChapterDialogueView* view) {
        view->onContinueClicked();
        // A quarter of a second is longer than the 200 ms in which a second tap is ignored, so
        // consecutive tapOn calls both count.
        runFor(0.25f);
    }
    // Having no parent is the sign of removal. The caller must hold its own reference, because the
    // parent's reference is gone by then.
    static bool removed(ChapterDialogueView* view) { return view->getParent() == nullptr; }
};

TEST_F(ChapterDialogueViewTest, SpeakersTakeTurnsAboveTheGreyedSpeakerBefore) {
    // The sample chain 1010101: places 1, 2, 1, 3.
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView("1010101", nullptr, true));
    ASSERT_NE(view.get(), nullptr);
    engine::Node* first = view->getSpeaker(1);
    engine::Node* second = view->getSpeaker(2);
    // The saved scale is the speaker's full size; it serves below both as the size while speaking
    // and as the base of the 0.95 shrink.
    const float firstScale = ZQBase::convertToZQBase(first)->getSavedScale();
    runFor(0.2f);
    EXPECT_EQ(view->getCurrentSpeaker(), first);
    EXPECT_EQ(view->getPreviousSpeaker(), nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 1000);
    EXPECT_FLOAT_EQ(first->getScale(), firstScale);

    tapOn(view.get());  // completes the typing
    tapOn(view.get());  // line 2 at place 2
    EXPECT_EQ(view->getCurrentSpeaker(), second);
    // The depth grows by one with each change of speaker, 1000, 1001, 1002, so whoever speaks last
    // is drawn over the one before, even when returning to a place used earlier.
    EXPECT_EQ(second->getLocalZOrder(), 1001);
    EXPECT_EQ(view->getPreviousSpeaker(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getColor(), engine::Color3B(127, 127, 127));
    EXPECT_NEAR(first->getScale(), 0.95f * firstScale, 1e-4);
    // The name plate of the greyed speaker is hidden, so one name shows at a time.
    EXPECT_FALSE(first->getChildByName("bg_new")->getChildByName("name")->isVisible());
    EXPECT_EQ(second->getColor(), engine::Color3B(255, 255, 255));

    tapOn(view.get());
    tapOn(view.get());  // line 3 at place 1 again, above place 2
    EXPECT_EQ(view->getCurrentSpeaker(), first);
    EXPECT_EQ(first->getLocalZOrder(), 1002);
    EXPECT_EQ(view->getPreviousSpeaker(), second);
    EXPECT_EQ(first->getColor(), engine::Color3B(255, 255, 255));

    tapOn(view.get());
    tapOn(view.get());  // line 4 at place 3: no speaker behind it
    EXPECT_EQ(view->getCurrentSpeaker(), view->getSpeaker(3));
    EXPECT_EQ(view->getPreviousSpeaker(), nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
}

TEST_F(ChapterDialogueViewTest, TwoLinesAtOnePlaceKeepTheSpeakerBeforeThemAndAnUnknownPlaceKeepsTheSpeaker) {
    useLines(line("1", 1, "a", "2") + line("2", 2, "b", "3") + line("3", 2, "c", "4") + line("4", 7, "d", "0"));
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView("1", nullptr, false));
    for (int i = 0; i < 4; ++i) tapOn(view.get());
    EXPECT_EQ(view->getCurrentSpeaker(), view->getSpeaker(2));
    EXPECT_EQ(view->getPreviousSpeaker(), view->getSpeaker(1));
    tapOn(view.get());
    tapOn(view.get());  // "location" 7 names no place: still the speaker at place 2
    EXPECT_EQ(view->getDialogueId(), "4");
    EXPECT_EQ(view->getCurrentSpeaker(), view->getSpeaker(2));
    EXPECT_EQ(view->getContentLabel()->getString(), "d");
    // A first line at an unknown place speaks at place 1.
    useLines(line("9", 0, "x", "0"));
    engine::RefPtr<ChapterDialogueView> other(ChapterDialogueView::showView("9", nullptr, false));
    EXPECT_EQ(other->getCurrentSpeaker(), other->getSpeaker(1));
}

TEST_F(ChapterDialogueViewTest, TheTypewriterShowsWholeCharactersAndTheContinueMarkAfterTheLastByte) {
    // The second text is five bytes but three characters: the star in the middle takes three
    // bytes, which the typewriter must not show in part.
    useLines(line("1", 1, "abcdefghij", "2") + line("2", 1, "a\xe2\x98\x86z", "0"));
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView("1", nullptr, false));
    EXPECT_TRUE(view->isTyping());
    step(0.001);
    EXPECT_EQ(view->getContentLabel()->getString(), "a") << "the first byte in the first frame";
    // The clock now stands at 0.186 s, past the tenth byte at 0.18 s but short of 0.20 s, where
    // typing ends and the mark appears.
    runFor(0.185f);
    EXPECT_EQ(view->getContentLabel()->getString(), "abcdefghij") << "whole after 9 x 0.02 s";
    EXPECT_FALSE(view->getContinueMark()->isVisible());
    EXPECT_TRUE(view->isTyping());
    runFor(0.04f);
    EXPECT_TRUE(view->getContinueMark()->isVisible()) << "at 10 x 0.02 s";
    EXPECT_FALSE(view->isTyping());

    runFor(0.25f);
    view->onContinueClicked();
    std::set<std::string> seen;
    // Twenty frames of 5 ms cover 100 ms, while the fifth byte is due at 80 ms. The frames are
    // shorter than the 20 ms between bytes, so a partly shown star would be caught in the set.
    for (int frame = 0; frame < 20; ++frame) {
        seen.insert(view->getContentLabel()->getString());
        step(0.005);
    }
    // The label may be empty before the first byte, which is not a fault of the prefix.
    seen.erase("");
    EXPECT_EQ(seen, (std::set<std::string>{"a", "a\xe2\x98\x86", "a\xe2\x98\x86z"}));
    // Two bytes reach into the star, so the prefix falls back to "a"; four bytes take in all of
    // it.
    EXPECT_EQ(ChapterDialogueView::wholeCharacterPrefix("a\xe2\x98\x86z", 2), "a");
    EXPECT_EQ(ChapterDialogueView::wholeCharacterPrefix("a\xe2\x98\x86z", 4), "a\xe2\x98\x86");
    EXPECT_EQ(ChapterDialogueView::wholeCharacterPrefix("\x98\x98", 2), "\x98\x98") << "stray bytes show at the end";
}

TEST_F(ChapterDialogueViewTest, TapsFinishTheLineThenGoOnAndTapsWithin200MsCountOnce) {
    useLines(line("1", 1, "a long first line of text", "2") + line("2", 2, "second", "0"));
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView("1", nullptr, false));
    view->onContinueClicked();
    EXPECT_EQ(view->getContentLabel()->getString(), "a long first line of text");
    EXPECT_TRUE(view->getContinueMark()->isVisible());
    runFor(0.1f);
    view->onContinueClicked();  // 100 ms later: ignored
    EXPECT_EQ(view->getDialogueId(), "1");
    // This is 0.25 s after the counted tap but 0.15 s after the ignored one. The next tap works,
    // so an ignored tap must not restart the quiet time.
    runFor(0.15f);
    view->onContinueClicked();
    EXPECT_EQ(view->getDialogueId(), "2");
    // The same through a real tap on the background.
    runFor(0.25f);
    tapNode(view->getBackground());
    EXPECT_EQ(view->getContentLabel()->getString(), "second");
}

TEST_F(ChapterDialogueViewTest, TheSkipControlIsOfferedOnlyWhenSkippableAndEndsWithTrue) {
    engine::RefPtr<ChapterDialogueView> closed(ChapterDialogueView::showView("1010101", nullptr, false));
    EXPECT_FALSE(closed->getSkipControl()->isVisible());
    std::vector<bool> answers;
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView(
        "1010101", [&answers](bool skipped) { answers.push_back(skipped); return true; }, true));
    ASSERT_TRUE(view->getSkipControl()->isVisible());
    step();
    tapNode(view->getSkipControl());
    // The callback is answered during the tap itself, before the view is removed. Its return value
    // of true allows that removal.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(view->getSpeaker(1)->isVisible());
    EXPECT_FALSE(removed(view.get())) << "removed 0.01 s later";
    runFor(0.05f);
    EXPECT_TRUE(removed(view.get()));
}

TEST_F(ChapterDialogueViewTest, ACallbackAnsweringFalseKeepsTheViewUntilTheResultCloses) {
    useLines(line("1", 1, "one", "0"));
    int calls = 0;
    // Reading to the end reports false, unlike the skip control. Returning false asks the view to
    // stay.
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView(
        "1", [&calls](bool skipped) { EXPECT_FALSE(skipped); ++calls; return false; }, false));
    // The view is registered with the guide under this name while it lives, and the entry has to
    // go with it, as checked at the end.
    EXPECT_EQ(morvaxen::Singleton<GuideModel>::getInstance()->getView("ChapterDialogueView"), view.get());
    tapOn(view.get());
    // The first tap finished the typing of "one"; this one finds next id "0" and ends the
    // dialogue.
    tapOn(view.get());
    EXPECT_EQ(calls, 1);
    // Far longer than the short delay before a normal removal, so the view is still there because
    // of the false answer and not because of timing.
    runFor(0.5f);
    EXPECT_FALSE(removed(view.get()));
    tapOn(view.get());
    EXPECT_EQ(calls, 2) << "a further tap ends it again";
    // The event starts the same delayed removal: the view keeps its parent right after the
    // dispatch and loses it within the next 0.05 s.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_CLOSENAILPLOTRESULT");
    EXPECT_FALSE(removed(view.get()));
    runFor(0.05f);
    EXPECT_TRUE(removed(view.get()));
    EXPECT_EQ(morvaxen::Singleton<GuideModel>::getInstance()->getView("ChapterDialogueView"), nullptr);
}

// The dialogue's background fills the window: while it shows, what the scene draws under it
// is left undrawn (still visible to the game), and the frame after it goes draws it again.
TEST_F(ChapterDialogueViewTest, TheSceneUnderTheDialogueIsNotDrawnWhileItShows) {
    useLines(line("1", 1, "one", "0"));
    engine::Node* under = ZQSprite::create("game/ui/story/bg_cafe.png");
    ASSERT_NE(under, nullptr);
    gameData().getPBase()->addChild(under, 0);
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView("1", nullptr, false));
    ASSERT_NE(view.get(), nullptr);
    runFor(0.5f);
    // The covered flag is brought up to date by a frame, so each change of the background is
    // followed by a step before the flag is read.
    director()->step(1.0 / 60, true);
    EXPECT_TRUE(under->isCovered());
    EXPECT_TRUE(under->isVisible());

    view->getBackground()->setOpacity(200);  // a fading background hides nothing
    director()->step(1.0 / 60, true);
    EXPECT_FALSE(under->isCovered());
    view->getBackground()->setOpacity(255);
    director()->step(1.0 / 60, true);
    EXPECT_TRUE(under->isCovered());

    view->removeFromParent();
    director()->step(1.0 / 60, true);
    EXPECT_FALSE(under->isCovered());
}

TEST_F(ChapterDialogueViewTest, AnUnknownFirstLineClosesAtOnceWithFalse) {
    std::vector<bool> answers;
    engine::RefPtr<ChapterDialogueView> view(ChapterDialogueView::showView(
        "no such line", [&answers](bool skipped) { answers.push_back(skipped); return true; }, true));
    // A view is returned even though its callback has already run inside showView, so a caller
    // must be ready for the answer before it has the pointer.
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(answers, std::vector<bool>{false});
    runFor(0.05f);
    EXPECT_TRUE(removed(view.get()));
}

}  // namespace
