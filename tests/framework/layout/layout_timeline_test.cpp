/*
 * Plays the keyframe timelines of loaded layouts and checks which nodes move, when, and by how
 * much. Loading applies frame 0 to the layout's nodes but runs no action; a play call clones the
 * loaded timeline, starts the clone on the layout or on a given target, and returns it. The tests
 * therefore look at two objects, the clone with its own range, keyframes and listeners, and the
 * loaded timeline, which later plays are cloned from. Layouts hang under a running scene, and time
 * passes only when a test steps it. Small layouts are written as JSON inside the tests, while the
 * rest come from data files.
 */
#include "framework/layout/ZQActionTimeline.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/sprite/ZQSprite.h"

#include "support/LayoutFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/Track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::PositionFrame;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Timelines run at 60 frames a second at speed 1, so one step of this length advances such a play
// by one frame.
constexpr double kFrame = 1.0 / 60.0;

class LayoutTimelineTest : public salon_test::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        scene = runScene();
    }
    // Adding the layout to the scene gives it an owner that keeps it alive while frames are
    // stepped.
    ZQLayerJson2x* load(const std::string& file) {
        ZQLayerJson2x* layout = ZQLayerJson2x::create(file.c_str());
        EXPECT_NE(layout, nullptr) << file;
        if (layout) scene->addChild(layout);
        return layout;
    }
    // Steps one timeline frame at a time, for tests that must stop exactly on a keyframe.
    void frames(int count) {
        for (int i = 0; i < count; ++i) step(kFrame);
    }
    // Plays are found through the tag they share. The result is null when no action with that tag
    // runs on the node, because dynamic_cast passes a null pointer through.
    static ZQActionTimeline* running(Node* node) {
        return dynamic_cast<ZQActionTimeline*>(node->getActionByTag(ZQLayerJson::kTimelineActionTag));
    }
    // Joins the position keyframes of all tracks in track order and skips other kinds, so a list
    // can be compared without knowing which track holds them.
    static std::vector<Vec2> positions(const engine::TimelineAction* timeline) {
        std::vector<Vec2> values;
        for (engine::Track* track : timeline->getTracks()) {
            for (engine::Keyframe* keyframe : track->getKeyframes()) {
                if (auto* position = dynamic_cast<PositionFrame*>(keyframe)) values.push_back(position->getValue());
            }
        }
        return values;
    }
    // Gathers the keyframes of each track with this action tag, so a tag with several tracks gives
    // one joined list.
    static std::vector<int> frameIndices(const engine::TimelineAction* timeline, int actionTag) {
        std::vector<int> indices;
        for (engine::Track* track : timeline->getTracks(actionTag)) {
            for (engine::Keyframe* keyframe : track->getKeyframes()) indices.push_back(keyframe->getFrameIndex());
        }
        return indices;
    }

    engine::Scene* scene = nullptr;
};

