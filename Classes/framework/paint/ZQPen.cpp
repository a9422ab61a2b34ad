// Pens: the brush sprite, the pen's appearance, colour sequences, stamps and lines, and the
// double pen. The curves are in ZQPenCurves.cpp.
#include "framework/paint/ZQPen.h"

#include "framework/paint/ZQCanvas.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/Random.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/ImmediateDraw.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <algorithm>

using engine::Color3B;
using engine::Vec2;

namespace {

// Where a line starts while nothing has been stamped in the draw step.
const Vec2 kNoStamp(-99999.0f, -99999.0f);

// Linear mix truncated to a whole value: t 0 gives from, t 1 gives to, and 10 to 13 at t 0.5 gives
// 11. t has to stay within 0..1, or the result can leave the byte range.
uint8_t blendChannel(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(from + (static_cast<float>(to) - from) * t);
}

// The canvas's queue flag for the time of one begin or end, then back on.
void beginInMode(engine::RenderTexture* target) {
    target->setQueueRenderMode(ZQCanvas::isUseRenderQueueMode());
    target->begin();
}

void endInMode(engine::RenderTexture* target) {
    target->setQueueRenderMode(ZQCanvas::isUseRenderQueueMode());
    target->end();
    target->setQueueRenderMode(true);
}

}  // namespace

// ---------------------------------------------------------------- brush sprite

ZQPenSprite* ZQPenSprite::create(const std::string& file) {
    ZQPenSprite* sprite = engine::createWithInit<ZQPenSprite>([&](ZQPenSprite* s) { return s->initWithFile(file); });
    if (sprite) sprite->useDirectProgramIfNeeded();
    return sprite;
}

// A null texture makes the init callback fail, so the caller gets null instead of a sprite with
// nothing to draw.
ZQPenSprite* ZQPenSprite::createWithTexture(engine::Texture2D* texture) {
    ZQPenSprite* sprite =
        engine::createWithInit<ZQPenSprite>([&](ZQPenSprite* s) { return texture && s->initWithTexture(texture); });
    if (sprite) sprite->useDirectProgramIfNeeded();
    return sprite;
}

// Shares the texture, so no file is loaded again. Scale, colour, opacity, rotation and blend are
// not carried over; stampSprite and clone copy them afterwards.
ZQPenSprite* ZQPenSprite::newStampSprite() const { return createWithTexture(getTexture()); }

// The program is chosen once, from the canvas mode at creation; a later change of mode does not
// revisit sprites that already exist.
void ZQPenSprite::useDirectProgramIfNeeded() {
    if (ZQCanvas::isUseRenderQueueMode()) return;
    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR));
}

void ZQPenSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (ZQCanvas::isUseRenderQueueMode()) {
        engine::Sprite::draw(renderer, transform, flags);
        return;
    }
    // The direct path bypasses the render queue, so the batch and its four vertices are added to
    // the renderer's statistics by hand.
    drawNow(transform);
    if (renderer) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

// The quad straight into the bound target, as a four-vertex strip.
void ZQPenSprite::drawNow(const engine::Mat4& transform) {
    engine::GLProgramState* state = getGLProgramState();
    if (!state || !_texture) return;
    // Brings the quad's vertex colours up to date before the strip reads them.
    updateColor();
    engine::ImmediateDraw strip;
    strip.primitive = engine::Primitive::TRIANGLE_STRIP;
    strip.format = engine::VertexFormat::P3F_C4B_T2F;
    // Four vertices are read in sequence from tl, so this relies on the quad storing its corners
    // next to each other in strip order.
    strip.vertices = &_quad.tl;
    strip.count = 4;
    strip.programState = state;
    strip.modelView = transform;
    strip.texture = _texture;
    strip.blend = _blendFunc;
    engine::drawImmediately(strip);
}

// ---------------------------------------------------------------- creation

ZQPen* ZQPen::create(const char* file) { return engine::createWith<ZQPen>(file); }

// Wraps a brush that is already loaded; file is only remembered as the pen's name, for clone to
// pass on.
ZQPen* ZQPen::createWithSprite(ZQPenSprite* sprite, const char* file) {
    return engine::createWithInit<ZQPen>([&](ZQPen* pen) { return pen->initWithSprite(sprite, file); });
}

ZQPen::~ZQPen() {
    // Balances the one retain taken for each pooled sprite. The main sprite is in the pool too, so
    // it must not be released separately.
    for (ZQPenSprite* sprite : _pool) sprite->release();
}

