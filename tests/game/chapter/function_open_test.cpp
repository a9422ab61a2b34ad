// The feature gate: open and closed answers with their message, the features a first clear
// records and the sparkle of a new feature half a second later.
#include "game/chapter/FunctionOpen.h"

#include "config/ChapterTables.h"
#include "framework/sprite/ZQSprite.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/DialogFixture.h"
#include "game/common/MsgBox.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "support/ChapterSave.h"

#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"

#include <gtest/gtest.h>

namespace {

// Drives the gate from an unlock table that SetUp writes and from the shared chapter model.
// firstClear feeds a clear reply to that model, and the tests read the effect back through
// checkOpen, tryOpen, hasNewFun and isNewFun. Gate and model are singletons, so one clear changes
// the answers of the calls after it. Message boxes are collected from the current scene, so a
// scene has to be entered before a closed feature is tried.
class FunctionOpenTest : public salon_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // 10102 "Copy the Bouquet" opens the first three; 99999 has no stage row.
        _scope->writeTable("configXml/UnlockFuction.xml", R"(
            <UnlockFuction Key="20001" trigger_type="10102" description='Pass "%s" first.'/>
            <UnlockFuction Key="20002" trigger_type="10102" description='Needs %d now'/>
            <UnlockFuction Key="20003" trigger_type="10102" description='Not yet.'/>
            <UnlockFuction Key="20004" trigger_type="99999" description='Pass "%s".'/>
            <UnlockFuction Key="20005" trigger_type="10103" description='Later.'/>)");
        // Comes after the write, since a table kept from an earlier read would hide the rows
        // above.
        ConfigDataTemplateXml<UnlockFuction>::Release();
        enterScene();
        // An empty save has no passed stage, so the closed answers don't depend on what an earlier
        // test cleared.
        chapter_save::load("{}");
    }
    static FunctionOpen& gate() { return *morvaxen::Singleton<FunctionOpen>::getInstance(); }
    // The texts of the message boxes shown, removing them.
    std::vector<std::string> takeMessages() {
        std::vector<std::string> texts;
        // viewsOf returns its own vector, so removing a box doesn't disturb the list being walked.
        for (MsgBox* box : viewsOf<MsgBox>()) {
            engine::Label* label = box->getLayout()->getSubLabel("text");
            texts.push_back(label ? label->getString() : "?");
            box->removeFromParent();
        }
        return texts;
    }
    static void firstClear(const std::string& stageId) {
        ChapterModel& model = *morvaxen::Singleton<ChapterModel>::getInstance();
        // The reply holds stars and a score but no stage id, so the stage must be set before the
        // reply is handed over.
        model.setPlayStage("1", stageId);
        std::unique_ptr<engine::JsonTree> reply = engine::JsonTree::parse(R"({"star": 2, "score": 80})");
        const engine::JsonNode data = reply->root();
        model.onStagePicClear(0, &data);
    }
};

TEST_F(FunctionOpenTest, ClosedFeaturesAskWithTheirDescriptionUntilTheFirstClear) {
    struct Case {
        int id;
        bool open;
        const char* message;  // nullptr: no box
    };
    // 20001 and 20002 show that both %s and %d take the stage name, 20003 that a text without a
    // placeholder stays as it is. 20004 finds no stage name and keeps its raw %s. 20013 has no row
    // in the table and counts as open.
    const Case closed[] = {
        {20001, false, "Pass \"Copy the Bouquet\" first."},
        {20002, false, "Needs Copy the Bouquet now"},
        {20003, false, "Not yet."},
        {20004, false, "Pass \"%s\"."},
        {20013, true, nullptr},
    };
    for (const Case& c : closed) {
        SCOPED_TRACE(c.id);
        // Asked before tryOpen, with the boxes collected in between, so a box found afterwards can
        // only come from tryOpen.
        EXPECT_EQ(FunctionOpen::checkOpen(c.id), c.open);
        EXPECT_TRUE(takeMessages().empty()) << "checkOpen shows nothing";
        EXPECT_EQ(FunctionOpen::tryOpen(c.id), c.open);
        EXPECT_EQ(takeMessages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    firstClear("10102");
    for (int id : {20001, 20002, 20003}) {
        EXPECT_TRUE(FunctionOpen::checkOpen(id)) << id;
        EXPECT_TRUE(FunctionOpen::tryOpen(id)) << id;
    }
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_FALSE(FunctionOpen::checkOpen(20004)) << "a trigger stage the chapters lack keeps it closed";
}

TEST_F(FunctionOpenTest, AFirstClearRecordsEveryFeatureOfItsStageForOneSparkle) {
    EXPECT_FALSE(gate().isNewFun(20001, nullptr));
    firstClear("10102");
    for (int id : {20001, 20002, 20003}) EXPECT_TRUE(gate().hasNewFun(id)) << "one trigger, three features";
    EXPECT_FALSE(gate().hasNewFun(20005));

    ZQSprite* button = ZQSprite::create();
    button->setContentSize(engine::Size(80, 40));
    gameData().getPBase()->addChild(button);
    // The first call uses up the record, so the second answers false and adds no second sparkle.
    EXPECT_TRUE(gate().isNewFun(20001, button));
    EXPECT_FALSE(gate().isNewFun(20001, button)) << "once";
    auto sparkles = [button] {
        std::vector<engine::ParticleSystem*> found;
        for (engine::Node* child : button->getChildren()) {
            if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child)) found.push_back(particles);
        }
        return found;
    };
    // 0.45 s and then 0.1 s more, 0.55 s in all, bracket the delay.
    runFor(0.45);
    EXPECT_TRUE(sparkles().empty()) << "not before half a second";
    runFor(0.1);
    ASSERT_EQ(sparkles().size(), 1u);
    EXPECT_EQ(sparkles()[0]->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(sparkles()[0]->getPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(sparkles()[0]->getPosition().y, 20.0f);

    EXPECT_TRUE(gate().isNewFun(20002, nullptr)) << "without a button: true, nothing drawn";
    EXPECT_FALSE(gate().hasNewFun(20002));
    // A replay of the stage records nothing again.
    firstClear("10102");
    EXPECT_FALSE(gate().hasNewFun(20001));
    EXPECT_TRUE(gate().hasNewFun(20003)) << "still waiting for its sparkle";
}

}  // namespace
