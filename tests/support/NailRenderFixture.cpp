/*
 * Builds the world of a nail drawing test in SetUp: it writes small PNG files and two config
 * tables into the scratch folder of a ConfigTestScope, then creates the scene. The accessors hand
 * out parts of that scene, newNail() loads the nail form written there, and read() turns a drawn
 * texture into pixels to check. The accessors need a finished SetUp and their pointers must not be
 * used after TearDown.
 */
#include "support/NailRenderFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "support/ImageFolder.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"

namespace salon_test {

// The corner test comes first, so border pixels in a corner are transparent rather than soft. For
// example (2, 0) gives 0, (3, 0) gives kNailEdge and (3, 3) gives 255.
uint8_t nailFormAlpha(int x, int y) {
    const bool cornerX = x < 3 || x >= kNailW - 3;
    const bool cornerY = y < 3 || y >= kNailH - 3;
    if (cornerX && cornerY) return 0;
    if (x == 0 || x == kNailW - 1 || y == 0 || y == kNailH - 1) return kNailEdge;
    return 255;
}

void NailRenderFixture::SetUp() {
    GLNodeTest::SetUp();
    _tables = std::make_unique<ConfigTestScope>();
    // Paths are appended to scratchPath() without a separator, so it has to end in a slash.
    writePngFile(_tables->scratchPath() + "game/nail/nailform_iphone/nailform001.png", kNailW, kNailH,
                 [](int x, int y) { return engine::Color4B(255, 255, 255, nailFormAlpha(x, y)); });
    // White with alpha 0: the highlight file exists but has no visible pixels.
    writePicture("game/nail/nailform_iphone/highlights01.png", kNailW, kNailH, engine::Color4B(255, 255, 255, 0));
    writePicture("swatch/red.png", 4, 4, kRed);
    writePicture("swatch/green.png", kNailW, kNailH, kGreen);
    writePicture("swatch/blue.png", 4, 4, kBlue);
    writePicture("swatch/yellow.png", 4, 4, kYellow);
    writePicture("swatch/small_yellow.png", 2, 2, kYellow);
    // The pattern's shape: an opaque 4 x 4 square at the centre of a nail-sized picture.
    writePngFile(_tables->scratchPath() + "swatch/pattern.png", kNailW, kNailH, [](int x, int y) {
        // Columns 6 to 9 and rows 10 to 13 are opaque, since (16 - 4) / 2 = 6 and (24 - 4) / 2 =
        // 10.
        const bool inside = x >= 6 && x < 10 && y >= 10 && y < 14;
        return engine::Color4B(255, 255, 255, inside ? 255 : 0);
    });
    // The ids tie these rows to the constants in the header. swatch/missing.png is deliberately
    // not among the pictures written above, which makes kBrokenPlainId the failing case.
    _tables->writeTable("configXml/Item.xml",
                        std::string("<Row Key=\"") + kPlainId + "\" type=\"10\" picture=\"swatch/red.png\"/>\n" +
                            "<Row Key=\"" + kGradientId + "\" type=\"11\" picture=\"swatch/green.png\"/>\n" +
                            "<Row Key=\"" + kTextureId + "\" type=\"12\" picture=\"swatch/blue.png\"/>\n" +
                            "<Row Key=\"" + kBrokenPlainId + "\" type=\"10\" picture=\"swatch/missing.png\"/>\n" +
                            "<Row Key=\"" + kWholeHandId + "\" type=\"14\" picture=\"swatch/red.png\"/>\n" +
                            "<Row Key=\"" + kPatternId + "\" type=\"20\" picture=\"swatch/pattern.png\"/>\n" +
                            "<Row Key=\"" + kPatternWithoutRowId + "\" type=\"20\" picture=\"swatch/pattern.png\"/>\n" +
                            "<Row Key=\"" + kPatternColourId + "\" type=\"10\" picture=\"swatch/yellow.png\"/>\n" +
                            "<Row Key=\"" + kStickerId + "\" type=\"30\" picture=\"swatch/red.png\"/>\n" +
                            "<Row Key=\"" + kJewelId + "\" type=\"40\" picture=\"swatch/red.png\"/>\n" +
                            "<Row Key=\"" + kFullPatternId + "\" type=\"20\" picture=\"swatch/green.png\"/>\n" +
                            "<Row Key=\"" + kSmallColourId + "\" type=\"10\" picture=\"swatch/small_yellow.png\"/>");
    // kPatternWithoutRowId has an item row but no row here, for the case without a template. The
    // first row allows movement along x only; the second has every move and scale flag at 0.
    _tables->writeTable("configXml/PatternTemplate.xml",
                        std::string("<Row Key=\"") + kPatternId +
                            "\" IsMove=\"1\" IsMove4X=\"1\" IsMove4Y=\"0\" IsScale4X=\"0\" IsScale4Y=\"0\""
                            " MaxScale=\"1\" MinScale=\"1\" MaxMove=\"1\" MinMove=\"1\"/>\n" +
                            "<Row Key=\"" + kFullPatternId +
                            "\" IsMove=\"0\" IsMove4X=\"0\" IsMove4Y=\"0\" IsScale4X=\"0\" IsScale4Y=\"0\""
                            " MaxScale=\"1\" MinScale=\"1\" MaxMove=\"0\" MinMove=\"0\"/>");
    // adopt() takes over the reference that new created, so the fixture is the owner.
    _scene = engine::RefPtr<NailMainScene>::adopt(new NailMainScene());
}

// Undoes SetUp in reverse: the scene goes while its tables and the engine are still there.
void NailRenderFixture::TearDown() {
    _scene = nullptr;
    _tables.reset();
    GLNodeTest::TearDown();
}

morvaxen_Nail::NailSceneModel* NailRenderFixture::model() const { return _scene->getModel().get(); }

CommonInNail* NailRenderFixture::common() const { return _scene->getCommonInNail(); }

ZQSprite* NailRenderFixture::newNail() const { return ZQSprite::create("game/nail/nailform_iphone/nailform001.png"); }

// newImage() hands over a new image, which adopt() takes without a further reference, so it is
// freed with the returned pointer.
engine::RefPtr<engine::Image> NailRenderFixture::read(engine::RenderTexture* texture) const {
    return engine::RefPtr<engine::Image>::adopt(texture->newImage(true));
}

void NailRenderFixture::writePicture(const std::string& relative, int width, int height,
                                     const engine::Color4B& colour) const {
    writePngFile(_tables->scratchPath() + relative, width, height, [&colour](int, int) { return colour; });
}

}  // namespace salon_test