bool ZQPen::init(const char* file) {
    ZQPenSprite* sprite = ZQPenSprite::create(file ? file : "");
    if (!sprite) {
        engine::log::print(engine::LogPriority::Error, "ZQUtils", "%s: %s %s", "ZQPen::init",
                           "cannot load the brush", file ? file : "(null)");
        return false;
    }
    return initWithSprite(sprite, file);
}

bool ZQPen::initWithSprite(ZQPenSprite* sprite, const char* file) {
    if (!sprite || !engine::Node::init()) return false;
    _mainSprite = sprite;
    sprite->retain();
    // The main sprite is the pool's first entry, so the destructor covers it like any stamp
    // sprite.
    _pool.push_back(sprite);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(false);
    _fileName = file ? file : "";
    return true;
}

ZQPen* ZQPen::clone() const {
    // The copy gets its own main sprite on the shared texture, and starts with a pool of just that
    // one.
    ZQPenSprite* sprite = _mainSprite->newStampSprite();
    ZQPen* copy = sprite ? createWithSprite(sprite, _fileName.c_str()) : nullptr;
    if (copy) copySettingsTo(copy);
    return copy;
}

void ZQPen::copySettingsTo(ZQPen* other) const {
    // The size goes first because setPenSize overwrites both scale limits; the two lines after it
    // then restore a random size range. Colour sequences, random modes, auto rotation and the line
    // target are not copied.
    other->setPenSize(getPenSize());
    other->_minScale = _minScale;
    other->_maxScale = _maxScale;
    other->setPenColor(getPenColor());
    other->setPenOpacity(getPenOpacity());
    other->setPenRotate(getPenRotation());
    other->setPenBlendMode(getPenBlendMode());
    other->setDrawStep(getDrawStep());
}

// ---------------------------------------------------------------- appearance

void ZQPen::setPenSize(float size) {
    // Equal limits switch off the random scaling in visitSprite, so a fixed size ends an earlier
    // random range.
    _minScale = _maxScale = size;
    forEachSprite([size](ZQPenSprite* s) { s->setScale(size); });
}

float ZQPen::getPenSize() const { return _mainSprite->getScale(); }

void ZQPen::setRandomPenSize(float minScale, float maxScale) {
    _minScale = minScale;
    _maxScale = maxScale;
    // With different limits the scale is picked for each stamp in visitSprite; equal limits pick
    // nothing there, so the size has to be applied now.
    if (minScale == maxScale) setPenSize(minScale);
}

void ZQPen::setPenColor(const Color3B& color) {
    forEachSprite([&color](ZQPenSprite* s) { s->setColor(color); });
}

Color3B ZQPen::getPenColor() const { return _mainSprite->getColor(); }

void ZQPen::setPenOpacity(uint8_t opacity) {
    forEachSprite([opacity](ZQPenSprite* s) { s->setOpacity(opacity); });
}

uint8_t ZQPen::getPenOpacity() const { return _mainSprite->getOpacity(); }

void ZQPen::setPenRotate(float degrees) {
    forEachSprite([degrees](ZQPenSprite* s) { s->setRotation(degrees); });
}

float ZQPen::getPenRotation() const { return _mainSprite->getRotation(); }

void ZQPen::setPenBlendMode(const engine::BlendFunc& blend) {
    forEachSprite([&blend](ZQPenSprite* s) { s->setBlendFunc(blend); });
}

engine::BlendFunc ZQPen::getPenBlendMode() const { return _mainSprite->getBlendFunc(); }

void ZQPen::setPenEraserMode(bool eraser) {
    // Leaving eraser mode sets premultiplied blending, whatever blend was in use before it.
    setPenBlendMode(eraser ? engine::BlendFunc::ERASER : engine::BlendFunc::ALPHA_PREMULTIPLIED);
}

void ZQPen::setAntiAliasTexParameters() {
    if (engine::Texture2D* texture = _mainSprite->getTexture()) texture->setAntiAliasTexParameters();
}

int ZQPen::getPenTextureSize() const {
    const engine::Size& size = _mainSprite->getContentSize();
    // The longer scaled side, truncated: a 32 x 20 brush at scale 1.5 gives 48.
    return static_cast<int>(std::max(size.width * _mainSprite->getScaleX(), size.height * _mainSprite->getScaleY()));
}

void ZQPen::setDrawStep(int step) {
    // Zero and negative steps are ignored, since stepTo advances by this amount and would not
    // reach the end of its line.
    if (step > 0) _drawStep = step;
}

// ---------------------------------------------------------------- colour sequences

