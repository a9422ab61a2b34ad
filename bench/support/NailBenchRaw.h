#pragma once
// The nail benchmarks' shared set-up and their raw GL reference side (bench/game/
// nail_render_bench.cpp): a scratch folder searched before the sample pack with a plain brush
// colour (an Item row of its own) and the decoration pictures, and two minimal programs that
// make the single-finger view's draws straight in GL: a brush stroke and one frame of the
// decorated finger.
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <vector>

namespace engine {
class FrameBuffer;
class Image;
class Texture2D;
}  // namespace engine

namespace salon_bench {

constexpr const char* kNailForm = "game/nail/nailform_iphone/nailform001.png";
constexpr const char* kHighlight = "game/nail/nailform_iphone/highlights01.png";
constexpr const char* kFinger = "game/nail/hand_iphone/finger01.png";
constexpr const char* kBrush = "pen/solid_brush.png";
constexpr const char* kBenchColourId = "20199999";
constexpr const char* kColourPicture = "bench/colour.png";
constexpr const char* kStickerPicture = "bench/sticker.png";
constexpr const char* kJewelPicture = "bench/jewel.png";
// A pattern of its own (a 48 px opaque square; its slider moves nothing), with its Item and
// PatternTemplate rows.
constexpr const char* kBenchPatternId = "20499999";
constexpr const char* kPatternPicture = "bench/pattern.png";
const engine::Color4B kStickerColour(30, 200, 60, 255);
const engine::Color4B kJewelColour(40, 90, 230, 255);
// The finger page as the layout places it: the finger's centre on screen, the nail's centre in
// the finger, the nail's scale.
const engine::Vec2 kFingerPosition(360, 700);
const engine::Vec2 kNailInFinger(100, 330);
constexpr float kNailScale = 1.0f;
constexpr int kStickers = 3;
constexpr int kJewels = 2;

// The sample pack with the scratch folder before it; the Item table reloads from there.
void useNailBenchPack();
// Decoration places in the nail's space.
engine::Vec2 stickerPosition(int i);
engine::Vec2 jewelPosition(int i);
// The brush colour at pixel (x, y) of an image in GL row order.
bool isBenchColour(const engine::Image& image, int x, int y);
// The colour at pixel (x, y) of an image in GL row order, within 3 per channel.
bool isColourAt(const engine::Image& image, int x, int y, const engine::Color4B& colour);
// A 720 x 1280 frame (GL row order) showing the second sticker and the first jewel.
bool frameShowsDecorations(const engine::Image& image);

// Quads in the pixel space of a framebuffer through the sprite program, one draw call each.
class RawQuads {
public:
    RawQuads();
    ~RawQuads();
    void bind(engine::FrameBuffer* target, bool clear);
    // flipY for render-texture images, which are stored bottom-up.
    void draw(engine::Texture2D* texture, const std::vector<engine::Rect>& rects, unsigned src, unsigned dst,
              bool flipY = false, bool alphaTest = false);

private:
    unsigned _buffers[2] = {0, 0};
    int _width = 0, _height = 0;
};

// The stroke: canvas, stroke and preview textures the nail's size, the paint layer and the
// finger's polish.
class RawStroke {
public:
    RawStroke();
    void stroke(const std::vector<engine::Vec2>& points);
    bool polishIsColoured(int x, int y) const;
    void release();

private:
    void stamps(const engine::Vec2& from, const engine::Vec2& to);
    engine::Texture2D* _nail;
    engine::Texture2D* _brush;
    engine::Texture2D* _colour;
    float _stamp;
    engine::Rect _full;
    engine::FrameBuffer* _canvas;
    engine::FrameBuffer* _strokeTexture;
    engine::FrameBuffer* _preview;
    engine::FrameBuffer* _paint;
    engine::FrameBuffer* _polish;
    RawQuads _quads;
};

// One frame of the decorated finger into a target with a stencil buffer.
class RawFrame {
public:
    RawFrame();
    void draw();
    bool showsDecorations() const;
    void release();

private:
    engine::Rect nailRect(const engine::Vec2& point, engine::Texture2D* texture) const;
    void stencilPass();
    engine::FrameBuffer* _frame;
    engine::FrameBuffer* _paint;
    engine::FrameBuffer* _pattern;
    engine::Texture2D* _finger;
    engine::Texture2D* _nail;
    engine::Texture2D* _highlight;
    engine::Texture2D* _sticker;
    engine::Texture2D* _jewel;
    engine::Rect _fingerRect, _nailArea;
    engine::Vec2 _nailOrigin;
    float _scale;
    RawQuads _quads;
};

}  // namespace salon_bench
