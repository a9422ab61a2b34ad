// The shop's dialogs: the buy-count dialog (count between 1 and what the currency pays for
// under the settings' most, the total's colours read back, the not-enough tip instead of
// "buy", a drawing bought one at a time, the award and the close on "EVENT_BUYTEMSUCC", the
// property panel) and the locked note (the level lock before the stage lock, the text table's
// hostile placeholders printed as written). Also the shop settings and the count cap.
#include "ShopFixture.h"

#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "config/TextTables.h"
#include "game/chapter/ChapterModel.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/AwardLayer.h"
#include "game/common/TipPops.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopUnlockView.h"
#include "game/shop/ShopViewKit.h"
#include "support/ChapterSave.h"
#include "support/GLTest.h"
#include "utils/MyRichText.h"

#include "engine/data/JsonTree.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

using salon_test::ShopTest;

// Runs the dialogs over the home scene with no chapter stars saved. The tests reach the widgets by
// name through a view's layout, drive the model's reply handler by hand in place of a server, and
// read the requests back from the fake transport.
class ShopDialogsTest : public ShopTest {
protected:
    // The base set-up comes first because it gives the fresh story and item model that the home
    // scene is entered with. The half second lets the scene settle before a dialog is put over it.
    void SetUp() override {
        ShopTest::SetUp();
        chapter_save::stars({});
        ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
        runFor(0.5f);
    }
    // Runs 0.6 seconds before returning, so a test gets a dialog that already takes taps. The
    // caller checks the pointer; time runs even when it is null.
    ShopBuyView* open(const std::string& id) {
        ShopBuyView* view = ShopBuyView::showView(id);
        runFor(0.6f);
        return view;
    }
    // A missing label gives "(none)" and not an empty string, so a test that expects an empty text
    // cannot pass because the label is gone.
    static std::string text(ZQLayerJsonEx* layout, const char* name) {
        engine::Label* label = layout->getSubLabel(name);
        return label ? label->getString() : "(none)";
    }
    // Looks the node up again for each tap and runs no frames of its own between taps, so several
    // taps act on the count one straight after the other.
    static void tap(ZQLayerJsonEx* layout, const char* name, int times = 1) {
        for (int i = 0; i < times; ++i) tapNode(layout->getSubNode(name));
    }
    // Whether the label's glyphs are drawn in the colour (read back from a frame of the scene).
    static bool drawnIn(engine::Label* label, const engine::Color4B& colour) {
        // The whole scene is rendered, so the check sees what is on the screen: a label covered by
        // something opaque would not be found in its colour.
        engine::RefPtr<engine::Image> frame = salon_test::renderToImage(gameData().getPBase(), 720, 1280);
        const engine::Rect box = label->getBoundingBox();
        // The bounding box is in the parent's space, so the parent and not the label converts its
        // corner to world coordinates.
        const engine::Vec2 low = label->getParent()->convertToWorldSpace(box.origin);
        const unsigned char* data = frame->getData();
        // Only the corner was converted, not the size, so twice the width and height are scanned.
        // That still covers the glyphs when the parents enlarge the label up to two times, at the
        // price of looking a little beyond it.
        for (int y = static_cast<int>(low.y); y < static_cast<int>(low.y + box.size.height * 2); ++y) {
            for (int x = static_cast<int>(low.x); x < static_cast<int>(low.x + box.size.width * 2); ++x) {
                if (x < 0 || y < 0 || x >= 720 || y >= 1280) continue;
                // World y grows upwards while the image's rows run from the top, so y 0 is row
                // 1279. With four bytes a pixel, the point (10, 0) starts at byte (1279 * 720 +
                // 10) * 4 = 3683560.
                const unsigned char* p = data + ((1279 - y) * 720 + x) * 4;
                // One pixel within 6 of each channel is enough. The small tolerance allows for
                // rounding in the renderer but rejects the blended edges of the glyphs, whose
                // colour is mixed with the background.
                if (std::abs(p[0] - colour.r) <= 6 && std::abs(p[1] - colour.g) <= 6 && std::abs(p[2] - colour.b) <= 6 &&
                    p[3] > 200) {
                    return true;
                }
            }
        }
        return false;
    }
    // Counts since the transport's record began, not since the last tap, so a test compares
    // running totals: still 1 after a refused payment means that nothing more went out.
    size_t buysSent() const {
        size_t n = 0;
        for (const std::string& name : commandsSent()) n += name == "buy";
        return n;
    }
};

