// What layouts draw, read back as pixels: a particle object (kind 11) and panel backgrounds.
#include "framework/layout/ZQLayerJson2x.h"

#include "support/LayoutFixture.h"
#include "support/NodeTestSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

using engine::Color4B;
using engine::RefPtr;
using salon_test::pixelAt;
using salon_test::pixelNear;

namespace {

class LayoutDrawingTest : public salon_test::LayoutTest {
protected:
    // Wraps the children in a complete layout, writes it to a file and loads that file. The result
    // is a RefPtr because these layouts are also drawn without a parent to hold them. On failure
    // it is null, so each test asserts it again.
    RefPtr<ZQLayerJson2x> load(const std::string& name, const std::string& children) {
        RefPtr<ZQLayerJson2x> layout = ZQLayerJson2x::create(writeLayout(name, layoutWith(children)).c_str());
        EXPECT_TRUE(layout) << name;
        return layout;
    }
};

TEST_F(LayoutDrawingTest, AParticleObjectEmitsAndDrawsWhereTheLayoutPutsIt) {
    // Red particles falling from their emitter (tests/data/nodes/particles/gravity.plist).
    RefPtr<ZQLayerJson2x> layout = load("particles.json", R"(
        {"Name": "fx", "ctype": "ParticleObjectData", "Position": {"X": 16, "Y": 24},
         "FileData": {"Type": "Normal", "Path": "particles/gravity.plist"}})");
    ASSERT_TRUE(layout);
    engine::ParticleSystem* fx = layout->getSubParticle("fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getPosition(), engine::Vec2(16, 24));
    // Particles appear only as time passes, so the layout has to be in a running scene before
    // runFor().
    engine::Scene* scene = runScene();
    scene->addChild(layout.get());
    runFor(0.2f);
    EXPECT_GT(fx->getParticleCount(), 0u);
    // Taken out without cleanup, which would stop the layout's scheduled work. The RefPtr keeps
    // the layout alive once the scene lets go of it.
    layout->removeFromParentAndCleanup(false);
    RefPtr<engine::Image> image = salon_test::renderToImage(layout.get(), 32, 32);
    ASSERT_TRUE(image);
    int red = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Color4B c = pixelAt(*image, x, y);
            // Untouched pixels are skipped; the rest must have no green, in keeping with the red
            // particles.
            if (c.a == 0) continue;
            EXPECT_EQ(c.g, 0) << x << "," << y;
            ++red;
        }
    }
    // The exact number of pixels depends on where the particles have got to, so only a lower bound
    // is checked.
    EXPECT_GT(red, 8);
    EXPECT_EQ(salon_test::inkInside(*image, 0, 0, 32, 1), 0) << "none above the emitter (y 24 is row 8)";
}

TEST_F(LayoutDrawingTest, PanelBackgroundsFillTheirPanels) {
    // A single colour at (10, 10), 30 x 20; a vertical gradient at (50, 10), 20 x 40, from
    // opaque red at the top to blue at the bottom.
    RefPtr<ZQLayerJson2x> layout = load("panel_pixels.json", R"(
        {"Name": "single", "ctype": "PanelObjectData", "Position": {"X": 10, "Y": 10},
         "Size": {"X": 30, "Y": 20}, "ComboBoxIndex": 1, "SingleColor": {"R": 0, "G": 255, "B": 0}},
        {"Name": "gradient", "ctype": "PanelObjectData", "Position": {"X": 50, "Y": 10},
         "Size": {"X": 20, "Y": 40}, "ComboBoxIndex": 2, "BackColorAlpha": 255,
         "FirstColor": {"R": 255, "G": 0, "B": 0}, "EndColor": {"R": 0, "G": 0, "B": 255},
         "ColorVector": {"ScaleX": 0.0, "ScaleY": -1.0}})");
    ASSERT_TRUE(layout);
    RefPtr<engine::Image> image = salon_test::renderToImage(layout.get(), 80, 64);
    ASSERT_TRUE(image);
    // Rows are top-down: design y maps to row 63 - y.
    EXPECT_TRUE(pixelNear(*image, 25, 63 - 20, Color4B(0, 255, 0, 255)));
    // (11, 11) lies just inside the lower left corner at (10, 10), so the fill must reach the
    // panel's edge.
    EXPECT_TRUE(pixelNear(*image, 11, 63 - 11, Color4B(0, 255, 0, 255)));
    // The panel ends at y = 10 + 20 = 30, so y 32 is just outside; x 5 in the next check is left
    // of its start at 10.
    EXPECT_EQ(pixelAt(*image, 25, 63 - 32).a, 0) << "nothing above the panel";
    EXPECT_EQ(pixelAt(*image, 5, 63 - 20).a, 0) << "nothing left of it";
    // The gradient runs from y 10 to y 50. The sample at 48 is about 5% below the top, where
    // roughly 13 of 255 has already turned blue, hence limits of 230 and 25 and not pure colours.
    const Color4B top = pixelAt(*image, 60, 63 - 48);
    const Color4B bottom = pixelAt(*image, 60, 63 - 11);
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.b, 25);
    EXPECT_GT(bottom.b, 230);
    EXPECT_LT(bottom.r, 25);
}

}  // namespace
