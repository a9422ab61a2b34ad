// The settings panel: the music switch (stopped, then "Common:01" again), the sound switch,
// the player's name and level on it, and the binding reply's tip for rt 0 and another rt.
#include "support/BarFixture.h"

#include "PBase.h"
#include "data/GameData.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/common/ShieldLayers.h"
#include "data/Singleton.h"
#include "framework/layout/FontsSingle.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/TipPops.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/main/SettingLayer.h"

#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

namespace {

using salon_test::BarTest;

// Opens the settings panel the way a player does, through the bar's button on the home scene, and
// reads its state from the nodes of its layout.
class SettingLayerTest : public BarTest {
protected:
    // Returns null when the home scene cannot be entered. The wait is the slide's length plus 0.1
    // seconds, so the panel has come to rest before a test taps on it.
    SettingLayer* openPanel() {
        if (!enterRegistered(GameNumber::Home)) return nullptr;
        runFor(0.5f);
        tapNode(currentBar()->getSettingButton());
        runFor(SettingLayer::kSlideSeconds + 0.1f);
        return currentBar()->getSettingLayer();
    }
    static VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }
    static bool switchOn(SettingLayer* panel, const char* name) {
        // A switch has no state of its own to ask for here: its "off" child is visible exactly
        // when it is off.
        return !panel->getLayout()->getSubNode(name)->getChildByName("off")->isVisible();
    }
    static std::string labelOf(SettingLayer* panel, const char* name) {
        auto* label = dynamic_cast<engine::Label*>(panel->getLayout()->getSubNode(name));
        // A missing node or one that is not a label gives "(none)", so the comparison fails with a
        // readable text instead of a null access.
        return label ? label->getString() : "(none)";
    }
};

TEST_F(SettingLayerTest, MusicOffStopsItAndOnPlaysTheHomeMusicAgain) {
    // The name is set before the panel opens, so this checks the text it is built with. The rename
    // at the end checks the update of a panel already open.
    gameData().changeName("Ann");
    SettingLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelOf(panel, "text_name"), "Ann");
    EXPECT_EQ(labelOf(panel, "text_level"), "Lv. " + std::to_string(gameData().getLevel()));
    ASSERT_EQ(voice().getCurrentMusicKey(), "Common:01");
    ASSERT_TRUE(switchOn(panel, "button_music"));
    tapNode(panel->getLayout()->getSubNode("button_music"));
    EXPECT_FALSE(gameData().getSetting().isBgMusicOpen());
    EXPECT_EQ(voice().getCurrentMusicKey(), "") << "stopped";
    EXPECT_FALSE(switchOn(panel, "button_music"));
    runFor(0.6f);
    tapNode(panel->getLayout()->getSubNode("button_music"));
    EXPECT_TRUE(gameData().getSetting().isBgMusicOpen());
    EXPECT_EQ(voice().getCurrentMusicKey(), "Common:01");
    EXPECT_TRUE(switchOn(panel, "button_music"));
    // The sound switch turns the effects' flag only.
    tapNode(panel->getLayout()->getSubNode("button_sound"));
    EXPECT_FALSE(gameData().getSetting().isSoundOpen());
    EXPECT_TRUE(gameData().getSetting().isBgMusicOpen());
    // A rename elsewhere shows on the open panel.
    gameData().changeName("Bea");
    EXPECT_EQ(labelOf(panel, "text_name"), "Bea");
}

TEST_F(SettingLayerTest, TheBindReplyShowsTheBoundTextForZeroAndTheRefusedOneOtherwise) {
    SettingLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The expected tips are looked up by id in the fonts table, so a change of wording does not
    // break the test.
    const FontsSingle& fonts = *morvaxen::Singleton<FontsSingle>::getInstance();
    struct Case {
        int rt;
        const char* fid;
    };
    // Only 0 counts as bound. A positive and a negative rt give the same refused text.
    for (const Case& c : {Case{0, "fid_tips_text31"}, Case{1, "fid_tips_text33"}, Case{-1, "fid_tips_text33"}}) {
        SCOPED_TRACE(c.rt);
        // No request was sent, so the shield is shown by hand. Otherwise the check that the reply
        // hides it could pass without the reply doing anything.
        panel->getShield()->setVisible(true);
        panel->fbBindCallBack(c.rt);
        EXPECT_FALSE(panel->getShield()->isVisible()) << "the shield goes with the answer";
        OnlyOneBtnTipPop* tip = nullptr;
        // The tip is a direct child of the current scene. If there were several, the last one
        // would be taken.
        for (engine::Node* child : gameData().getPBase()->getChildren()) {
            if (auto* pop = dynamic_cast<OnlyOneBtnTipPop*>(child)) tip = pop;
        }
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getContentLabel()->getString(), fonts.getValueFromFontsTemplate(c.fid));
        // A tip left here could stand in for a missing one in the next case, and unnoticed, since
        // rt 1 and rt -1 expect the same text.
        tip->removeFromParent();
    }
}

}  // namespace
