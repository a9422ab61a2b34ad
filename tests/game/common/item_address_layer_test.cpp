// The where-to-get pop-up: its rows from the ItemAddress table (named by kind, in order,
// scrolling from five), the stars and count, and the three jumps behind their gates.
#include "support/BarFixture.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterModel.h"
#include "support/ChapterSave.h"
#include "game/chapter/ChapterScene.h"
#include "game/common/ItemAddressLayer.h"
#include "game/common/MsgBox.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopScene.h"
#include "game/studio/StudioDesignReadyView.h"
#include "game/studio/StudioDesignView.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

namespace {

using salon_test::BarTest;

// Each test writes its own ItemAddress text, builds the pop-up from it and reads the result back
// from the list, the layout or the running scene. SetUp enters the home scene, so pop-ups have a
// scene to be added to and a refused jump can be recognised by the number staying Home. Jumps are
// made by calling onAddressClicked directly; a frame must then pass before the scene number is
// read. The player's goods and the chapter save are shared state, so a test sets them before the
// step that depends on them.
class ItemAddressLayerTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // the home scene.
        ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    }
    // The pop-up of an item whose only ItemAddress row has this "address".
    ItemAddressLayer* withAddress(const std::string& address, const std::string& item = "20101001") {
        // The address goes into the XML attribute unescaped, so it must not hold quotes,
        // ampersands or angle brackets.
        _scope->writeTable("configXml/ItemAddress.xml", "<Row Key=\"" + item + "\" address=\"" + address + "\"/>");
        // Dropping the loaded table after the write makes the next lookup read the new row;
        // otherwise a second call in the same test could still see the first one's row.
        ConfigDataTemplateXml<ItemAddress>::Release();
        return ItemAddressLayer::create(item);
    }
    static std::vector<std::string> rowNames(ItemAddressLayer* layer) {
        std::vector<std::string> names;
        for (ZQScrollItem* item : layer->getList()->getItems()) names.push_back(item->getContentNode()->getName());
        return names;
    }
    static std::string rowText(ItemAddressLayer* layer, int index) {
        engine::Node* content = layer->getList()->getItem(index)->getContentNode();
        // A missing child and a child that is no Label both end as null here, so the caller gets a
        // readable mismatch instead of a crash. The index itself is not checked and must name an
        // existing row.
        auto* text = dynamic_cast<engine::Label*>(content->getChildByName("text"));
        return text ? text->getString() : "(no text)";
    }
    template <class T>
    static int countShown() {
        int count = 0;
        // Counts direct children of the current scene only; each matching cast adds 1, and classes
        // derived from T count too.
        for (engine::Node* child : gameData().getPBase()->getChildren()) count += dynamic_cast<T*>(child) != nullptr;
        return count;
    }
    static GameNumber currentNumber() {
        PBase* scene = dynamic_cast<PBase*>(runningSceneNode());
        // A running scene that is not a PBase reads as Login, which no test here expects, so the
        // comparison fails cleanly.
        return scene ? scene->getGameNumber() : GameNumber::Login;
    }
};

struct AddressCase {
    const char* address;
    std::vector<std::string> names;
    bool scrolls;
    bool unavailable;
};

TEST_F(ItemAddressLayerTest, RowsFollowTheAddressInOrder) {
    // Rows are split at ";" and their fields at "|": kind, text, argument. "10|Chapter
    // 1-5|10105;1|Boutique|0" therefore gives rows named "10" and "1". A trailing ";" adds no row,
    // yet ";;" gives two rows with empty names, and only the empty address shows the unavailable
    // text. An unknown kind such as "x" and a row with its kind alone still get a row.
    const AddressCase cases[] = {
        {"10|Chapter 1-5|10105;1|Boutique|0", {"10", "1"}, false, false},
        {"1|a|0;1|b|0;1|c|0;1|d|0", {"1", "1", "1", "1"}, false, false},
        {"1|a|0;1|b|0;1|c|0;1|d|0;3|e|0", {"1", "1", "1", "1", "3"}, true, false},
        {"", {}, false, true},
        {"1|Boutique|0;", {"1"}, false, false},
        {"x|Somewhere|0", {"x"}, false, false},
        {"10", {"10"}, false, false},
        {";;", {"", ""}, false, false},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        ItemAddressLayer* layer = withAddress(c.address);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(rowNames(layer), c.names);
        EXPECT_EQ(!layer->getList()->isScrollPaused(), c.scrolls);
        EXPECT_EQ(layer->getLayout()->getSubNode("unavailable_text")->isVisible(), c.unavailable);
    }
    ItemAddressLayer* layer = withAddress("10|Chapter 1-5|10105;1|Boutique|0");
    EXPECT_EQ(rowText(layer, 0), "Chapter 1-5");
    EXPECT_EQ(rowText(layer, 1), "Boutique");
    // Buttons are looked up by the kind as text; a kind without a row gives null.
    EXPECT_NE(layer->getAddressBtn("10"), nullptr);
    EXPECT_EQ(layer->getAddressBtn("3"), nullptr);
}

