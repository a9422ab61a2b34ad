// The home scene's commands end to end: the tutorial progress saved by the tutorial's own
// sender ("tm" 0, kept by getsave, never going back), and the rename, head-icon and bind
// commands refusing what they must refuse with the save unchanged.
#include "GameServerFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "game/common/AwardLayer.h"
#include "game/common/ShieldLayers.h"
#include "game/common/MsgBox.h"
#include "game/common/TipPops.h"
#include "game/guide/GuideModel.h"
#include "game/main/HomeDialogs.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/TextField.h"

#include "engine/data/JsonTree.h"

namespace {

using engine::Value;
using engine::ValueMap;
using salon_test::Reply;

// Checks home scene commands at two levels: raw requests whose reply codes are compared, and real
// dialogs that are tapped, typed into and confirmed. Both end by reading the save back from the
// server, so a change made only in the client's models is not enough to pass. The dialog tests arm
// a one-time refusal first and then repeat the same action without it, which shows that a refusal
// leaves the dialog and the player data fit for another try.
class HomeCommandTest : public salon_test::GameServerTest {
protected:
    // The order matters: the server must run before the sign-in, and the commands need the
    // signed-in session.
    void SetUp() override {
        GameServerTest::SetUp();
        startServer();
        ASSERT_TRUE(signIn());
        enterScene();
    }
    // Waits for the answer before returning, so consecutive calls reach the server one after
    // another; the result is the reply's code.
    int send(const char* command, ValueMap params, std::function<void(const engine::JsonNode&)> read = nullptr) {
        Reply reply;
        chat().sendMessage(command, params, into(reply, read), false, NetworkData(), true);
        EXPECT_TRUE(wait(reply)) << command;
        return reply.code;
    }
    // Asks the server for the save instead of reading the client's models, and keeps the fields
    // these tests compare in one map, so two snapshots can be checked with a single comparison.
    engine::ValueMap summary() {
        Reply reply;
        ValueMap got;
        std::string text;
        chat().getSave(into(reply, [&](const engine::JsonNode& d) {
            const engine::JsonNode s = d.item("save").item("summary");
            got = {{"name", Value(s.getString("name"))},     {"skin", Value(s.getInt("skin"))},
                   {"edit_cnt", Value(s.getInt("edit_cnt"))}, {"guid_id", Value(s.getInt("guid_id"))},
                   {"fbname", Value(s.getString("fbname"))}, {"diamond", Value(s.getInt("diamond"))}};
        }));
        EXPECT_TRUE(wait(reply));
        return got;
    }
    // The decoded envelopes the server received for a command.
    std::vector<std::string> envelopes(const std::string& command) {
        std::vector<std::string> found;
        engine::HttpResult got = raw("/_control/requests", {"Content-Type:application/json"}, "{}");
        auto tree = engine::JsonTree::parse(got.body, "requests");
        // An unreadable record gives an empty list, which the caller's size check then reports.
        if (!tree) return found;
        for (engine::JsonNode request : tree->root().item("requests")) {
            const std::string url = request.getString("url");
            // Compares the end of the url with the command. The length test comes first because
            // the subtraction is unsigned and would wrap for a url shorter than the command.
            if (url.size() >= command.size() && url.compare(url.size() - command.size(), command.size(), command) == 0) {
                found.push_back(request.getString("envelope"));
            }
        }
        return found;
    }
};

TEST_F(HomeCommandTest, TheTutorialProgressIsSavedWithZeroTimeAndNeverGoesBack) {
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    guide.sendUpdateGuideid(10020);
    ASSERT_TRUE(settle());
    EXPECT_EQ(summary().at("guid_id").asInt(), 10020);
    const std::vector<std::string> sent = envelopes("/updateguideid");
    // Exactly one request is expected, so a progress update sent twice fails here too.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"guid_id\":10020"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("\"tm\":0"), std::string::npos) << sent[0];
    EXPECT_EQ(gameData().getPBase()->getLoadingLayer(), nullptr) << "no busy layer";
    // The server holds 10020 by now, so the smaller 10010 must not replace it.
    guide.sendUpdateGuideid(10010);  // late, older
    ASSERT_TRUE(settle());
    EXPECT_EQ(summary().at("guid_id").asInt(), 10020);
    // The next sign-in's save gives the tutorial its progress back.
    guide.setSavedGuideId(0);
    Reply save;
    // The client's value was set to 0 just before, so the 10020 found below can only come from the
    // save that this call loads.
    chat().getSave(into(save, [&](const engine::JsonNode& d) { gameData().initPlayerData(d.item("save").item("summary")); }));
    ASSERT_TRUE(wait(save));
    EXPECT_EQ(guide.getSavedGuideId(), 10020);
}

// Sends refused values past the dialogs, which could stop some of them early, so it is the
// server's own checks that are tested.
TEST_F(HomeCommandTest, RefusedRenamesSkinsAndBindsChangeNothing) {
    const ValueMap before = summary();
    struct Case {
        const char* command;
        ValueMap params;
        int rt;
    };
    // The names cover empty, blanks only, a line break, 25 characters and a number in place of
    // text; skins 0 and 7 and the ids -5 and 1e300 are values the server must turn down.
    const Case cases[] = {
        {"modifyname", {{"name", Value("")}}, 3},
        {"modifyname", {{"name", Value("   ")}}, 3},
        {"modifyname", {{"name", Value("a\nb")}}, 3},
        {"modifyname", {{"name", Value(std::string(25, 'x'))}}, 3},
        {"modifyname", {{"name", Value(7)}}, 3},
        {"modifyskin", {{"skin", Value(0)}}, 3},
        {"modifyskin", {{"skin", Value(7)}}, 3},
        {"bindfb", {{"fb", Value(-5)}, {"fbname", Value("x")}}, 3},
        {"bindfb", {{"fb", Value(1e300)}, {"fbname", Value("x")}}, 3},
        {"updateguideid", {{"guid_id", Value(-1)}}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.command, c.params), c.rt) << c.command;
    }
    // One comparison after the whole loop: a single refused case that touched the name, skin,
    // rename count, tutorial progress, bound name or diamonds would show here.
    EXPECT_EQ(summary(), before);
    // Accepted: the first rename is free, the second costs 50 diamonds, which the reply says.
    int costs = -1;
    // The variable starts at -1, so a 0 afterwards shows that the reply was read and named no
    // cost.
    EXPECT_EQ(send("modifyname", {{"name", Value("Ann")}}, [&](const engine::JsonNode& d) { costs = d.item("costs").getInt("1002"); }), 0);
    EXPECT_EQ(costs, 0);
    EXPECT_EQ(send("modifyname", {{"name", Value("Bea")}}, [&](const engine::JsonNode& d) { costs = d.item("costs").getInt("1002"); }), 0);
    EXPECT_EQ(costs, 50);
    const ValueMap after = summary();
    EXPECT_EQ(after.at("name").asString(), "Bea");
    EXPECT_EQ(after.at("edit_cnt").asInt(), 2);
    // The free first rename and the 50 of the second add up to 50, and the server's save must
    // agree with the costs it reported.
    EXPECT_EQ(after.at("diamond").asInt(), before.at("diamond").asInt() - 50);
}

