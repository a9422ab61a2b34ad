// The developer panel: the grid over a 9-row goods table, the quantities, the requests' fields,
// the reply with 0 and with another code, the reward object built by the JSON writer, and the
// back button.
#include "game/common/GMLayer.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/AwardLayer.h"
#include "game/common/SmallLoading.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/main/SettingLayer.h"
#include "framework/layout/ZQLayerJsonEx.h"

#include "DialogFixture.h"
#include "support/MainThreadPump.h"

#include "engine/nodes/Label.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace {

using salon_test::DialogTest;

// Nine goods at four cells to a row fill two rows and leave one cell in the third. Cells follow
// the table's order, so 1001 is the first cell of row 0, 1002 the second, and 20101003 the only
// visible cell of row 2.
const char* kNineRows = R"(<Item Key="1001" icon="game/ui/icon/1001.png"/><Item Key="1002" icon="game/ui/icon/1002.png"/>
<Item Key="1003" icon="game/ui/icon/1003.png"/><Item Key="1004" icon="game/ui/icon/1004.png"/>
<Item Key="1005" icon="game/ui/icon/1005.png"/><Item Key="1006" icon="game/ui/icon/1006.png"/>
<Item Key="20101001" icon="game/ui/icon/20101001.png"/><Item Key="20101002" icon="game/ui/icon/20101002.png"/>
<Item Key="20101003" icon="game/ui/icon/20101003.png"/>)";

// The tests work on two levels. Some open the panel in a scene and tap its cells, while others
// call the static request, reply and reward functions directly, since no server answers here.
// Opening the panel starts icon loads on other threads, and the teardown has to wait for them.
class GMLayerTest : public DialogTest {
protected:
    // The cells' icons load on the texture cache's loader threads: they finish before the
    // test ends (a loader still posting its answer while the process exits writes into the
    // main-thread queue that the exit has freed).
    void TearDown() override {
        // An expectation is used instead of an assertion, so the base teardown still runs if the
        // loads do not finish in time.
        EXPECT_TRUE(salon_test::pumpMainThreadUntil(
            [] { return engine::TextureCache::getInstance()->getPendingAsyncCount() == 0; }));
        DialogTest::TearDown();
    }
    // The panel is looked up among the views after showView, and the result is null if none was
    // added.
    GMLayer* openPanel() {
        GMLayer::showView();
        std::vector<GMLayer*> panels = viewsOf<GMLayer>();
        return panels.empty() ? nullptr : panels.back();
    }
    // Rows count from 0 but cells from 1, as in the names "icon_bg_1" to "icon_bg_4". The row has
    // to exist, so tests check the item count or rely on the goods table for it.
    static engine::Node* cell(GMLayer* panel, int row, int index) {
        return panel->getList()->getItem(row)->getContentNode()->getChildByName("icon_bg_" + std::to_string(index));
    }
    // The quantity is read from the first label among the cell's children, and a cell without one
    // gives an empty string.
    static std::string quantityOf(engine::Node* cell) {
        for (engine::Node* child : cell->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
        }
        return "";
    }
};

TEST_F(GMLayerTest, NineRowsMakeThreeListRowsTheLastWithOneCell) {
    // The table is written before the panel opens, because the rows are built from it at that
    // point.
    _scope->writeTable("configXml/Item.xml", kNineRows);
    enterScene();
    GMLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), LOCAL_ZORDER_POPUP);
    ASSERT_EQ(panel->getList()->getItemCount(), 3);
    for (int index = 1; index <= 4; ++index) {
        EXPECT_TRUE(cell(panel, 1, index)->isVisible()) << index;
        // The spare cells of the last row stay in the tree and are only hidden, so they can still
        // be looked up by name.
        EXPECT_EQ(cell(panel, 2, index)->isVisible(), index == 1) << index;
    }
    EXPECT_EQ(quantityOf(cell(panel, 0, 1)), "10000") << "gold coins";
    EXPECT_EQ(quantityOf(cell(panel, 0, 2)), "100");
    EXPECT_EQ(quantityOf(cell(panel, 2, 1)), "100");
}

TEST_F(GMLayerTest, AGrantedReplyAddsTheGoodsAndShowsTheAwardAndAnyOtherCodeNothing) {
    enterScene();
    // The balance is read first and every later check is relative to it, so the test does not
    // depend on what the player starts with.
    const int gold = gameData().getGoodsNumById("1001");
    // One positive and one negative code are tried, so success must mean exactly 0. They come
    // before the granted reply, so that an award view they opened could not be confused with the
    // real one.
    GMLayer::onGmReply("1001", 10000, 7);
    GMLayer::onGmReply("1001", 10000, -1);
    EXPECT_EQ(gameData().getGoodsNumById("1001"), gold);
    EXPECT_TRUE(viewsOf<AwardLayer>().empty());
    GMLayer::onGmReply("1001", 10000, 0);
    EXPECT_EQ(gameData().getGoodsNumById("1001"), gold + 10000);
    ASSERT_EQ(viewsOf<AwardLayer>().size(), 1u);
    EXPECT_EQ(viewsOf<AwardLayer>()[0]->getItems(), (AwardLayer::Items{{"1001", 10000}}));
}

TEST_F(GMLayerTest, ATapSendsTheRequestAndTheUnansweredRequestGrantsNothing) {
    enterScene();
    GMLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The balance before the tap is compared with the one after the wait: goods are added on a
    // granted reply, never on the tap itself.
    const int diamonds = gameData().getGoodsNumById("1002");
    runFor(0.6);
    tapNode(cell(panel, 0, 2));
    EXPECT_TRUE(gameData().getPBase()->getLoadingLayer() && gameData().getPBase()->getLoadingLayer()->isVisible())
        << "the busy overlay shows while the request is out";
    runFor(0.6);
    EXPECT_EQ(gameData().getGoodsNumById("1002"), diamonds);
    EXPECT_TRUE(viewsOf<AwardLayer>().empty());
}