// Walks one open dialog through both sides of the price: first 1000 coins against 200 each, then
// 100 coins, where even a single piece is too dear.
TEST_F(ShopDialogsTest, TheCountStaysBetweenOneAndWhatTheCurrencyPaysForAndTheTotalTellsByColour) {
    gameData().changeOwnGoods("1001", 1000);  // 20101001 costs 200 coins: five at most
    ShopBuyView* view = open("20101001");
    ASSERT_NE(view, nullptr);
    ZQLayerJsonEx* layout = view->getLayout();
    EXPECT_EQ(text(layout, "num"), "1");
    EXPECT_EQ(text(layout, "num2"), "200");
    EXPECT_EQ(text(layout, "num1"), "0") << "owned";
    tap(layout, "button_minus");
    EXPECT_EQ(text(layout, "num"), "1") << "never below one";
    // Four of the nine taps take the count from 1 to 5, as 1000 / 200 = 5; the other five must
    // change nothing. The total is then 5 * 200 = 1000, still affordable because it equals the
    // coins owned.
    tap(layout, "button_add", 9);
    EXPECT_EQ(text(layout, "num"), "5") << "no more than the coins pay for";
    EXPECT_EQ(text(layout, "num2"), "1000");
    EXPECT_TRUE(drawnIn(layout->getSubLabel("num2"), shop_view::kAffordable));
    tap(layout, "button_minus", 2);
    EXPECT_EQ(text(layout, "num"), "3");
    // No reply is delivered for this request, so no coins are taken. The later change of -900
    // therefore starts from 1000 and leaves 100.
    tap(layout, "button_pay");
    EXPECT_EQ(buysSent(), 1u);

    // Short of the coins: grey, and pay shows the not-enough tip instead of buying.
    gameData().changeOwnGoods("1001", -900);
    // The coins were changed behind the open dialog, so it is refilled by hand. The total drops to
    // 200, the price of one piece, against the 100 coins left.
    view->refreshView(1);
    EXPECT_EQ(text(layout, "num2"), "200");
    EXPECT_TRUE(drawnIn(layout->getSubLabel("num2"), shop_view::kShort));
    // Taken before the payment, since the test checks that exactly one tip is added, whatever was
    // open already.
    const size_t tips = shown<DoubleBtnsTipPop>().size();
    view->onPay();  // (the busy layer of the request still out covers the screen)
    EXPECT_EQ(buysSent(), 1u) << "no request";
    EXPECT_EQ(shown<DoubleBtnsTipPop>().size(), tips + 1);
}

TEST_F(ShopDialogsTest, ABoughtGoodsShowsTheAwardAndClosesTheDialogAndADrawingComesOneAtATime) {
    gameData().changeOwnGoods("1001", 1000);
    ShopBuyView* drawing = open("20801005");
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->getLayout()->getSubNode("button_minus")->isVisible());
    EXPECT_FALSE(drawing->getLayout()->getSubNode("button_add")->isVisible());
    // The plus button is hidden and can't be tapped, so its handler is called directly: the limit
    // of one must hold in the handler too, not just in the look of the dialog.
    drawing->onPlus();
    EXPECT_EQ(drawing->getCount(), 1);
    tap(drawing->getLayout(), "button_pay");
    ASSERT_EQ(buysSent(), 1u);
    // A refused reply changes nothing; the dialog stays.
    auto empty = engine::JsonTree::parse("{}");
    // The first argument is the result code: 3 stands for a refusal here and 0 below for success.
    // Time runs afterwards so that a dialog wrongly closing would be gone before the count.
    items().onBuyItem(3, empty->root(), "20801005", 1);
    runFor(0.6f);
    EXPECT_EQ(shown<ShopBuyView>().size(), 1u);
    auto reply = engine::JsonTree::parse(R"({"items_map": {"20801005": 1}, "costs": {"1001": 150}})");
    // The award has to be there at once, before any frame runs, and the model is updated in the
    // same call: 1000 - 150 = 850 coins and one drawing owned. The dialog itself gets a further
    // second to close.
    items().onBuyItem(0, reply->root(), "20801005", 1);
    EXPECT_EQ(shown<AwardLayer>().size(), 1u);
    EXPECT_EQ(gameData().getGoodsNumById("20801005"), 1);
    EXPECT_EQ(gameData().getGold(), 850);
    runFor(1.0f);
    EXPECT_TRUE(shown<ShopBuyView>().empty()) << "closed after the award";
}