// A refusal of the next request of the command (rt 3), through the server's control path.
class HomeDialogTest : public HomeCommandTest {
protected:
    // Builds the control text around the command, for instance
    // {"kind":"rt","rt":3,"command":"modifyname"}. It has to be called before the action that
    // sends the request.
    void refuseNext(const char* command) {
        ASSERT_EQ(control("fault", std::string(R"({"kind":"rt","rt":3,"command":")") + command + "\"}"), 200);
    }
    // Searches the direct children of the base layer by type and returns the last match, the one
    // added latest if several are open, or nullptr if there is none.
    template <class T>
    T* shown() {
        T* found = nullptr;
        for (engine::Node* child : gameData().getPBase()->getChildren()) {
            if (auto* view = dynamic_cast<T*>(child)) found = view;
        }
        return found;
    }
    // Runs 0.6 seconds of frames first so the tip has time to open before its button is tapped.
    void confirmTip() {
        runFor(0.6);
        DoubleBtnsTipPop* tip = shown<DoubleBtnsTipPop>();
        ASSERT_NE(tip, nullptr);
        tapNode(tip->getSureButton());
    }
};

TEST_F(HomeDialogTest, ARenameTypedIntoTheFieldIsSentAndTakenAndARefusalChangesNothing) {
    const int gems = gameData().getDiamond();
    // The refused round comes first, so the accepted one also proves that the refusal did not use
    // up the free rename: the count goes from 0 to 1, not to 2.
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        if (refused) refuseNext("modifyname");
        // The reference keeps the dialog alive after it closes itself, so its parent and shield
        // can still be read.
        engine::RefPtr<RenameDialog> dialog(RenameDialog::showView());
        ASSERT_NE(dialog.get(), nullptr);
        runFor(0.6);
        // The tap attaches the field to text input; the text injected below goes to the attached
        // field.
        tapNode(dialog->getField());
        ASSERT_TRUE(dialog->getField()->isAttached());
        ASSERT_TRUE(engine::input::text("Mia Rose"));
        dialog->onSureClicked();
        confirmTip();
        EXPECT_TRUE(dialog->getShield()->isVisible()) << "shielded while the request is out";
        ASSERT_TRUE(settle());
        EXPECT_FALSE(dialog->getShield()->isVisible());
        // Compares two truths: the name must be the new one exactly when the request was not
        // refused.
        EXPECT_EQ(gameData().getName() == "Mia Rose", !refused);
        EXPECT_EQ(gameData().getSystemData().changeNameNum, refused ? 0 : 1);
        runFor(1.0);
        EXPECT_EQ(dialog->getParent() != nullptr, refused) << "a taken rename closes the dialog";
        // Clears the refusal's tip, and below it the dialog that stayed open, so the next round
        // starts with neither.
        if (OnlyOneBtnTipPop* tip = shown<OnlyOneBtnTipPop>()) tip->removeFromParent();
        if (dialog->getParent()) dialog->removeFromParent();
    }
    EXPECT_EQ(summary().at("name").asString(), "Mia Rose");
    // The second rename costs gems, which the reply's costs take.
    engine::RefPtr<RenameDialog> again(RenameDialog::showView());
    // Sets the text directly, since typing was covered above and only the price matters here.
    again->getField()->setString("Zoe");
    again->onSureClicked();
    confirmTip();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getName(), "Zoe");
    // Counted from the gems before both rounds, so this also shows that the first rename took
    // none.
    EXPECT_EQ(gameData().getDiamond(), gems - 50);
    EXPECT_EQ(gameData().getSystemData().changeNameNum, 2);
}

