/*
 * Keeps one textured quad up to date and queues it when drawn. Corner positions, texture
 * coordinates and colours sit in _quad; setTextureRect() recomputes the first two, and frames,
 * flips and the init methods all lead to it. A change of texture also picks the blend function and
 * whether opacity is multiplied into the colour. The texture has to be in place before the
 * rectangle, because the texture coordinates are shares of its size.
 */
#include "engine/nodes/Sprite.h"

#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

#include <utility>

namespace engine {

namespace {
const char* const kWhiteTextureKey = "/engine/white-2x2";

// The texture a sprite without one draws with.
Texture2D* whiteTexture() {
    TextureCache* cache = TextureCache::getInstance();
    static const std::string key(kWhiteTextureKey);  // every plain sprite asks: no string made per call
    // No pointer is kept between calls: if the cache no longer has the entry, the texture is made
    // again.
    if (Texture2D* texture = cache->getTextureForKey(key)) return texture;
    const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    Image image;
    image.initWithRawData(pixels, sizeof pixels, 2, 2, 8, true);
    return cache->addImage(&image, key);
}
}  // namespace

Sprite* Sprite::create() { return createWith<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    return createWithInit<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createWithInit<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWithInit<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createWithInit<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWithInit<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log::error("Sprite: no sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

// Uses the overload that accepts a null texture and falls back to the white one; the one-argument
// initWithTexture() refuses null. The rectangle is empty, so draw() shows nothing until one is
// set.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    // Flips and frame offset are cleared before setTextureRect() below reads them; on a sprite
    // initialised again, the old offset would shift the new picture.
    _flippedX = _flippedY = false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _offsetPosition = _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    const Color4B white(255, 255, 255, 255);
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = white;
    if (!_glProgramState)
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // Checked here because the overload with a rectangle would take null and show the white
    // texture instead of failing.
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // The first call sizes the sprite to the frame's rectangle with no offset; setSpriteFrame()
    // then brings in the offset and the untrimmed size.
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log::error("Sprite: no sprite frame \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) texture = whiteTexture();
    // With the same texture a blend function set by hand survives; a different one resets it. The
    // rectangle and texture coordinates are not touched, so a move to a texture of another size
    // must be followed by setTextureRect().
    if (_texture.get() == texture) return;
    _texture = texture;
    updateBlendFunc();
}

void Sprite::updateBlendFunc() {
    // Premultiplied blending adds the source colour unscaled, so opacity has to be multiplied into
    // the vertex colour or a fading sprite would stay too bright. That is why both settings change
    // together.
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The order matters: setTextureCoords() reads _rectRotated, and refreshQuad() reads _contentSize
// and _rect. The untrimmed size becomes the content size, so a trimmed frame takes up the same
// space as the full picture.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);
    refreshQuad();
}

void Sprite::setVertexRect(const Rect& rect) { _rect = rect; }

// Quad corners from the rectangle and the (flip-adjusted) frame offset.
void Sprite::refreshQuad() {
    // The offset runs from the centre of the untrimmed picture to the centre of the rectangle, so
    // a flip only changes its sign. With content 100 x 80, rectangle 60 x 40 and offset (5, -10),
    // the quad starts at (25, 10) and ends at (85, 50); flipped in x it spans 15 to 75.
    Vec2 offset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) offset.x = -offset.x;
    if (_flippedY) offset.y = -offset.y;
    _offsetPosition.x = offset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = offset.y + (_contentSize.height - _rect.size.height) / 2;
    const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& rect) {
    if (!_texture) return;
    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    if (width <= 0 || height <= 0) return;
    if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the frame's width runs down the texture.
        float left = rect.origin.x / width, right = (rect.origin.x + rect.size.height) / width;
        // The rectangle's size is that of the upright frame, so its height spans x and its width
        // spans y. For (10, 20, 30, 50) in a 100 x 200 texture, left is 0.1, right 0.6, top 0.1
        // and bottom 0.25. The frame's bottom-left corner is the top-left of the stored area.
        float top = rect.origin.y / height, bottom = (rect.origin.y + rect.size.width) / height;
        // Across the sprite is down the texture here, so a horizontal flip swaps top and bottom.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
        return;
    }
    float left = rect.origin.x / width, right = (rect.origin.x + rect.size.width) / width;
    float top = rect.origin.y / height, bottom = (rect.origin.y + rect.size.height) / height;
    if (_flippedX) std::swap(left, right);
    if (_flippedY) std::swap(top, bottom);
    _quad.bl.texCoords = Tex2F(left, bottom);
    _quad.br.texCoords = Tex2F(right, bottom);
    _quad.tl.texCoords = Tex2F(left, top);
    _quad.tr.texCoords = Tex2F(right, top);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before setTextureRect(), which places the corners with it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame) setSpriteFrame(frame);
    else log::error("Sprite: no sprite frame \"%s\"", name.c_str());
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Describes the sprite's present state rather than returning the frame given to
    // setSpriteFrame().
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Frames that differ only in offset, rotation or original size all count as displayed.
    return frame && frame->getTexture() == _texture.get() && frame->getRect().equals(_rect);
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // A flip affects both the texture coordinates and the side the frame offset lies on, so the
    // whole quad is recomputed from the unchanged rectangle and size.
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setOpacityModifyRGB(bool modify) {
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor() {
    // Starts from the displayed colour, not from the quad's last one, so repeated calls do not
    // darken it. With premultiplying, red 200 at opacity 128 is stored as 100, and alpha stays
    // 128.
    Color4B color(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_texture || !_glProgramState || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    updateColor();  // the displayed colour may have changed without a notification
    renderer->addQuads(_globalZOrder, _texture.get(), _glProgramState, _blendFunc, &_quad, 1, transform);
}

}  // namespace engine
