#pragma once
// The raw GL side of the whole-hand nail bench (bench/game/nail_hand_bench.cpp): the draws a
// nail-shape change makes on the whole hand and one frame of the hand afterwards, straight in
// GL. Per finger the polish texture is filled with the plain colour (enlarged 25 times from
// its origin), the paint layer is the polish cut to the nail form (the form with blending off,
// the polish through its alpha), the pattern layer the pattern's shape filled with the colour
// (enlarged 10 times), cut to the nail; then the hand, and per nail the form, paint, pattern,
// the stickers through a stencil pass of the form, the highlight and the jewel through another;
// the thumb inside the stencil of its shade, its own passes nested in it.
#include "support/NailBenchRaw.h"

#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <array>

namespace engine {
class FrameBuffer;
class Texture2D;
}  // namespace engine

namespace salon_bench {

constexpr const char* kHand = "game/nail/hand_iphone/hand01.png";
constexpr int kHandNails = 5;
constexpr float kHandNailScale = 0.7f;
constexpr int kHandStickers = 2;
// The nails' centres on the hand (480 x 560), the thumb's bottom-left corner.
const std::array<engine::Vec2, 4> kHandNailCentres = {engine::Vec2(152, 445), engine::Vec2(246, 485),
                                                      engine::Vec2(340, 445), engine::Vec2(428, 360)};
const engine::Vec2 kThumbCorner(30, 200);

// Where nail point p of nail f lies on the hand.
engine::Vec2 handPoint(int f, const engine::Vec2& p);
// Whether the colour at (x, y) of an image in GL row order is the sticker's, the jewel's or
// the bench colour.
bool isStickerColour(const engine::Image& image, int x, int y);
bool isJewelColour(const engine::Image& image, int x, int y);

class RawHandShapeChange {
public:
    RawHandShapeChange();
    // The change to the shape (1 or 2) and the frame.
    void change(int shape);
    bool showsTheDesign() const;
    void release();

private:
    void stencil(engine::Texture2D* mask, const engine::Rect& area, int bit);
    void decorate(int f, const engine::Rect& area, engine::Texture2D* form, int bit);
    engine::Rect nailArea(int f) const;
    engine::Rect decorationRect(int f, const engine::Vec2& p, engine::Texture2D* texture) const;
    engine::Texture2D* _hand;
    engine::Texture2D* _forms[2];
    engine::Texture2D* _highlights[2];
    engine::Texture2D* _thumbHighlights[2];
    engine::Texture2D* _shades[2];
    engine::Texture2D* _colour;
    engine::Texture2D* _pattern;
    engine::Texture2D* _sticker;
    engine::Texture2D* _jewel;
    engine::Rect _full;
    std::array<engine::FrameBuffer*, kHandNails> _polish{};
    std::array<engine::FrameBuffer*, kHandNails> _paint{};
    std::array<engine::FrameBuffer*, kHandNails> _patterns{};
    engine::FrameBuffer* _frame = nullptr;
    RawQuads _quads;
};

}  // namespace salon_bench