TEST_F(LayoutTimelineTest, DurationsComeFromFramesSpeedAndRanges) {
    ZQLayerJson2x* layout = load("timeline.json");
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(""), 1.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(nullptr), 1.0f);
    // "show" covers frames 10 to 40: 30 frames at 60 a second make 0.5 s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("show"), 0.5f);  // the first range of the name
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("nope"), 0.0f);

    ZQLayerJson2x* fast = load(writeLayout("fast.json", layoutWith("", R"(
        "Animation": {"Duration": 60, "Speed": 2.0}, "AnimationList": [{"Name": "r", "StartIndex": 10, "EndIndex": 40}])")));
    // The range has 40 - 10 = 30 frames, and speed 2 plays 120 frames a second: 30 / 120 = 0.25 s.
    // The whole timeline takes 60 / 120 = 0.5 s.
    EXPECT_FLOAT_EQ(fast->getAnimationDuration("r"), 0.25f);
    EXPECT_FLOAT_EQ(fast->getAnimationDuration(""), 0.5f);

    ZQLayerJson2x* frozen =
        load(writeLayout("frozen.json", layoutWith("", R"("Animation": {"Duration": 60, "Speed": -1})")));
    // A negative speed gives a duration of zero, not a negative one.
    EXPECT_FLOAT_EQ(frozen->getAnimationDuration(""), 0.0f);
}

TEST_F(LayoutTimelineTest, WithoutFramesThereIsNoTimelineAndNothingPlays) {
    // The zero "Duration" is what leaves this layout without a timeline; each play call must then
    // return null, even the one with a valid target.
    ZQLayerJson2x* layout = load(writeLayout("still.json", layoutWith(R"({"Name": "s", "ctype": "SpriteObjectData"})",
                                                                      R"("Animation": {"Duration": 0, "Speed": 1})")));
    EXPECT_EQ(layout->getActionTimeline(), nullptr);
    EXPECT_EQ(layout->playAllAnimation(true, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimation("a", true, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationFramesOnly("a", true, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationRelative(layout->getSubNode("s"), nullptr, true, false, nullptr), nullptr);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(""), 0.0f);
}

TEST_F(LayoutTimelineTest, ALoadedLayoutShowsItsFirstFrameBoundByActionTag) {
    ZQLayerJson2x* layout = load("timeline.json");
    ZQActionTimeline* loaded = layout->getActionTimeline();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getTag(), ZQLayerJson::kTimelineActionTag);
    EXPECT_FALSE(loaded->isPlaying());
    // Frame 0 was applied directly to the nodes, so the loaded timeline is not itself a running
    // action.
    EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
    // Frame 0's values: the position track overrides the file's position; the alpha track
    // starts at frame 10 and sets nothing yet.
    EXPECT_EQ(layout->getSubNode("mover")->getPosition(), Vec2(0, 0));
    EXPECT_EQ(layout->getSubNode("fader")->getOpacity(), 255);
    // Tracks without "Property" are skipped; an unknown property gives a track without keyframes.
    EXPECT_EQ(loaded->getTracks().size(), 5u);
    EXPECT_TRUE(frameIndices(loaded, 101).size() == 3u);

    // Binding stops at nested layouts: the nested node with tag 101 keeps its own frame 0.
    ZQLayerJson* inner = layout->getSubLayerJson("inner");
    ASSERT_NE(inner, nullptr);
    // The nested layout has its own timeline and its own tags, so tag 101 of the outer timeline
    // must not reach this node.
    EXPECT_EQ(inner->getSubNode("plain_twin")->getPosition(), Vec2(50, 50));
    // Inside it, a tag two nodes share is bound to the one visited last.
    EXPECT_EQ(inner->getSubNode("twin_a")->getPosition(), Vec2(1, 1));
    EXPECT_EQ(inner->getSubNode("twin_b")->getPosition(), Vec2(10, 10));
}

TEST_F(LayoutTimelineTest, ANamedPlayStartsItsCloneBeforeItPlaysAndLeavesTheLoadedTimelineAlone) {
    ZQLayerJson2x* layout = load("timeline.json");
    ZQActionTimeline* seen = nullptr;
    // Both flags start at the opposite of the expected value, so a callback that does not run
    // fails the checks.
    bool startedOnLayout = false, playingAtCallback = true;
    // The two booleans are "stop other plays" and "loop". The callback comes after the clone has
    // its target and before it plays, which is the moment to edit its keyframes or add listeners.
    ZQActionTimeline* play = layout->playAnimation("show", true, false, nullptr, [&](ZQActionTimeline* clone) {
        seen = clone;
        startedOnLayout = clone->getTarget() == layout;
        playingAtCallback = clone->isPlaying();
    });
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(seen, play);
    EXPECT_NE(play, layout->getActionTimeline());
    EXPECT_EQ(play->getTag(), ZQLayerJson::kTimelineActionTag);
    EXPECT_TRUE(startedOnLayout);
    EXPECT_FALSE(playingAtCallback);
    EXPECT_TRUE(play->isPlaying());
    EXPECT_EQ(play->getStartFrame(), 10);
    EXPECT_EQ(play->getEndFrame(), 40);
    EXPECT_FALSE(layout->getActionTimeline()->isPlaying());

    // An empty name plays everything and does not call back.
    bool called = false;
    ZQActionTimeline* whole = layout->playAnimation("", true, true, nullptr, [&](ZQActionTimeline*) { called = true; });
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(whole->getEndFrame(), 60);
    EXPECT_TRUE(whole->isLoop());
    EXPECT_EQ(running(layout), whole);  // stopOthers ended the first play
}

TEST_F(LayoutTimelineTest, AFinishedPlayIsRemovedAndStopAllEndsEveryPlayOnTheLayout) {
    ZQLayerJson2x* layout = load("timeline.json");
    layout->playAllAnimation(false, false, nullptr, nullptr);
    runFor(0.5);
    // Half of the one-second timeline takes x halfway from 0 to 100.
    EXPECT_NEAR(layout->getSubNode("mover")->getPositionX(), 50, 0.01);
    runFor(0.6);
    // After 1.1 s in total the play has ended and removed itself, and the node keeps its last
    // value.
    EXPECT_EQ(running(layout), nullptr);
    EXPECT_EQ(layout->getSubNode("mover")->getPosition(), Vec2(100, 0));
    layout->stopAllAnimation();  // finds nothing

    layout->playAnimation("show", false, true, nullptr, nullptr);
    // With "stop others" false a second play joins the first, which makes two running actions.
    layout->playAnimation("show", false, true, nullptr, nullptr);
    EXPECT_EQ(layout->getNumberOfRunningActions(), 2u);
    layout->stopAllAnimation();
    EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
    // Running on for longer than the plays' length shows that none of them was merely paused.
    runFor(2.0);  // looping plays would never end by themselves
    EXPECT_EQ(running(layout), nullptr);
}

TEST_F(LayoutTimelineTest, RangesDropTheTracksAndKeyframesOutsideThem) {
    ZQLayerJson2x* layout = load("timeline_ranges.json");
    // The range "mid" is 20 to 40. This call drops tracks whose span misses the range, then drops
    // single keyframes outside it: of 10, 30 and 45 in track 3 only 30 stays.
    ZQActionTimeline* frames = layout->playAnimationFramesOnly("mid", true, false, nullptr, nullptr);
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->hasTracks(1));             // keyframes 0 and 100 span 20..40: kept
    EXPECT_TRUE(frameIndices(frames, 1).empty());  // ... but both lie outside it
    EXPECT_FALSE(frames->hasTracks(2));            // 50..60 lies after the range
    EXPECT_EQ(frameIndices(frames, 3), (std::vector<int>{30}));
    EXPECT_TRUE(frames->hasTracks(4));  // no keyframes: stays

    // This variant drops whole tracks only. Track 3 keeps 10 and 45 although they lie outside 20
    // to 40, because its span overlaps the range.
    ZQActionTimeline* tracks = layout->playAnimationOnly("mid", true, false, nullptr, nullptr);
    ASSERT_NE(tracks, nullptr);
    EXPECT_EQ(frameIndices(tracks, 1), (std::vector<int>{0, 100}));
    EXPECT_FALSE(tracks->hasTracks(2));
    EXPECT_EQ(frameIndices(tracks, 3), (std::vector<int>{10, 30, 45}));

    // The plain range play keeps everything; the loaded timeline is never changed.
    ZQActionTimeline* plain = layout->playAnimation("mid", true, false, nullptr, nullptr);
    // Track 2 lies wholly outside the range and is still there, since a plain range play limits
    // the frames played and not the tracks.
    EXPECT_TRUE(plain->hasTracks(2));
    ZQActionTimeline* loaded = layout->getActionTimeline();
    EXPECT_EQ(loaded->getTracks().size(), 4u);
    EXPECT_EQ(frameIndices(loaded, 3), (std::vector<int>{10, 30, 45}));

    // An unknown range restricts nothing and plays nothing.
    ZQActionTimeline* unknown = layout->playAnimationFramesOnly("none", true, false, nullptr, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getTracks().size(), 4u);
    // The caller gets a clone and not null, so a returned pointer does not prove that something is
    // playing.
    EXPECT_FALSE(unknown->isPlaying());
}

TEST_F(LayoutTimelineTest, RelativePlayMovesTheTargetFromWhereItStands) {
    ZQLayerJson2x* layout = load("timeline.json");
    ZQSprite* sprite = ZQSprite::create();
    scene->addChild(sprite);
    sprite->setPosition(200, 300);
    ZQActionTimeline* play = layout->playAnimationRelative(sprite, nullptr, true, false, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getAnimationTarget(), sprite);
    // The file's path runs from (0, 0) to (100, 0). Shifted by the sprite's position it runs from
    // (200, 300) to (300, 300), so the start does not make the sprite jump.
    EXPECT_EQ(sprite->getPosition(), Vec2(200, 300));
    // Slightly more than the one-second length, so that the play ends and is removed.
    runFor(1.05);
    EXPECT_EQ(sprite->getPosition(), Vec2(300, 300));
    EXPECT_EQ(running(sprite), nullptr);
    EXPECT_EQ(positions(layout->getActionTimeline()), (std::vector<Vec2>{{0, 0}, {100, 0}}));
    // The layout's own nodes were not animated.
    EXPECT_EQ(layout->getSubNode("mover")->getPosition(), Vec2(0, 0));

    // With a range name the range's tracks and keyframes alone are played.
    ZQActionTimeline* range = layout->playAnimationRelative(sprite, "tail", true, false, nullptr);
    ASSERT_NE(range, nullptr);
    // The sprite now stands at (300, 300), and the one position keyframe left in the range is
    // (100, 0), which gives (400, 300). The offset is the current position, not the one from the
    // first play.
    EXPECT_EQ(positions(range), (std::vector<Vec2>{{400, 300}}));
    EXPECT_EQ(layout->playAnimationRelative(nullptr, nullptr, true, false, nullptr), nullptr);
}

// A play with a target ignores the action tags that tie tracks to different nodes of the layout:
// position and scale tracks both drive the one sprite.
TEST_F(LayoutTimelineTest, PlaysOnATargetBindEveryTrackToIt) {
    ZQLayerJson2x* layout = load("timeline.json");
    ZQSprite* sprite = ZQSprite::create();
    scene->addChild(sprite);
    ZQActionTimeline* play = layout->playAllAnimation(false, false, sprite, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getTarget(), sprite);
    runFor(0.7);
    EXPECT_GT(sprite->getPositionX(), 0);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);  // the scale track, bound to the target too
    // The play runs as an action of the target, so the layout itself has none.
    EXPECT_EQ(running(layout), nullptr);
}