TEST_F(ShopDialogsTest, ThePropertyPanelShowsStarsStylesAndTheFirstTag) {
    _scope->writeTable("configXml/Property.xml", R"(
        <Property Key="20101001" name="a" starLevel="3" style="Sweet;Cool;Fresh;Elegant;Gorgeous" styleNum="1;1;1;1;1"
                  styleName="2;4" tags="Heart;Star"/>
        <Property Key="20101002" name="b" starLevel="0" style="Cool" styleNum="1" styleName="1" tags=""/>)");
    // Drops the rows already loaded, so that the next lookup reads the table just written. Without
    // it the dialog could show the old properties.
    ConfigDataTemplateXml<Property>::Release();
    gameData().changeOwnGoods("1001", 1000);
    ShopBuyView* tagged = open("20101001");
    ASSERT_NE(tagged, nullptr);
    ZQLayerJsonEx* layout = tagged->getLayout();
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(layout->getSubNode(("star0" + std::to_string(k)).c_str())->getChildByName("yes")->isVisible(), k <= 3) << k;
    }
    // The levels of styleName "2;4" by badge. The list is shorter than the styles, so badges 3 and
    // 4 count as level 0 and light no mark, yet they are still visible; the fifth style has no
    // badge at all.
    const int levels[] = {2, 4, 0, 0};
    for (int i = 1; i <= 4; ++i) {
        engine::Node* badge = layout->getSubNode(("theme_style_" + std::to_string(i)).c_str());
        EXPECT_TRUE(badge->isVisible()) << "only four of five styles have a badge";
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(badge->getChildByName("lvl" + std::to_string(k))->getChildByName("yes")->isVisible(), k <= levels[i - 1])
                << i << " " << k;
        }
    }
    EXPECT_TRUE(layout->getSubNode("tag_bg")->isVisible());
    EXPECT_EQ(text(layout, "tag"), "Heart");
    // Read while the first dialog is open, because its layout must not be touched after the close.
    // It is the reference for the dialog without a tag, where the theme panel moves up by 40 into
    // the free space.
    const float themeY = layout->getSubNode("theme_bg")->getPositionY();
    tagged->close(0);
    runFor(0.1f);

    ShopBuyView* bare = open("20101002");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->getLayout()->getSubNode("tag_bg")->isVisible());
    EXPECT_FLOAT_EQ(bare->getLayout()->getSubNode("theme_bg")->getPositionY(), themeY + 40);
    EXPECT_TRUE(bare->getLayout()->getSubNode("theme_style_1")->isVisible());
    EXPECT_FALSE(bare->getLayout()->getSubNode("theme_style_2")->isVisible());
}