TEST_F(ItemAddressLayerTest, AnItemWithoutARowHasNoButtonsAndTheStarsFollowItsGrade) {
    // A missing row still yields a layer, with an empty list and a count of "0".
    ItemAddressLayer* layer = ItemAddressLayer::create("no such item");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getList()->getItemCount(), 0);
    engine::Label* count = layer->getLayout()->getSubLabel("num");
    EXPECT_EQ(count->getString(), "0");
    // Property "20101001" has starLevel 2.
    gameData().getPlayer().ownGoods["20101001"] = 4;
    ItemAddressLayer* graded = withAddress("1|Boutique|0", "20101001");
    for (int star = 1; star <= 5; ++star) {
        // Each star node holds a child "yes" that is visible when the star is lit; grade 2 lights
        // star01 and star02 and leaves star03 to star05 dark.
        engine::Node* lit =
            graded->getLayout()->getSubNode(("star0" + std::to_string(star)).c_str())->getChildByName("yes");
        EXPECT_EQ(lit->isVisible(), star <= 2) << star;
    }
    // The count and the guide's registration are checked only once the layer is in the scene.
    gameData().getPBase()->addView(graded, LOCAL_ZORDER_POPUP);
    EXPECT_EQ(graded->getLayout()->getSubLabel("num")->getString(), "4");
    EXPECT_EQ(morvaxen::Singleton<GuideModel>::getInstance()->getView("ItemAddressLayer"), graded);
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    // A successful search also makes the button the guide's target, which the next line relies on.
    EXPECT_TRUE(guide.findAddressBtn("1"));
    EXPECT_EQ(guide.getTarget(), graded->getAddressBtn("1"));
    EXPECT_FALSE(guide.findAddressBtn("10"));
}

TEST_F(ItemAddressLayerTest, TheShopJumpWaitsForTheShopGate) {
    // The closed case must come first: the stars saved for the open case stay for the rest of the
    // test.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open) chapter_save::stars({{"10102", 3}});
        // The reference keeps the layer alive after the scene has removed it, so its parent can
        // still be asked for at the end.
        engine::RefPtr<ItemAddressLayer> layer(withAddress("1|Boutique|0"));
        gameData().getPBase()->addView(layer.get(), LOCAL_ZORDER_POPUP);
        layer->onAddressClicked(1, "0");
        step();
        EXPECT_EQ(currentNumber(), open ? GameNumber::Shop : GameNumber::Home);
        if (!open) {
            EXPECT_EQ(countShown<MsgBox>(), 1);
        }
        if (open) {
            // The home scene waits under the shop; the pop-up goes once it runs again.
            ASSERT_TRUE(sceneManager().backScene());
            step();
        }
        runFor(1.0f);
        EXPECT_EQ(layer->getParent(), nullptr) << "removed after the tap";
    }
}

TEST_F(ItemAddressLayerTest, TheStudioJumpOpensTheRecipeOrTheDrawingList) {
    chapter_save::stars({{"10104", 3}});
    // ItemMake "20801001" makes "20301002".
    ItemAddressLayer* layer = withAddress("3|Design|20801001", "20301002");
    gameData().getPBase()->addView(layer, LOCAL_ZORDER_POPUP);
    // No frame is needed here: the design view is already a child of the scene when the call
    // returns.
    layer->onAddressClicked(3, "20801001");
    EXPECT_EQ(countShown<StudioDesignView>(), 1) << "the drawing is not owned";
    // Owning a single drawing is enough to switch from the drawing list to the recipe view.
    gameData().getPlayer().ownGoods["20801001"] = 1;
    layer = withAddress("3|Design|20801001", "20301002");
    gameData().getPBase()->addView(layer, LOCAL_ZORDER_POPUP);
    layer->onAddressClicked(3, "20801001");
    EXPECT_EQ(countShown<StudioDesignReadyView>(), 1);
}

TEST_F(ItemAddressLayerTest, TheStageJumpOpensTheMapOnAnOpenStageOnly) {
    chapter_save::load("{}");
    ItemAddressLayer* layer = withAddress("10|Chapter 1-5|10105");
    gameData().getPBase()->addView(layer, LOCAL_ZORDER_POPUP);
    // The handler is called without a tap, so kind and stage id repeat what the row says.
    layer->onAddressClicked(10, "10105");
    step();
    EXPECT_EQ(currentNumber(), GameNumber::Home);
    EXPECT_EQ(countShown<MsgBox>(), 1) << "the stage is not open yet";
    // The first stage is open even with the empty save loaded above.
    layer = withAddress("10|Chapter 1-1|10101");
    gameData().getPBase()->addView(layer, LOCAL_ZORDER_POPUP);
    layer->onAddressClicked(10, "10101");
    step();
    auto* map = dynamic_cast<ChapterScene*>(runningSceneNode());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getChapterId(), "1");
    // An unknown stage and an unknown kind only close the pop-up.
    ItemAddressLayer* other = withAddress("10|Nowhere|99999");
    gameData().getPBase()->addView(other, LOCAL_ZORDER_POPUP);
    other->onAddressClicked(10, "99999");
    other->onAddressClicked(0, "");
    step();
    // Comparing the pointer, not just the number, shows that the same map scene is still running
    // and was not entered anew.
    EXPECT_EQ(runningSceneNode(), map);
}

}  // namespace