void ZQPen::setPenColorArray(const std::vector<Color3B>& colors) { _colors = colors; }

Color3B ZQPen::getPenRandomColor() const {
    if (!_colors.empty()) return _colors[static_cast<size_t>(ZQUtils::randomInt(static_cast<int>(_colors.size())))];
    // Separate statements fix the order of the three draws; as constructor arguments their order
    // would be left to the compiler.
    const auto r = static_cast<uint8_t>(ZQUtils::randomInt(256));
    const auto g = static_cast<uint8_t>(ZQUtils::randomInt(256));
    const auto b = static_cast<uint8_t>(ZQUtils::randomInt(256));
    return Color3B(r, g, b);
}

void ZQPen::randomPenColor() {
    // In smooth mode only the place in the sequence jumps; the sprites take the new colour at the
    // next stamp.
    if (_smoothColorEveryPoint)
        randomSmoothPenColor();
    else
        setPenColor(getPenRandomColor());
}

void ZQPen::setSmoothPenColorEveryPoint(bool on, int steps) {
    // At least 1, because smoothColor divides by it and setSmoothPenColor takes a remainder by it.
    // It is set before the random start below, which draws from it.
    _smoothSteps = std::max(1, steps);
    _smoothColorEveryPoint = on;
    if (on) randomSmoothPenColor();
}

void ZQPen::randomSmoothPenColor() {
    _smoothColorIndex = ZQUtils::randomInt(static_cast<int>(_colors.size()));
    _smoothStep = ZQUtils::randomInt(_smoothSteps);
}

Color3B ZQPen::smoothColor() const {
    if (_colors.empty()) return Color3B::WHITE;
    const size_t count = _colors.size();
    // The modulo makes the last colour blend into the first: with three colours, index 2 at step 5
    // of 10 is halfway from colour 2 to colour 0. It also keeps an index left over from a longer
    // sequence in range, as setPenColorArray does not reset it.
    const Color3B& from = _colors[static_cast<size_t>(_smoothColorIndex) % count];
    const Color3B& to = _colors[(static_cast<size_t>(_smoothColorIndex) + 1) % count];
    const float t = static_cast<float>(_smoothStep) / static_cast<float>(_smoothSteps);
    return Color3B(blendChannel(from.r, to.r, t), blendChannel(from.g, to.g, t), blendChannel(from.b, to.b, t));
}

Color3B ZQPen::getNextSmoothPenColor() {
    if (_colors.empty()) return Color3B::WHITE;
    // Steps run from 0 to _smoothSteps inclusive, so with 4 steps a pair of colours takes five
    // calls. Step 4 already gives the second colour, and step 0 of the next pair gives it once
    // more.
    if (++_smoothStep > _smoothSteps) {
        _smoothStep = 0;
        _smoothColorIndex = (_smoothColorIndex + 1) % static_cast<int>(_colors.size());
    }
    return smoothColor();
}

void ZQPen::setSmoothPenColor(long long index, long long step) {
    if (_colors.empty()) {
        setPenColor(Color3B::WHITE);
        return;
    }
    const long long steps = _smoothSteps;
    const long long count = static_cast<long long>(_colors.size());
    // Whole multiples of the step count move on through the colours: with 10 steps, index 1 and
    // step 25 become index 3 and step 5.
    if (step > steps || step < -steps) index += step / steps;
    index %= count;
    // The remainder keeps the sign of its dividend, so a negative index is lifted back into range:
    // -1 of 5 colours becomes 4.
    if (index < 0) index += count;
    step %= steps;
    if (step <= 0) step += steps;
    _smoothColorIndex = static_cast<int>(index);
    _smoothStep = static_cast<int>(step);
    setPenColor(smoothColor());
}

void ZQPen::backupPenColor() {
    // Colour and sequence position are saved separately, because setPenColor can change one
    // without the other. There is room for one backup; a second call replaces it.
    _backupColor = getPenColor();
    _backupSmoothColorIndex = _smoothColorIndex;
    _backupSmoothStep = _smoothStep;
}

void ZQPen::restorePenColor() {
    setPenColor(_backupColor);
    _smoothColorIndex = _backupSmoothColorIndex;
    _smoothStep = _backupSmoothStep;
}

void ZQPen::setRandomPenRotate(bool on, int range) {
    _randomRotate = on;
    _randomRotateRange = range;
}

// ---------------------------------------------------------------- targets and steps

void ZQPen::beginDraw() {
    // The target is opened only within a continuous line that has one; otherwise the stamps go to
    // whatever target is bound.
    if (_lineRender && _continuousLine) beginInMode(_lineRender);
    beginDrawStep();
}

