#pragma once
// Pens: a brush image stamped at an exact spacing along lines, cubic and quadratic Bezier
// curves and smoothed polylines, into whatever render texture is begun at the time.
//
// Stamps lie exactly one draw step apart along a chain of draw calls, measured from the last
// stamp whatever the segment lengths: a segment shorter than the step draws nothing, and the
// next one goes on from the last stamp. That holds while a draw step is open, which a
// continuous line (beginDrawContinuousLine ... endDrawContinuousLine) keeps open from start
// to end; outside one every draw call starts afresh with a stamp at its start.
//
// A pen can pick a random or a smoothly changing colour for each stamp, randomise the stamp
// size and rotation, turn each stamp along the stroke (auto rotate) and erase instead of
// paint. A pen is a node (a canvas holds it as a child) but draws nothing itself; the stamps
// are its brush sprites, visited from the origin, so positions are the target's pixels.
//
// Render queue: in the canvas's queue mode (ZQCanvas::isUseRenderQueueMode) every stamp of a
// draw step is its own sprite from the pen's pool, the pool growing to the longest step; the
// canvas flushes the renderer after each step and resets the pen's batch index. Outside queue
// mode the brush sprite draws itself straight into the bound target (ZQPenSprite::draw).
//
// The random numbers come from the engine's seedable source. Main thread only.
#include "engine/base/Types.h"
#include "engine/math/Vec.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {
class RenderTexture;
class Texture2D;
}  // namespace engine

// A brush stamp: an engine sprite that, outside the canvas's queue mode, draws itself at once.
class ZQPenSprite : public engine::Sprite {
public:
    // Null when the image cannot be loaded. Outside queue mode the sprite gets the
    // position-texture-colour program, which takes its transform as a uniform.
    static ZQPenSprite* create(const std::string& file);
    static ZQPenSprite* createWithTexture(engine::Texture2D* texture);

    // A new sprite of the same kind on the same texture, for the pen's pool; the pen copies
    // the look onto it.
    virtual ZQPenSprite* newStampSprite() const;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    // Gives the sprite the direct-drawing program when the canvas works without the queue.
    void useDirectProgramIfNeeded();

private:
    void drawNow(const engine::Mat4& transform);
};

class ZQPen : public engine::Node {
public:
    // Null when the brush image cannot be loaded.
    static ZQPen* create(const char* file);
    // A pen on a ready brush sprite (retained); file is only remembered.
    static ZQPen* createWithSprite(ZQPenSprite* sprite, const char* file = nullptr);

    ZQPen() = default;
    ~ZQPen() override;
    ZQPen(const ZQPen&) = delete;
    ZQPen& operator=(const ZQPen&) = delete;
    virtual bool init(const char* file);
    bool initWithSprite(ZQPenSprite* sprite, const char* file);

    // --- the stroke
    virtual void beginDrawContinuousLine();
    // A tap with auto rotate leaves its one stamp here, at a random angle up and right.
    virtual void endDrawContinuousLine();
    virtual void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                            const engine::Vec2& p3);
    virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2);
    // Curves through the points: factor 0 picks each corner's tension from its angle. A list
    // whose first point equals its last is drawn closed, without a corner at the start.
    virtual void drawSmoothLine(std::vector<engine::Vec2*>* points, float factor);

    // --- appearance: setters act on every sprite of the pool, getters read the main one
    virtual void setPenSize(float size);
    virtual float getPenSize() const;
    virtual void randomPenColor();
    // Ignored unless step > 0.
    virtual void setDrawStep(int step);
    virtual bool isDoublePen() const { return false; }
    // A pen of the same brush with the same size, scale range, colour, opacity, rotation,
    // blend function and draw step.
    virtual ZQPen* clone() const;
    virtual void backupPenColor();
    virtual void restorePenColor();
    // The next stamp of a draw step uses the first sprite of the pool again.
    virtual void resetBatchIndex() { _batchIndex = -1; }

    // Stamps get a scale uniform in [min, max); equal values set the pen size.
    void setRandomPenSize(float minScale, float maxScale);
    void setPenColor(const engine::Color3B& color);
    engine::Color3B getPenColor() const;
    void setPenOpacity(uint8_t opacity);
    uint8_t getPenOpacity() const;
    void setPenRotate(float degrees);
    float getPenRotation() const;
    void setPenBlendMode(const engine::BlendFunc& blend);
    engine::BlendFunc getPenBlendMode() const;
    // The eraser takes destination alpha away by the brush's alpha.
    void setPenEraserMode(bool eraser);
    void setAntiAliasTexParameters();
    // The larger side of the scaled brush, in pixels.
    int getPenTextureSize() const;
    const std::string& getPenImageFileName() const { return _fileName; }
    int getDrawStep() const { return _drawStep; }

    // --- colour sequences
    void setPenColorArray(const std::vector<engine::Color3B>& colors);
    void setRandomPenColorEveryPoint(bool on) { _randomColorEveryPoint = on; }
    bool isRandomPenColorEveryPoint() const { return _randomColorEveryPoint; }
    // One of the colours, or a random colour when none are set.
    engine::Color3B getPenRandomColor() const;
    // Steps below 1 count as 1.
    void setSmoothPenColorEveryPoint(bool on, int steps);
    bool isSmoothPenColorEveryPoint() const { return _smoothColorEveryPoint; }
    void randomSmoothPenColor();
    // The colour steps / steps of the way from colour[index] to the next one (the first after
    // the last), moving one step on; white when no colours are set.
    engine::Color3B getNextSmoothPenColor();
    void setSmoothPenColor(long long index, long long step);
    int getSmoothColorIndex() const { return _smoothColorIndex; }
    int getSmoothColorStep() const { return _smoothStep; }

    // --- rotation. A random range of 0 or less turns no stamp.
    void setRandomPenRotate(bool on, int range);
    void setPenAutoRotate(bool on) { _autoRotate = on; }
    bool isPenAutoRotate() const { return _autoRotate; }

    // --- targets and steps
    // Begins the line render texture (when one is set and a continuous line is open), then
    // opens a draw step; endDraw is the matching end.
    void beginDraw();
    void endDraw();
    void beginDrawStep();
    void endDrawStep();
    bool isDrawContinuousLine() const { return _continuousLine; }
    // The texture the pen draws into during a continuous line (not retained); null for
    // whatever target the caller begun.
    void setDrawContinuousLineRender(engine::RenderTexture* target) { _lineRender = target; }

    // The brush sprites, the main one first.
    const std::vector<ZQPenSprite*>& getSpritePool() const { return _pool; }
    ZQPenSprite* getPenSprite() const { return _mainSprite; }