TEST_F(LayoutTimelineTest, KeyframeEditsChangeTheTimelineTheyAreCalledOn) {
    ZQLayerJson2x* layout = load("timeline.json");
    // On a clone, from the start callback: this play only.
    ZQActionTimeline* edited = layout->playAllAnimation(true, false, nullptr, [](ZQActionTimeline* clone) {
        // The offset is added to each position keyframe of the named node: (0, 0) becomes (5, 5)
        // and (100, 0) becomes (105, 5). A name that matches no node changes nothing.
        clone->setPositionFrameOffset("mover", Vec2(5, 5));
        clone->setPositionFrameOffset("nobody", Vec2(1000, 0));
    });
    EXPECT_EQ(positions(edited), (std::vector<Vec2>{{5, 5}, {105, 5}}));
    EXPECT_EQ(positions(layout->getActionTimeline()), (std::vector<Vec2>{{0, 0}, {100, 0}}));
    // Keyframe indices start at 0, so 1 is the second keyframe, which here is also the last one.
    edited->setKeyframePosition(1, Vec2(9, 9));
    EXPECT_EQ(positions(edited), (std::vector<Vec2>{{5, 5}, {9, 9}}));
    edited->setLastKeyframePosition(Vec2(7, 7));
    EXPECT_EQ(positions(edited), (std::vector<Vec2>{{5, 5}, {7, 7}}));
    layout->getSubNode("mover")->setPosition(33, 44);
    // Takes the node's current position, set just above, as the value of the first keyframe.
    edited->setFirstKeyframePosition();
    EXPECT_EQ(positions(edited), (std::vector<Vec2>{{33, 44}, {7, 7}}));

    // On the loaded timeline: every later play.
    layout->getActionTimeline()->setPositionFrameOffset(Vec2(0, 10));
    ZQActionTimeline* later = layout->playAllAnimation(true, false, nullptr, nullptr);
    // Both keyframes are shifted by (0, 10) and show none of the edits made to the earlier clone.
    EXPECT_EQ(positions(later), (std::vector<Vec2>{{0, 10}, {100, 10}}));
}