void ZQPen::endDraw() {
    if (_lineRender && _continuousLine) endInMode(_lineRender);
    endDrawStep();
}

void ZQPen::beginDrawStep() {
    // Only the outermost begin resets the stamping state. Inside a continuous line the depth is
    // already 1, so each drawLine goes to 2 and the stamp spacing carries on from the previous
    // segment.
    if (++_drawDepth == 1) {
        _firstPoint = true;
        _lastPosition = kNoStamp;
    }
}

void ZQPen::endDrawStep() { --_drawDepth; }

void ZQPen::beginDrawContinuousLine() {
    _pendingRotatedFirst = _autoRotate;
    _continuousLine = true;
    // Forces the next begin to be the outermost one, so the line starts afresh even if an earlier
    // one was not ended.
    _drawDepth = 0;
    beginDrawStep();
}

void ZQPen::endDrawContinuousLine() {
    if (_pendingRotatedFirst) {
        // Nothing was stamped since the line began (a tap): one stamp, turned at random.
        beginDraw();
        const float dx = static_cast<float>(ZQUtils::randomInt(10));
        const float dy = static_cast<float>(ZQUtils::randomInt(10));
        // The random offset serves only to give stampRotation a direction; the stamp itself sits
        // at _lastPosition, which a short stepTo has set to the touched point.
        visitSprite(_lastPosition, _lastPosition, _lastPosition + Vec2(dx, dy));
        endDraw();
        _pendingRotatedFirst = false;
    }
    // Cleared only after endDraw above, which tests the flag to decide whether the target opened
    // by beginDraw must be closed.
    _continuousLine = false;
    endDrawStep();
}

// ---------------------------------------------------------------- stamps and lines

ZQPenSprite* ZQPen::stampSprite() {
    // Direct drawing finishes within visit, so one sprite can serve every stamp. Queued drawing
    // happens later, so each stamp takes its own sprite from the pool, which grows as needed and
    // is reused after resetBatchIndex.
    if (!ZQCanvas::isUseRenderQueueMode()) return _mainSprite;
    const size_t index = static_cast<size_t>(++_batchIndex);
    if (index < _pool.size()) return _pool[index];
    ZQPenSprite* sprite = _mainSprite->newStampSprite();
    if (!sprite) return _mainSprite;
    // A new stamp sprite brings only the texture, so the main sprite's current appearance is
    // copied over.
    sprite->setScaleX(_mainSprite->getScaleX());
    sprite->setScaleY(_mainSprite->getScaleY());
    sprite->setOpacity(_mainSprite->getOpacity());
    sprite->setColor(_mainSprite->getColor());
    sprite->setRotation(_mainSprite->getRotation());
    sprite->setBlendFunc(_mainSprite->getBlendFunc());
    // The pool's own reference, given back in the destructor.
    sprite->retain();
    _pool.push_back(sprite);
    return sprite;
}

bool ZQPen::turnsStamps() const { return (_randomRotate && _randomRotateRange > 0) || _autoRotate; }

// A random turn within the range (a range of 0 or less turns nothing), else the direction of
// from -> to, counter-clockwise.
float ZQPen::stampRotation(const Vec2& from, const Vec2& to) const {
    // For a range of 30 and a non-negative random number, the remainder is 0..59 and the turn
    // -29..30 degrees. The random turn takes precedence over the line's direction.
    if (_randomRotate && _randomRotateRange > 0)
        return static_cast<float>(_randomRotateRange - engine::random::rand() % (2 * _randomRotateRange));
    return -ZQUtils::radianToDegree(ZQUtils::twoPointRadianNormal(&to, &from));
}

void ZQPen::visitSprite(const Vec2& position, const Vec2& from, const Vec2& to) {
    ZQPenSprite* sprite = stampSprite();
    sprite->setPosition(position);
    // A random colour wins over the smooth sequence, which then does not advance.
    if (_randomColorEveryPoint)
        sprite->setColor(getPenRandomColor());
    else if (_smoothColorEveryPoint)
        sprite->setColor(getNextSmoothPenColor());
    if (turnsStamps()) sprite->setRotation(stampRotation(from, to));
    // Limits of 0.5 and 1.5 with a random 0.25 give a scale of 0.75.
    if (_minScale != _maxScale) sprite->setScale(_minScale + (_maxScale - _minScale) * engine::random::real01());
    // Has to come last: in direct mode the sprite is drawn during this call.
    sprite->visit();
}