protected:
    // One stamp at position, turned along from -> to when auto rotate is on.
    void visitSprite(const engine::Vec2& position, const engine::Vec2& from, const engine::Vec2& to);
    // The stepping of a line from `from` (the start while the first-point flag is set) to `to`.
    void stepTo(const engine::Vec2& from, const engine::Vec2& to);
    void stepBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2, const engine::Vec2& p3);
    void stepQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2);
    // Copies the settings that clone() copies onto another pen.
    void copySettingsTo(ZQPen* other) const;

private:
    ZQPenSprite* stampSprite();
    engine::Color3B smoothColor() const;
    bool turnsStamps() const;
    float stampRotation(const engine::Vec2& from, const engine::Vec2& to) const;
    template <typename Fn>
    void forEachSprite(Fn fn) {
        for (ZQPenSprite* sprite : _pool) fn(sprite);
    }

    std::string _fileName;
    ZQPenSprite* _mainSprite = nullptr;
    std::vector<ZQPenSprite*> _pool;  // each retained; [0] is the main sprite
    int _batchIndex = -1;
    engine::Vec2 _lastPosition;
    bool _firstPoint = false;
    int _drawStep = 1;
    int _drawDepth = 0;
    bool _randomColorEveryPoint = false;
    std::vector<engine::Color3B> _colors;
    bool _smoothColorEveryPoint = false;
    int _smoothSteps = 1;
    int _smoothColorIndex = 0;
    int _smoothStep = 0;
    engine::Color3B _backupColor;
    int _backupSmoothColorIndex = 0;
    int _backupSmoothStep = 0;
    bool _continuousLine = false;
    engine::RenderTexture* _lineRender = nullptr;
    bool _randomRotate = false;
    int _randomRotateRange = 0;
    bool _autoRotate = false;
    bool _pendingRotatedFirst = false;
    float _minScale = 1;
    float _maxScale = 1;
};

// A pen that draws every stroke twice: with itself and with a second pen (a child at z 1),
// each into its own render texture during a continuous line; the canvas combines the two.
class ZQPenDouble : public ZQPen {
public:
    // Null when either brush cannot be loaded.
    static ZQPenDouble* create(const char* file, uint8_t opacity, const char* secondFile);
    bool init(const char* file, uint8_t opacity, const char* secondFile);

    // This pen's line render becomes first, the second pen's second.
    void setPenRender(engine::RenderTexture* first, engine::RenderTexture* second);
    ZQPen* getSecondPen() const { return _second; }

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    void drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                    const engine::Vec2& p3) override;
    void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2) override;
    void setPenSize(float size) override;
    void setDrawStep(int step) override;
    bool isDoublePen() const override { return true; }
    // Both pens start their pools over.
    void resetBatchIndex() override;

private:
    using ZQPen::init;
    ZQPen* _second = nullptr;  // a child
};