TEST_F(LayoutTimelineTest, FrameEventsReachTheListenersOfThePlay) {
    ZQLayerJson2x* layout = load("timeline.json");
    std::vector<std::string> events;
    layout->playAllAnimation(true, false, nullptr, [&](ZQActionTimeline* clone) {
        // Listeners belong to one clone, so they are added in the start callback, before the first
        // frame is played.
        clone->addFrameEventListener([&](engine::Keyframe*, const std::string& event) { events.push_back(event); });
    });
    // The event sits on frame 30 of 60: after 29 steps nothing may have been reported, and the
    // next step must report it once.
    frames(29);
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"halfway"}));
}

TEST_F(LayoutTimelineTest, NestedLayoutKeyframesPlayTheNestedTimeline) {
    ZQLayerJson2x* layout = load("timeline_outer.json");
    ZQLayerJson* once = layout->getSubLayerJson("once");
    ZQLayerJson* looping = layout->getSubLayerJson("looping");
    ZQLayerJson* still = layout->getSubLayerJson("still");
    ASSERT_TRUE(once && looping && still);
    layout->playAllAnimation(true, false, nullptr, nullptr);
    frames(5);
    // Single frame: the nested play pauses on frame 12.
    ZQActionTimeline* single = running(still);
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->isPlaying());
    EXPECT_EQ(single->getCurrentFrame(), 12);
    EXPECT_EQ(still->getSubNode("dot")->getPosition(), Vec2(12, 0));
    // A nested play is a clone as well; the nested layout's loaded timeline stays untouched.
    EXPECT_NE(single, still->getActionTimeline());

    frames(5);
    // Loop, by the all-animations name: 0 to the nested duration, looping.
    ZQActionTimeline* loop = running(looping);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->isLoop());
    EXPECT_EQ(loop->getStartFrame(), 0);
    EXPECT_EQ(loop->getEndFrame(), 40);

    // The outer timeline is at frame 10, before the keyframe at 50 that starts this nested play.
    EXPECT_EQ(running(once), nullptr);
    frames(40);
    // Once, by range name: "wave" 0..30 at frame 50 of 60 is cut to 0..10.
    ZQActionTimeline* nested = running(once);
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->isLoop());
    EXPECT_EQ(nested->getStartFrame(), 0);
    // From outer frame 50 only 60 - 50 = 10 frames are left, fewer than the 30 of the range, so
    // the nested end becomes 0 + 10.
    EXPECT_EQ(nested->getEndFrame(), 10);
    frames(11);
    EXPECT_EQ(running(once), nullptr);  // played out and removed
    // The dot moves one unit a frame, so x = 10 shows that the play stopped at the shortened end
    // and not at 30.
    EXPECT_EQ(once->getSubNode("dot")->getPosition(), Vec2(10, 0));
}