// The test edits the real layout text instead of carrying its own copy, so the rest of the panel
// stays as it is in the game. The edited file goes to the scratch directory and is read in place
// of the original.
TEST_F(GMLayerTest, AListWithoutRowTemplateListsNothing) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(GMLayer::kLayout);
    // The scroll layer's children (the row template) go.
    const size_t list = text.find("\"center_layer\"");
    ASSERT_NE(list, std::string::npos);
    const size_t children = text.find("\"Children\"", list);
    const size_t open = text.find('[', children);
    // Finds the bracket that closes the children's array by counting depth. For "[a [b] c]" the
    // depth runs 1, 2, 1, 0, and the loop stops at the last bracket, where a plain search would
    // have stopped at the inner one.
    int depth = 0;
    size_t close = open;
    for (; close < text.size(); ++close) {
        if (text[close] == '[') ++depth;
        if (text[close] == ']' && --depth == 0) break;
    }
    // Both brackets are part of the replaced range, hence the + 1, and "[]" keeps the layout valid
    // JSON.
    text.replace(open, close - open + 1, "[]");
    std::filesystem::create_directories(_scope->scratchPath() + "game/json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the panel reads it.
    std::ofstream(_scope->scratchPath() + GMLayer::kLayout) << text;
    _scope->resetSearchPaths();
    enterScene();
    GMLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr) << "the panel still opens, with its back button";
    EXPECT_EQ(panel->getList()->getItemCount(), 0);
}

TEST_F(GMLayerTest, EachCellSendsItsCommandAndFields) {
    struct Row {
        const char* goodsId;
        int quantity;
        const char* command;
        std::vector<std::pair<std::string, int>> fields;
    };
    // 1004 and 1003 have their own commands with a single amount field. The others share
    // gm_getitem, which also carries the goods id, turned from text into a number: "20101001"
    // becomes 20101001.
    const Row rows[] = {{"1004", 100, "gm_addstamina", {{"addstamina", 100}}},
                        {"1003", 100, "gm_getlevel", {{"exp", 100}}},
                        {"1002", 100, "gm_getitem", {{"item", 1002}, {"quantity", 100}}},
                        {"1001", 10000, "gm_getitem", {{"item", 1001}, {"quantity", 10000}}},
                        {"20101001", 100, "gm_getitem", {{"item", 20101001}, {"quantity", 100}}}};
    for (const Row& row : rows) {
        const GMLayer::GmRequest request = GMLayer::requestFor(row.goodsId, row.quantity);
        EXPECT_EQ(request.command, row.command) << row.goodsId;
        // An equal count together with a lookup of each expected name means there are no extra
        // fields. Both are assertions, because the reads by name below need the field to exist.
        ASSERT_EQ(request.params.size(), row.fields.size()) << row.goodsId;
        for (const auto& [name, value] : row.fields) {
            ASSERT_TRUE(request.params.count(name)) << row.goodsId << " " << name;
            EXPECT_EQ(request.params.at(name).getType(), engine::Value::Type::INTEGER) << "a JSON number";
            EXPECT_EQ(request.params.at(name).asInt(), value) << row.goodsId << " " << name;
        }
    }
}

TEST_F(GMLayerTest, TheRewardObjectEscapesTheGoodsId) {
    EXPECT_EQ(GMLayer::rewardJson("1001", 10000), R"({"1001":10000})");
    // The id here contains a quote and a brace. Joined in as plain text, the quote would end the
    // key early and the brace would close the object, so the writer has to escape the quote.
    EXPECT_EQ(GMLayer::rewardJson("1\"}", 5), R"({"1\"}":5})");
}

TEST_F(GMLayerTest, TheSettingsHiddenDeveloperEntryOpensThePanel) {
    PBase* scene = enterScene();
    SettingLayer* settings = SettingLayer::create();
    ASSERT_NE(settings, nullptr);
    scene->addView(settings, LOCAL_ZORDER_POPUP);
    settings->show();
    // The settings slide in, so the wait is their own slide time plus a margin before anything on
    // them is tapped.
    runFor(SettingLayer::kSlideSeconds + 0.1f);
    engine::Node* entry = settings->getLayout()->getSubNode("GMuse");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isVisible()) << "players never see it";
    // The entry is made visible by hand for the tap. The check above has already confirmed that it
    // starts hidden.
    entry->setVisible(true);
    tapNode(entry);
    EXPECT_EQ(viewsOf<GMLayer>().size(), 1u);
}

TEST_F(GMLayerTest, TheBackButtonRemovesThePanelAHundredthOfASecondLater) {
    enterScene();
    GMLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The bar is a direct child of the panel and is found by its type.
    TopAndBottomLayer* bar = nullptr;
    for (engine::Node* child : panel->getChildren()) {
        if (auto* found = dynamic_cast<TopAndBottomLayer*>(child)) bar = found;
    }
    ASSERT_NE(bar, nullptr);
    runFor(1.0);  // past the back button's wiring delay
    engine::Node* back = dynamic_cast<engine::Node*>(bar->getBackBtn());
    ASSERT_NE(back, nullptr);
    tapNode(back);
    // The panel must survive the tap itself, because the removal is scheduled and does not run
    // inside the button's callback.
    EXPECT_EQ(viewsOf<GMLayer>().size(), 1u);
    // 0.02 seconds is longer than the delay of 0.01, and one more step follows before the views
    // are checked.
    step(0.02);
    step();
    EXPECT_TRUE(viewsOf<GMLayer>().empty());
}

}  // namespace
