#pragma once
// Nail drawing tests: the engine with GL, tables and pictures of the test's own in a scratch
// folder searched before the sample pack, and a nail scene (not initialised: its design model,
// undo stack and CommonInNail, no layout, so the nail layers take the nail's own size).
//
// Pictures: a 16 x 24 nail form of shape 1 (white; opaque core, a one-pixel soft edge of
// alpha kNailEdge, transparent 3 x 3 corners) with a highlight, and 4 x 4 swatches. Item rows:
// plain (red), gradient (green, the nail form's size), texture (blue) polish, a plain polish
// whose picture is missing, a whole-hand design (type 14), a pattern (a 4 x 4 opaque square at
// the centre of a nail-sized picture, sliding 2 pixels right per unit) with its PatternTemplate row, a pattern without one, a
// plain pattern colour (yellow), a sticker and a jewel (4 x 4 red); a pattern covering the whole
// nail that the slider leaves in place and a 2 x 2 plain colour (yellow), which shows how far
// a plain pattern colour is enlarged.
#include "support/ConfigTestScope.h"
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

#include <memory>
#include <string>

class CommonInNail;
class NailMainScene;
class ZQSprite;

namespace engine {
class RenderTexture;
}  // namespace engine

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

namespace salon_test {

constexpr int kNailW = 16;
constexpr int kNailH = 24;
constexpr uint8_t kNailEdge = 102;  // 0.4

inline constexpr const char* kPlainId = "91000001";
inline constexpr const char* kGradientId = "91100001";
inline constexpr const char* kTextureId = "91200001";
inline constexpr const char* kBrokenPlainId = "91000002";
inline constexpr const char* kWholeHandId = "91400001";
inline constexpr const char* kPatternId = "92000001";
inline constexpr const char* kPatternWithoutRowId = "92000002";
inline constexpr const char* kPatternColourId = "91000003";
inline constexpr const char* kStickerId = "93000001";
inline constexpr const char* kJewelId = "94000001";
inline constexpr const char* kFullPatternId = "92000003";
inline constexpr const char* kSmallColourId = "91000004";

const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kGreen(0, 255, 0, 255);
const engine::Color4B kBlue(0, 0, 255, 255);
const engine::Color4B kYellow(255, 255, 0, 255);

// The nail form's alpha at (x, y), y counted from the top.
uint8_t nailFormAlpha(int x, int y);

class NailRenderFixture : public GLNodeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    NailMainScene* scene() const { return _scene.get(); }
    morvaxen_Nail::NailSceneModel* model() const;
    CommonInNail* common() const;
    // A new nail sprite (autoreleased) on the nail form of shape 1.
    ZQSprite* newNail() const;
    // The texture's pixels, top-down.
    engine::RefPtr<engine::Image> read(engine::RenderTexture* texture) const;
    // Writes scratch/<relative> as a PNG.
    void writePicture(const std::string& relative, int width, int height, const engine::Color4B& colour) const;

    std::unique_ptr<ConfigTestScope> _tables;

private:
    engine::RefPtr<NailMainScene> _scene;
};

}  // namespace salon_test