TEST_F(ShopDialogsTest, TheLockedNoteTellsTheLevelBeforeTheStageAndPrintsHostileTextsAsWritten) {
    // Only the first placeholder takes the value, whatever its letter: "%s" becomes the level and,
    // in the second text, "%d" becomes the stage's name. The rest stays as written, except that
    // "%%" turns into "%". Formatting such texts with printf would read arguments that were not
    // passed.
    _scope->writeTable("configXml/FontsTemplate.xml", R"(
        <FontsTemplate Key="fid_note_text" type="1" style="tips_brown_30" gray="" valueFromTem="1" value="Level %s %n %d %x 100%%"/>
        <FontsTemplate Key="fid_note_text2" type="1" style="tips_brown_30" gray="" valueFromTem="1" value="Pass %d then %s%s"/>)");
    _scope->writeTable("configXml/Item.xml", R"(
        <Item Key="1001" name="Gold" type="0" unlockGrade="-1" unlockChapter="-1" icon="game/ui/icon/1001.png"/>
        <Item Key="20101005" name="Level" type="10" unlockGrade="3" unlockChapter="-1" icon="game/ui/icon/20101005.png"/>
        <Item Key="20101006" name="Both" type="10" unlockGrade="4" unlockChapter="10105" icon="game/ui/icon/20101006.png"/>
        <Item Key="20102004" name="Stage" type="11" unlockGrade="-1" unlockChapter="10105" icon="game/ui/icon/20102004.png"/>
        <Item Key="20102003" name="Lost" type="11" unlockGrade="-1" unlockChapter="99999" icon="game/ui/icon/20102003.png"/>
        <Item Key="20101001" name="Free" type="10" unlockGrade="-1" unlockChapter="-1" icon="game/ui/icon/20101001.png"/>)");
    ConfigDataTemplateXml<FontsTemplate>::Release();
    ConfigDataTemplateXml<Item>::Release();
    // The expected name is taken from the chapter table, so the test doesn't depend on its
    // wording; it does need a row for stage 10105.
    const std::string stage = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf("10105")->name;
    struct Case {
        const char* id;
        std::string note;
    };
    const Case cases[] = {{"20101005", "Level 3 %n %d %x 100%"},
                          {"20101006", "Level 4 %n %d %x 100%"},  // the level lock first
                          {"20102004", "Pass " + stage + " then %s%s"},
                          {"20102003", ""},  // a stage without a row
                          {"20101001", ""},  // nothing locks it
                          {"77777777", ""}};
    // The note can be worked out without a view, which lets all the locks be tried without opening
    // six dialogs.
    for (const Case& c : cases) EXPECT_EQ(ShopUnlockView::noteOf(c.id), c.note) << c.id;

    ShopUnlockView* view = ShopUnlockView::showView("20101005");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getNote(), nullptr);
    EXPECT_EQ(view->getNote()->getMarkup(), "Level 3 %n %d %x 100%");
    // The laid-out label is emptied once the rich text takes its place; otherwise both texts would
    // be drawn.
    EXPECT_EQ(view->getLayout()->getSubLabel("text")->getString(), "");
    // Once shown, a tap on the panel keeps it and a tap outside closes it.
    runFor(0.6f);
    tapNode(view->getLayout()->getSubNode("bg"));
    runFor(0.6f);
    EXPECT_EQ(shown<ShopUnlockView>().size(), 1u);
    // The point is near the upper left corner of the 720 by 1280 screen, away from the panel.
    engine::input::tap(0, engine::Vec2(20, 1200));
    runFor(0.8f);
    EXPECT_TRUE(shown<ShopUnlockView>().empty());
    // An id without a row: the laid-out note, still closed by a tap outside.
    ShopUnlockView* bare = ShopUnlockView::showView("77777777");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getNote(), nullptr);
    runFor(0.6f);
    engine::input::tap(0, engine::Vec2(20, 1200));
    runFor(0.8f);
    EXPECT_TRUE(shown<ShopUnlockView>().empty());
}

// A value out of range falls back to 99 and is not clamped: 1000 gives 99, not 999. Fractions,
// numbers in quotes, a root that is no object and unreadable text end the same way, so parsing
// always leaves a usable count in these cases.
TEST(ShopSettings, MaxCountIsAWholeNumberOfOneTo999ElseTheDefault) {
    const struct {
        const char* text;
        int most;
    } cases[] = {{R"({"maxCount": 3})", 3}, {R"({"maxCount": 999})", 999}, {R"({})", 99}, {R"({"maxCount": 0})", 99},
                 {R"({"maxCount": 1000})", 99}, {R"({"maxCount": 2.5})", 99}, {R"({"maxCount": "7"})", 99},
                 {R"([1])", 99}, {"not json", 99}};
    for (const auto& c : cases) EXPECT_EQ(ShopSettings::parse(c.text).maxCount, c.most) << c.text;
}

TEST_F(ShopDialogsTest, TheCountCapHoldsTheTotalInRangeWhateverThePriceAndTheGoods) {
    // The cap is owned / price held between 1 and 99: 1000 / 200 = 5, while 199 / 200 = 0 is
    // raised to 1. A price of zero or less can't be divided by and gives the full 99, and a
    // negative balance still gives 1.
    const struct {
        long long price;
        long long owned;
        int cap;
    } cases[] = {{200, 1000, 5}, {200, 199, 1}, {200, 0, 1}, {0, 0, 99}, {-5, 10, 99}, {1, INT_MAX, 99},
                 {INT_MAX, INT_MAX, 1}, {3, -8, 1}};
    for (const auto& c : cases) {
        const int cap = shop_view::countCap(c.price, c.owned);
        EXPECT_EQ(cap, c.cap) << c.price << " " << c.owned;
        // A total that overflowed would turn negative, so 0 is the lower bound for ordinary
        // prices. For the price -5 the right total is itself negative, -5 * 99 = -495, and serves
        // as the bound.
        EXPECT_GE(shop_view::total(cap, c.price), c.price < 0 ? -5 * 99 : 0) << "no wrap";
    }
    // 99 * 2147483647 = 212600881053 doesn't fit in 32 bits, so the product has to be worked out
    // in long long.
    EXPECT_EQ(shop_view::total(99, INT_MAX), 99LL * INT_MAX);
}

}  // namespace