TEST_F(HomeDialogTest, AHeadIconIsSentAndTakenAndARefusalChangesNothing) {
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        if (refused) refuseNext("modifyskin");
        engine::RefPtr<HeadIconDialog> dialog(HeadIconDialog::showView());
        ASSERT_NE(dialog.get(), nullptr);
        runFor(0.6);
        // A missing content node passes nullptr on to the tap in place of a lookup on it.
        tapNode(dialog->getContentNode() ? dynamic_cast<ZQLayerJsonEx*>(dialog->getContentNode())->getSubNode("head_4") : nullptr);
        EXPECT_TRUE(dialog->getShield()->isVisible());
        ASSERT_TRUE(settle());
        // The icon stays at its starting 1 after the refusal and becomes 4 in the second round.
        EXPECT_EQ(gameData().getHeadIcon(), refused ? 1 : 4);
        runFor(1.0);
        if (OnlyOneBtnTipPop* tip = shown<OnlyOneBtnTipPop>()) tip->removeFromParent();
        if (dialog->getParent()) dialog->removeFromParent();
    }
    EXPECT_EQ(summary().at("skin").asInt(), 4);
}

TEST_F(HomeDialogTest, TheQuestionnaireHintsAtABadAgeThenSendsAndShowsTheReward) {
    engine::RefPtr<QuestionnaireView> view(QuestionnaireView::showView());
    ASSERT_NE(view.get(), nullptr);
    runFor(0.6);
    tapNode(view->getField());
    // The letter in the middle must be dropped while the digits around it stay, leaving 20.
    ASSERT_TRUE(engine::input::text("2a0"));
    EXPECT_EQ(view->getField()->getString(), "20") << "digits only";
    // Set directly to reach the range check, with 0 lying just below the lowest allowed age.
    view->getField()->setString("0");
    view->onSureClicked();
    MsgBox* hint = shown<MsgBox>();
    ASSERT_NE(hint, nullptr) << "an age outside 1 to 150";
    EXPECT_EQ(hint->getLocalZOrder(), LOCAL_ZORDER_POPUP);
    hint->removeFromParent();
    // Armed only after the bad age was turned away, so the refusal is meant for the valid request
    // that follows.
    refuseNext("questionnaire");
    view->getField()->setString("20");
    view->onSureClicked();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getAge(), 0) << "refused: nothing changes";
    EXPECT_EQ(shown<AwardLayer>(), nullptr);
    runFor(1.0);
    if (OnlyOneBtnTipPop* tip = shown<OnlyOneBtnTipPop>()) tip->removeFromParent();
    const int gems = gameData().getDiamond();
    // The view stayed open with 20 still in its field after the refusal, so a second click is
    // enough to send it again.
    view->onSureClicked();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getAge(), 20);
    // Measured from just before the second click, so the reward must come from the accepted answer
    // alone.
    EXPECT_EQ(gameData().getDiamond(), gems + 10);
    EXPECT_NE(shown<AwardLayer>(), nullptr) << "the reward's award pop-up";
    runFor(1.0);
    EXPECT_EQ(view->getParent(), nullptr) << "the questionnaire closed";
}

}  // namespace