TEST_F(LayoutTimelineTest, ALoopingOuterTimelineReplacesItsNestedPlayEachRound) {
    ZQLayerJson2x* layout = load("timeline_outer.json");
    ZQLayerJson* looping = layout->getSubLayerJson("looping");
    layout->playAllAnimation(true, true, nullptr, nullptr);
    runFor(3.0);  // three rounds of the outer timeline
    // Each round reaches the nested keyframe again. One running action after three rounds means
    // that the new nested play takes the place of the old one; otherwise they would pile up.
    EXPECT_EQ(looping->getNumberOfRunningActions(), 1u);
}

TEST_F(LayoutTimelineTest, KeyframeKindsAndEasingAreReadFromTheFile) {
    ZQLayerJson2x* layout =
        load(writeLayout("kinds.json", layoutWith(R"({"Name": "s", "ctype": "SpriteObjectData", "ActionTag": 3})", R"(
        "Animation": {"Duration": 10, "Timelines": [
          {"ActionTag": 3, "Property": "FileData", "Frames": [
            {"FrameIndex": 0, "TextureFile": {"Type": "Normal", "Path": "img/red.png"}},
            {"FrameIndex": 2, "TextureFile": {"Type": "PlistSubImage", "Path": "x.png", "Plist": "sheet.plist"}}]},
          {"ActionTag": 3, "Property": "RotationSkew", "Frames": [
            {"FrameIndex": 0, "X": 1.239, "Y": -2.5, "Tween": false,
             "EasingData": {"Type": -1, "Points": [{"X": 9, "Y": 9}]},
             "Points": [{"X": 0.25, "Y": 0.1}, {"X": 0.75}]},
            {"FrameIndex": 4, "EasingData": {"Type": 23}}]},
          {"ActionTag": 3, "Property": "CColor", "Frames": [{"FrameIndex": 0, "Color": {"R": 10}}]},
          {"ActionTag": 3, "Property": "VisibleForFrame", "Frames": [{"FrameIndex": 0, "Value": 1}]},
          {"ActionTag": 3, "Property": "ZOrder", "Frames": [{"FrameIndex": 0, "Value": 77}]},
          {"ActionTag": 3, "Property": "AnchorPoint", "Frames": [{"FrameIndex": 0, "X": 0.555, "Y": 1}]}]})")));
    // One track for each "Timelines" entry, in file order, which is what the fixed indices below
    // rely on.
    const engine::Vector<engine::Track*>& tracks = layout->getActionTimeline()->getTracks();
    ASSERT_EQ(tracks.size(), 6u);
    auto* normal = dynamic_cast<engine::TextureFrame*>(tracks.at(0)->getKeyframes().at(0));
    auto* sheet = dynamic_cast<engine::TextureFrame*>(tracks.at(0)->getKeyframes().at(1));
    ASSERT_TRUE(normal && sheet);
    // A "Normal" texture is named by its full path, with the layout folder in front of the file's
    // relative one.
    EXPECT_EQ(normal->getTextureName(), salon_test::testDataRoot("framework/layouts") + "/img/red.png");
    EXPECT_FALSE(normal->isSpriteFrameName());
    // For a "PlistSubImage" the name comes from "Plist"; the "Path" beside it is not used here.
    EXPECT_EQ(sheet->getTextureName(), "sheet.plist");
    auto* skew = dynamic_cast<engine::RotationSkewFrame*>(tracks.at(1)->getKeyframes().at(0));
    ASSERT_NE(skew, nullptr);
    // Values are cut to two decimals, not rounded: 1.239 becomes 1.23, and 0.555 in the anchor
    // track becomes 0.55.
    EXPECT_EQ(skew->getValue(), Vec2(1.23f, -2.5f));
    EXPECT_FALSE(skew->isTween());
    EXPECT_EQ(skew->getTweenType(), -1);
    // The points beside "EasingData" are the easing parameters.
    EXPECT_EQ(skew->getEasingParams(), (std::vector<float>{0.25f, 0.1f, 0.75f, 0}));
    EXPECT_EQ(tracks.at(1)->getKeyframes().at(1)->getTweenType(), 23);
    EXPECT_TRUE(tracks.at(1)->getKeyframes().at(1)->getEasingParams().empty());
    // Loading has already applied frame 0, so the node shows the keyframe values without a play.
    // The file gives only "R", and the missing channels read as 255.
    EXPECT_EQ(layout->getSubNode("s")->getColor(), engine::Color3B(10, 255, 255));
    EXPECT_TRUE(layout->getSubNode("s")->isVisible() == false);  // only JSON true is visible
    EXPECT_EQ(layout->getSubNode("s")->getLocalZOrder(), 77);
    EXPECT_EQ(layout->getSubNode("s")->getAnchorPoint(), Vec2(0.55f, 1));
    EXPECT_EQ(layout->getSubNode("s")->getContentSize(), engine::Size(8, 8));  // the texture keyframe
}

}  // namespace
