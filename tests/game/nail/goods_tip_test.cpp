// The goods information card: stars, style levels and tag from the goods' Property row, the
// owned count, one card reused for a second goods, only the styles and levels the lists hold
// filled, and the static tip deleted with its dialog once the card has closed.
#include "config/ConfigDataTemplateXml.h"
#include "config/NailDesignTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/nail/NailGoodsTip.h"
#include "kit/KXModalDialogEx.h"

#include "game/common/DialogFixture.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"

namespace {

using salon_test::DialogTest;

// Shows goods cards from a two-row Property table and counts which star and style marks end up
// visible. SetUp releases the loaded table after writing the file, so lookups read the fixture's
// rows; TearDown releases it again before the base fixture goes, so those rows do not reach later
// tests. In these rows styleName holds the levels, one per entry of style: "2;0;4" gives Fresh two
// marks, Sweet none and Cool four. Two tests keep their tip on the stack, while the last uses the
// static tip, which goes away with its dialog.
class GoodsTipTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        _scope->writeTable("configXml/Property.xml", R"(
    <Property Key="20301001" name="Daisy" starLevel="3" style="Fresh;Sweet;Cool" styleNum="1;1;1" styleName="2;0;4"
              tags="Flower power" tagsCoe="1" itemPicScore="1" material="" patternType="" colour="" shape="" side="0"/>
    <Property Key="20301002" name="Rose" starLevel="1" style="Elegant" styleNum="1" styleName="x"
              tags="" tagsCoe="1" itemPicScore="1" material="" patternType="" colour="" shape="" side="0"/>)");
        ConfigDataTemplateXml<Property>::Release();
    }
    void TearDown() override {
        ConfigDataTemplateXml<Property>::Release();
        DialogTest::TearDown();
    }
    // Counts the visible ones among a style's four marks. A missing mark fails the test but does
    // not stop the count; the null check keeps it from being dereferenced.
    static int marksShown(const NailGoodsTip& tip, int style) {
        int shown = 0;
        for (int j = 0; j < 4; ++j) {
            engine::Node* mark = tip.getStyleMark(style, j);
            EXPECT_NE(mark, nullptr);
            if (mark && mark->isVisible()) ++shown;
        }
        return shown;
    }
    // Unlike marksShown, this treats a missing star as merely not shown, without failing the test.
    static int starsShown(const NailGoodsTip& tip) {
        int shown = 0;
        for (int j = 0; j < 5; ++j) {
            if (tip.getStarMark(j) && tip.getStarMark(j)->isVisible()) ++shown;
        }
        return shown;
    }
};

TEST_F(GoodsTipTest, FillsStarsLevelsTagAndCountAndReusesTheCard) {
    auto* scene = enterScene();
    NailGoodsTip tip(scene);
    tip.show("20301001");
    ASSERT_NE(tip.getLayout(), nullptr);
    EXPECT_EQ(starsShown(tip), 3);
    EXPECT_EQ(marksShown(tip, 0), 2);
    EXPECT_EQ(marksShown(tip, 1), 0);
    EXPECT_EQ(marksShown(tip, 2), 4);
    ASSERT_NE(tip.getLayout()->getSubSprite("tag_bg"), nullptr);
    EXPECT_TRUE(tip.getLayout()->getSubSprite("tag_bg")->isVisible());
    ASSERT_NE(tip.getLayout()->getSubLabel("num1"), nullptr);
    EXPECT_EQ(tip.getLayout()->getSubLabel("num1")->getString(), "0") << "not owned";
    EXPECT_NE(tip.getThemeStyle(0)->getSpriteFileName().find("bg_Fresh"), std::string::npos);
    // Read before the second show, because that goods has a single style and the third picture
    // must come through unchanged.
    const std::string thirdBefore = tip.getThemeStyle(2)->getSpriteFileName();
    KXModalDialogEx* dialog = tip.getDialog();
    tip.hide();
    // Gives the card time to finish closing before it is shown again.
    runFor(1.0);
    // The second goods: one style, a level that is no number, no tag; same card.
    tip.show("20301002");
    EXPECT_EQ(tip.getDialog(), dialog);
    EXPECT_EQ(starsShown(tip), 1);
    // The level "x" counts as 0, so the two marks the first goods lit here must be switched off.
    EXPECT_EQ(marksShown(tip, 0), 0);
    EXPECT_EQ(marksShown(tip, 2), 0) << "a style the list does not hold shows no marks";
    EXPECT_EQ(tip.getThemeStyle(2)->getSpriteFileName(), thirdBefore) << "and keeps its picture";
    EXPECT_FALSE(tip.getLayout()->getSubSprite("tag_bg")->isVisible());
}

TEST_F(GoodsTipTest, GoodsWithoutPropertyRowShowsNoMarks) {
    auto* scene = enterScene();
    NailGoodsTip tip(scene);
    // Neither fixture row has this key. The card still gets its layout, with everything that
    // depends on the row hidden.
    tip.show("99999999");
    EXPECT_EQ(starsShown(tip), 0);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(marksShown(tip, s), 0);
    EXPECT_FALSE(tip.getLayout()->getSubSprite("tag_bg")->isVisible());
}

TEST_F(GoodsTipTest, StaticTipClosesOnATapOutsideAndGoesWithItsDialog) {
    auto* scene = enterScene();
    NailGoodsTip* tip = NailGoodsTip::showView("20301001");
    ASSERT_NE(tip, nullptr);
    KXModalDialogEx* dialog = tip->getDialog();
    ASSERT_NE(dialog, nullptr);
    // Lets the opening animation finish, so the tap below meets a dialog that is fully shown.
    runFor(0.8);
    ASSERT_TRUE(dialog->isShown());
    engine::input::tap(1, engine::Vec2(5, 5));
    runFor(2.0);
    // The tip pointer must not be used after the close, so the check looks for dialogs left in the
    // scene instead.
    EXPECT_TRUE(viewsOf<KXModalDialogEx>(scene).empty()) << "the tip and its dialog are gone";
}

}  // namespace
