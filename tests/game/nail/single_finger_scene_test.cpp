// The single-finger view inside the painting scene, on the scene's own layout and the sample
// pack's goods: the enlarged nail takes a plain polish cell's colour at its centre, a sticker
// joins the nail's sticker layer with the selection box on it.
#include "NailSceneFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/nail/NailSelectedBox.h"
#include "game/nail/SingleFingerFinger.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"

namespace {

using namespace morvaxen_Nail;

constexpr const char* kCherryRed = "20101001";
constexpr const char* kSticker = "20301001";

class SingleFingerSceneTest : public salon_test::NailSceneTest {
protected:
    SingleFingerFinger* finger() const { return _scene->getSingleFingerFinger(); }
    // The centre pixel of the polish picture as the pack holds it.
    static engine::Color4B pictureCentre(const std::string& path) {
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        EXPECT_TRUE(image->initWithImageFile(path));
        return salon_test::pixelAt(*image, image->getWidth() / 2, image->getHeight() / 2);
    }
};

TEST_F(SingleFingerSceneTest, EnlargedNailShowsPolishAndStickers) {
    NailEnterData entry = chapterEntry("10102");
    ASSERT_NE(enterScene(&entry), nullptr);
    ASSERT_NE(finger(), nullptr);
    ASSERT_NE(finger()->getNail(), nullptr);
    ASSERT_NE(finger()->getShow().paintTexture, nullptr);
    model().setCurPage(kPageSingleFinger);
    model().setFingerNum(0);
    model().setCurNailPolish(kCherryRed, false);
    step();

    engine::RefPtr<engine::Image> paint =
        engine::RefPtr<engine::Image>::adopt(finger()->getShow().paintTexture->newImage(true));
    ASSERT_TRUE(paint);
    EXPECT_TRUE(salon_test::pixelNear(*paint, paint->getWidth() / 2, paint->getHeight() / 2,
                                      pictureCentre("game/nail/polish/20101001.png")));

    ZQSprite* sticker = ZQSprite::create("game/nail/sticker/20301001.png");
    ASSERT_NE(sticker, nullptr);
    sticker->setUserString(kSticker);
    sticker->setPosition(48, 64);
    model().addStickers(sticker, false);
    EXPECT_EQ(sticker->getParent(), finger()->getShow().stickerClip);
    ASSERT_NE(finger()->getSelectedBox(), nullptr);
    EXPECT_EQ(finger()->getSelectedBox()->getSelected(), sticker);
    EXPECT_TRUE(finger()->getSelectedBox()->getBox()->isVisible());
}

}  // namespace