void ZQPen::stepTo(const Vec2& from, const Vec2& to) {
    // Measuring from the last stamp instead of from keeps the spacing even across segments. With
    // step 5, a first line from 0 to 12 stamps at 0, 5 and 10; continuing to 16 stamps at 15.
    Vec2 start = _lastPosition;
    if (_firstPoint) start = _lastPosition = from;
    const float distance = (to - start).length();
    const auto step = static_cast<float>(_drawStep);
    if (distance < step) {
        if (_firstPoint) {
            // An auto-rotating pen has no direction yet and stamps nothing here; a later stepTo or
            // endDrawContinuousLine makes up for it.
            if (!_autoRotate) visitSprite(to, to, to);
            _firstPoint = false;
            _lastPosition = to;
        }
        // _lastPosition stays put after the first point, so short moves add up: with step 5 and
        // moves of 2 in one direction, the third one stamps.
        return;
    }
    const Vec2 delta = to - start;
    // Starts at 0 to stamp the first point itself, otherwise one step on, since start is already
    // stamped or awaits its direction. Distance is at least one step here, so the division below
    // is not by zero.
    for (float t = (_firstPoint && !_autoRotate) ? 0.0f : step; t <= distance; t += step) {
        const Vec2 p = start + Vec2(delta.x * t / distance, delta.y * t / distance);
        // The first step gives the direction that the start point was waiting for, so its stamp is
        // made now, before the one at p.
        if (_pendingRotatedFirst) {
            visitSprite(start, start, p);
            _pendingRotatedFirst = false;
        }
        visitSprite(p, _lastPosition, p);
        _lastPosition = p;
    }
    _firstPoint = false;
}

void ZQPen::drawLine(const Vec2& from, const Vec2& to) {
    // Outside a continuous line this is the outermost begin, so each call starts anew with from as
    // its first point.
    beginDraw();
    stepTo(from, to);
    endDraw();
}

void ZQPen::drawBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    beginDraw();
    stepBezier(p0, p1, p2, p3);
    endDraw();
}

void ZQPen::drawQuadraticBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2) {
    beginDraw();
    stepQuadraticBezier(p0, p1, p2);
    endDraw();
}

// ---------------------------------------------------------------- double pen

ZQPenDouble* ZQPenDouble::create(const char* file, uint8_t opacity, const char* secondFile) {
    return engine::createWith<ZQPenDouble>(file, opacity, secondFile);
}

bool ZQPenDouble::init(const char* file, uint8_t opacity, const char* secondFile) {
    if (!ZQPen::init(file)) return false;
    // Applies to the first pen only; the second keeps the opacity its brush was loaded with.
    setPenOpacity(opacity);
    // The overrides below use _second without a null check, so none of them may be called before
    // this succeeds.
    _second = ZQPen::create(secondFile);
    if (!_second) return false;
    addChild(_second, 1);
    return true;
}

void ZQPenDouble::setPenRender(engine::RenderTexture* first, engine::RenderTexture* second) {
    // Each pen keeps a target of its own, and beginDraw accepts null as no target.
    setDrawContinuousLineRender(first);
    _second->setDrawContinuousLineRender(second);
}

void ZQPenDouble::beginDrawContinuousLine() {
    ZQPen::beginDrawContinuousLine();
    _second->beginDrawContinuousLine();
}

void ZQPenDouble::endDrawContinuousLine() {
    ZQPen::endDrawContinuousLine();
    _second->endDrawContinuousLine();
}

void ZQPenDouble::drawLine(const Vec2& from, const Vec2& to) {
    // The first pen opens and closes its target before the second begins, so the two targets are
    // not open at the same time.
    ZQPen::drawLine(from, to);
    _second->drawLine(from, to);
}

void ZQPenDouble::drawBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    ZQPen::drawBezier(p0, p1, p2, p3);
    _second->drawBezier(p0, p1, p2, p3);
}

void ZQPenDouble::drawQuadraticBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2) {
    ZQPen::drawQuadraticBezier(p0, p1, p2);
    _second->drawQuadraticBezier(p0, p1, p2);
}

void ZQPenDouble::setPenSize(float size) {
    ZQPen::setPenSize(size);
    _second->setPenSize(size);
}

void ZQPenDouble::setDrawStep(int step) {
    ZQPen::setDrawStep(step);
    _second->setDrawStep(step);
}

void ZQPenDouble::resetBatchIndex() {
    // Each pen counts through its own pool, so both counters have to restart together.
    ZQPen::resetBatchIndex();
    _second->resetBatchIndex();
}
