/*
 * Draws a picture as up to nine quads cut from one texture rectangle. An inner sprite holds the
 * picture's texture, rectangle, blend function and program, while this node adds the cap insets,
 * the size to fill and the tint. The init methods that take a picture swap the inner sprite.
 * draw() gets white quads from sliceQuads(), which cuts each axis separately with sliceAxis(),
 * then colours them and queues them in one call. The quads are built anew at each draw, so changed
 * insets or sizes need no update step.
 */
#include "engine/nodes/Scale9Sprite.h"

#include "engine/nodes/QuadColor.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

#include <algorithm>

namespace engine {

namespace {

GLProgramState* grayProgramState() {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_GRAY_NO_MVP);
}

GLProgramState* normalProgramState() {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
}

// Source and destination extents of the three parts of one axis.
struct Axis {
    float source[3];
    float target[3];
};

// Splits one axis into start cap, centre and end cap. Unsliced, the whole length goes into the
// middle part and both caps are empty, so sliceQuads() ends up with a single quad at most.
Axis sliceAxis(float length, float capStart, float centre, float size, bool sliced) {
    if (!sliced) return {{0, length, 0}, {0, size, 0}};
    // The start cap is clamped first so that the range left for the centre has a valid upper
    // bound. With length 30, cap 20 and centre 25, the centre becomes 10 and the end cap 0.
    capStart = std::clamp(capStart, 0.0f, length);
    centre = std::clamp(centre, 0.0f, length - capStart);
    const float capEnd = length - capStart - centre;
    Axis axis{{capStart, centre, capEnd}, {capStart, size - capStart - capEnd, capEnd}};
    // The caps do not fit. With caps of 10 and 10 in a size of 10 the centre would be -10; shrink
    // is then 0.5 and the parts become 5, 0 and 5.
    if (axis.target[1] < 0) {
        const float shrink = capStart + capEnd > 0 ? size / (capStart + capEnd) : 0;
        axis.target[0] = capStart * shrink;
        axis.target[1] = 0;
        axis.target[2] = capEnd * shrink;
    }
    return axis;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() { return createWith<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    // init() runs first because it makes the inner sprite whose program initWithSprite() hands on
    // to the new picture.
    return createWithInit<Scale9Sprite>([&](Scale9Sprite* s) { return s->init() && s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    return createWithInit<Scale9Sprite>([&](Scale9Sprite* s) { return s->init() && s->initWithFile(file, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createWithInit<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->init() && s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

Scale9Sprite::Scale9Sprite() = default;
Scale9Sprite::~Scale9Sprite() = default;

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (!_sprite) _sprite = Sprite::create();
    return _sprite != nullptr;
}

bool Scale9Sprite::initWithFile(const std::string& file) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) {
        log::error("Scale9Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithSprite(sprite, _capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    // The insets change only once the picture has loaded, so a failed load leaves the old ones.
    if (!initWithFile(file)) return false;
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    return sprite && initWithSprite(sprite, capInsets);
}

bool Scale9Sprite::initWithSprite(Sprite* sprite, const Rect& capInsets) {
    if (!sprite) return false;
    // The program state moves to the new sprite, so a grey node stays grey when its picture
    // changes. The blend function and opacity mode are not carried over; they come with the new
    // sprite.
    GLProgramState* state = _sprite ? _sprite->getGLProgramState() : nullptr;
    _sprite = sprite;
    if (state) _sprite->setGLProgramState(state);
    _originalSize = sprite->getContentSize();
    _capInsets = capInsets;
    Node::setContentSize(_originalSize);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) { _capInsets = insets; }

// Replaces a program set through setGLProgramState(), which for its part leaves _state as it is.
void Scale9Sprite::setState(State state) {
    _state = state;
    GLProgramState* program = state == State::GRAY ? grayProgramState() : normalProgramState();
    if (_sprite && program) _sprite->setGLProgramState(program);
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blend) {
    if (_sprite) _sprite->setBlendFunc(blend);
}

const BlendFunc& Scale9Sprite::getBlendFunc() const {
    return _sprite ? _sprite->getBlendFunc() : BlendFunc::ALPHA_PREMULTIPLIED;
}

void Scale9Sprite::setGLProgramState(GLProgramState* state) {
    if (_sprite) _sprite->setGLProgramState(state);
}

void Scale9Sprite::setOpacityModifyRGB(bool modify) {
    if (_sprite) _sprite->setOpacityModifyRGB(modify);
}

bool Scale9Sprite::isOpacityModifyRGB() const { return _sprite ? _sprite->isOpacityModifyRGB() : true; }

std::vector<V3F_C4B_T2F_Quad> Scale9Sprite::sliceQuads(const Size& textureSize, const Rect& rect, const Rect& insets,
                                                       const Size& size, bool sliced) {
    std::vector<V3F_C4B_T2F_Quad> quads;
    if (textureSize.width <= 0 || textureSize.height <= 0) return quads;
    const float w = rect.size.width, h = rect.size.height;
    const bool thirds = insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2::ZERO;
    const Rect centre = thirds ? Rect(w / 3, h / 3, w / 3, h / 3) : insets;
    const Axis columns = sliceAxis(w, centre.origin.x, centre.size.width, size.width, sliced);
    const Axis rows = sliceAxis(h, centre.origin.y, centre.size.height, size.height, sliced);  // from the top
    const Color4B white(255, 255, 255, 255);
    // Texture rows run downwards and node coordinates upwards, so the source edge rises from the
    // picture's top while the target edge falls from size.height. A 30 x 30 picture with insets
    // (10, 10, 10, 10) drawn at 100 x 50 has its centre part at x 10 to 90 and y 10 to 40.
    float sourceTop = rect.origin.y, targetTop = size.height;
    for (int row = 0; row < 3; ++row) {
        float sourceLeft = rect.origin.x, targetLeft = 0;
        const float t0 = sourceTop / textureSize.height, t1 = (sourceTop + rows.source[row]) / textureSize.height;
        const float y1 = targetTop, y0 = targetTop - rows.target[row];
        for (int column = 0; column < 3; ++column) {
            const float x0 = targetLeft, x1 = targetLeft + columns.target[column];
            const float s0 = sourceLeft / textureSize.width;
            const float s1 = (sourceLeft + columns.source[column]) / textureSize.width;
            // Parts without area in the picture or on the node are left out, but the running edges
            // below still move past them. A node without a picture has an empty rectangle and so
            // yields no quads at any size.
            if (x1 > x0 && y1 > y0 && columns.source[column] > 0 && rows.source[row] > 0) {
                V3F_C4B_T2F_Quad quad;
                quad.tl = {Vec3(x0, y1, 0), white, Tex2F(s0, t0)};
                quad.bl = {Vec3(x0, y0, 0), white, Tex2F(s0, t1)};
                quad.tr = {Vec3(x1, y1, 0), white, Tex2F(s1, t0)};
                quad.br = {Vec3(x1, y0, 0), white, Tex2F(s1, t1)};
                quads.push_back(quad);
            }
            sourceLeft += columns.source[column];
            targetLeft = x1;
        }
        sourceTop += rows.source[row];
        targetTop = y0;
    }
    return quads;
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    Texture2D* texture = getTexture();
    if (!renderer || !texture || !_sprite->getGLProgramState()) return;
    const Size textureSize(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    // A rotated frame is drawn whole (stretched), through the inner sprite's own corners.
    const bool sliced = _scale9Enabled && !_sprite->isTextureRectRotated();
    std::vector<V3F_C4B_T2F_Quad> quads =
        sliceQuads(textureSize, _sprite->getTextureRect(), _capInsets, _contentSize, sliced);
    // sliceQuads() reads the rectangle as upright, which does not fit a turned frame, so only its
    // corner positions are used here. The size test covers an empty content size, which gives no
    // quad to patch.
    if (_sprite->isTextureRectRotated() && quads.size() == 1) {
        const V3F_C4B_T2F_Quad& own = _sprite->getQuad();
        quads[0].tl.texCoords = own.tl.texCoords;
        quads[0].bl.texCoords = own.bl.texCoords;
        quads[0].tr.texCoords = own.tr.texCoords;
        quads[0].br.texCoords = own.br.texCoords;
    }
    // The tint comes from this node, but the inner sprite decides on premultiplying: white at
    // opacity 128 becomes 128 in all four channels, or stays 255 in the colour channels without
    // it.
    const Color4B color = quadColor(_displayedColor, _displayedOpacity, _sprite->isOpacityModifyRGB());
    for (V3F_C4B_T2F_Quad& quad : quads) quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
    if (quads.empty()) return;
    renderer->addQuads(_globalZOrder, texture, _sprite->getGLProgramState(), _sprite->getBlendFunc(), quads.data(),
                       quads.size(), transform);
}

}  // namespace engine
