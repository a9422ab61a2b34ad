/*
 * Prepares three layer textures per nail and then composites the hand from them, so the layers
 * must be complete before the frame samples them. handPoint maps nail space to the hand for both
 * the drawing and the checks, which keeps the two in agreement. Clips use stencil bits: bit 1 for
 * a finger's own clip or the thumb's outer one, bit 2 for clips nested in the thumb's. The bench
 * pictures must be findable before construction, and release() ends the object's use.
 */
#include "support/NailHandBenchRaw.h"

#include "engine/base/Types.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace salon_bench {

namespace {

std::string numbered(const char* format, int n) {
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Both shapes are placed by the size of this first form, which must load because the pointer is
// used untested.
Size nailSize() { return TextureCache::getInstance()->addImage(kNailForm)->getContentSize(); }

}  // namespace

// Nails 0 to 3 are given by centre and the thumb by corner, so only the former step back by half a
// scaled nail. With a 100 x 120 nail, finger 0 starts at (152 - 35, 445 - 42) = (117, 403), and
// point (50, 90) lies at (152, 466).
Vec2 handPoint(int f, const Vec2& p) {
    const Size size = nailSize();
    const Vec2 origin = f < 4 ? kHandNailCentres[f] - Vec2(size.width, size.height) * (0.5f * kHandNailScale) : kThumbCorner;
    return origin + p * kHandNailScale;
}

bool isStickerColour(const Image& image, int x, int y) { return isColourAt(image, x, y, kStickerColour); }

bool isJewelColour(const Image& image, int x, int y) { return isColourAt(image, x, y, kJewelColour); }

// Loads both shapes here, so change() only picks between textures already held. Layers are sized
// by the first form, and the second is stretched to fit.
RawHandShapeChange::RawHandShapeChange() {
    TextureCache* cache = TextureCache::getInstance();
    _hand = cache->addImage(kHand);
    for (int s = 1; s <= 2; ++s) {
        _forms[s - 1] = cache->addImage(numbered("game/nail/nailform_iphone/nailform%03d.png", s));
        _highlights[s - 1] = cache->addImage(numbered("game/nail/nailform_iphone/highlights%02d.png", s));
        _thumbHighlights[s - 1] = cache->addImage(numbered("game/nail/nailform_iphone/highlight_shade%02d.png", s));
        _shades[s - 1] = cache->addImage(numbered("game/nail/nailform_iphone/shade%02d.png", s));
    }
    _colour = cache->addImage(kColourPicture);
    _pattern = cache->addImage(kPatternPicture);
    _sticker = cache->addImage(kStickerPicture);
    _jewel = cache->addImage(kJewelPicture);
    const int w = _forms[0]->getPixelsWide(), h = _forms[0]->getPixelsHigh();
    _full = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    for (int f = 0; f < kHandNails; ++f) {
        for (FrameBuffer** target : {&_polish[f], &_paint[f], &_patterns[f]}) {
            *target = FrameBuffer::create(w, h, FrameBuffer::DepthStencil::NONE);
            (*target)->retain();
        }
    }
    const Size hand = _hand->getContentSize();
    _frame = FrameBuffer::create(static_cast<int>(hand.width), static_cast<int>(hand.height),
                                 FrameBuffer::DepthStencil::DEPTH24_STENCIL8);
    _frame->retain();
    gl::invalidateStateCache();
}

Rect RawHandShapeChange::nailArea(int f) const {
    const Vec2 origin = handPoint(f, Vec2::ZERO);
    return Rect(origin.x, origin.y, _full.size.width * kHandNailScale, _full.size.height * kHandNailScale);
}

Rect RawHandShapeChange::decorationRect(int f, const Vec2& p, Texture2D* texture) const {
    const Size size = texture->getContentSize();
    const Vec2 centre = handPoint(f, p);
    return Rect(centre.x - size.width * kHandNailScale / 2, centre.y - size.height * kHandNailScale / 2,
                size.width * kHandNailScale, size.height * kHandNailScale);
}

// This layer's bit made "shown" where the mask's alpha is at least 0.5, then the test for it
// and every outer bit.
void RawHandShapeChange::stencil(Texture2D* mask, const Rect& area, int bit) {
    glEnable(GL_STENCIL_TEST);
    // The mask confines the clear to this bit, so rebuilding bit 2 keeps the thumb's outer mark in
    // bit 1.
    glStencilMask(static_cast<GLuint>(bit));
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_NEVER, bit, static_cast<GLuint>(bit));
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    _quads.draw(mask, {area}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, false, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    // Bit 1 gives 1, and bit 2 gives 3, so nested drawing needs both marks. The mask's own draw
    // ignores the outer clip, and this test is what applies it. The bit must be a power of two.
    const GLuint all = static_cast<GLuint>(bit | (bit - 1));
    glStencilFunc(GL_EQUAL, static_cast<GLint>(all), all);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// One nail's layers; bit is its clips' stencil bit (2 inside the thumb's clip).
void RawHandShapeChange::decorate(int f, const Rect& area, Texture2D* form, int bit) {
    // Ends the inner clip alone. With bit 1 nothing encloses it and the test goes off; with bit 2
    // the test returns to bit 1, keeping the highlight inside the thumb's shade.
    auto leave = [bit] {
        if (bit == 1) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glStencilFunc(GL_EQUAL, 1, 1);
        }
    };
    _quads.draw(form, {area}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _quads.draw(_paint[f]->getTexture(), {area}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true);
    _quads.draw(_patterns[f]->getTexture(), {area}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true);
    stencil(form, area, bit);
    std::vector<Rect> stickers;
    for (int i = 0; i < kHandStickers; ++i) stickers.push_back(decorationRect(f, stickerPosition(i), _sticker));
    _quads.draw(_sticker, stickers, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    leave();
    const int shape = form == _forms[0] ? 0 : 1;
    _quads.draw(f == kHandNails - 1 ? _thumbHighlights[shape] : _highlights[shape], {area}, GL_ONE,
                GL_ONE_MINUS_SRC_ALPHA);
    stencil(form, area, bit);
    _quads.draw(_jewel, {decorationRect(f, jewelPosition(0), _jewel)}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    leave();
}

void RawHandShapeChange::change(int shape) {
    Texture2D* form = _forms[shape - 1];
    const Size colour = _colour->getContentSize();
    const Size pattern = _pattern->getContentSize();
    const Vec2 centre(_full.size.width / 2, _full.size.height / 2);
    // The 16 px colour picture spans -200 to 200 here, covering a nail of up to 200 px from its
    // origin corner.
    const Rect polishRect(-colour.width * 12.5f, -colour.height * 12.5f, colour.width * 25, colour.height * 25);
    const Rect patternRect(centre.x - pattern.width / 2, centre.y - pattern.height / 2, pattern.width, pattern.height);
    const Rect colourRect(centre.x - colour.width * 5, centre.y - colour.height * 5, colour.width * 10, colour.height * 10);
    for (int f = 0; f < kHandNails; ++f) {
        _quads.bind(_polish[f], true);
        _quads.draw(_colour, {polishRect}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        _quads.bind(_paint[f], true);
        _quads.draw(form, {_full}, GL_ONE, GL_ZERO);
        _quads.draw(_polish[f]->getTexture(), {_full}, GL_DST_ALPHA, GL_ZERO, true);
        _quads.bind(_patterns[f], true);
        _quads.draw(form, {_full}, GL_ONE, GL_ZERO);
        // These blends scale the source by the alpha already in the layer and drop the old colour.
        // The form therefore limits the pattern, and the colour drawn last takes over the alpha
        // left by both.
        _quads.draw(_pattern, {patternRect}, GL_DST_ALPHA, GL_ZERO);
        _quads.draw(_colour, {colourRect}, GL_DST_ALPHA, GL_ZERO);
    }
    _quads.bind(_frame, true);
    _quads.draw(_hand, {Rect(0, 0, _hand->getContentSize().width, _hand->getContentSize().height)}, GL_ONE,
                GL_ONE_MINUS_SRC_ALPHA);
    // A finger's stencil clear covers the whole frame, not just its nail. Fingers can share bit 1
    // because their clips are used one after another.
    for (int f = 0; f < kHandNails - 1; ++f) decorate(f, nailArea(f), form, 1);
    const Rect thumb = nailArea(kHandNails - 1);
    // The test stays on after this call, so the thumb's form, paint and pattern are clipped by the
    // shade as well. Its inner clips take bit 2, since clearing bit 1 again would erase the
    // shade's mark.
    stencil(_shades[shape - 1], thumb, 1);
    decorate(kHandNails - 1, thumb, form, 2);
    // Needed because decorate with bit 2 leaves the outer test running.
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::invalidateStateCache();
}

// Samples a sticker on the first finger, the jewel inside the thumb's nested clips and the centre
// of the fourth nail's paint. The images are tested for null before they are read.
bool RawHandShapeChange::showsTheDesign() const {
    RefPtr<Image> frame = RefPtr<Image>::adopt(_frame->newImage(false));
    RefPtr<Image> paint = RefPtr<Image>::adopt(_paint[3]->newImage(false));
    const Vec2 sticker = handPoint(0, stickerPosition(1));
    const Vec2 jewel = handPoint(kHandNails - 1, jewelPosition(0));
    return frame && paint && isStickerColour(*frame, static_cast<int>(sticker.x), static_cast<int>(sticker.y)) &&
           isJewelColour(*frame, static_cast<int>(jewel.x), static_cast<int>(jewel.y)) &&
           isBenchColour(*paint, static_cast<int>(_full.size.width / 2), static_cast<int>(_full.size.height / 2));
}

// Call once, after the last change and check, as the pointers keep their values.
void RawHandShapeChange::release() {
    for (int f = 0; f < kHandNails; ++f)
        for (FrameBuffer* target : {_polish[f], _paint[f], _patterns[f]}) target->release();
    _frame->release();
}

}  // namespace salon_bench
