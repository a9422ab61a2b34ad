#pragma once
// The painting canvas: a layer that owns a render texture the player paints on with a pen.
//
// A touch stroke becomes a chain of brush stamps (ZQPen). In smooth mode the raw touch points
// are kept and, when the finger lifts, reduced to key points and drawn again as curves; in
// preview mode the stroke shows while the finger moves and is gone when it lifts; in no-move
// mode only the touch's start is stamped. The canvas is driven by its own touch listener or by
// a caller that feeds it touches (doTouchBegan / doTouchMoved / doTouchEnded).
//
// Render textures, all children of the canvas, the size of the canvas and centred in it:
// the picture (z 0), a scratch texture for the stroke in progress (z 10, shown while a
// preview, smooth or double-pen stroke runs) and, for a double pen, a pair of brush textures
// (z 98 and 99). The pen is a child at z 100. Canvas points are the picture's pixels, y up.
//
// Undo keeps full RGBA images of the picture (width x height x 4 bytes each): one is pushed
// at the start of every stroke, the oldest dropped beyond the maximum (at least 1).
//
// Queue mode (class-wide, on by default): drawing goes through the engine's render queue and
// every draw step is flushed at once; off, the render textures bind at begin and the brush
// sprites draw themselves straight into them.
//
// Log lines use the tag "ZQUtils". Main thread only.
#include "framework/widgets/ZQLayer.h"

#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <functional>
#include <vector>

namespace engine {
class Image;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine

class ZQPen;

// What the undo stack did, as doEventUndoChanged reports it.
enum class CanvasUndoType : int { Cleared = 0, Pushed = 1, Undone = 2, PushedDroppedOldest = 3 };

class ZQCanvas : public ZQLayer {
public:
    using TouchDrawCallback = std::function<void(ZQCanvas*, engine::Touch*)>;
    using UndoCallback = std::function<void(ZQCanvas*, CanvasUndoType)>;
    using ImageList = engine::Vector<engine::Image*>;
    using PointList = std::vector<engine::Vec2*>;

    // Null for a size below one pixel or when the render textures cannot be made.
    static ZQCanvas* create(float width, float height);

    static bool isUseRenderQueueMode() { return s_useRenderQueueMode; }
    static void setUseRenderQueueMode(bool on) { s_useRenderQueueMode = on; }

    // The key points of a smooth stroke: where its direction turns by more than 5 degrees
    // after more than 10 px of path, at the sharpest corner in between. Fewer than three
    // points are all key points. keyPoints is emptied first and receives new points.
    static void computeBezierCurveKeyPoint(const PointList* touchPoints, PointList* keyPoints);

    ZQCanvas();
    ~ZQCanvas() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // --- set-up
    // Keeps the picture centred in the new size; a size below one pixel is refused (logged).
    void setCanvasSize(int width, int height);
    engine::Size getCanvasSize() const;
    // The pen becomes a child at z 100; the old one is removed.
    void setPen(ZQPen* pen);
    ZQPen* getPen() const { return _pen; }
    void setTouchDrawEnabled(bool enabled, bool preview = false, bool smooth = false, bool noMove = false);
    bool isTouchDrawEnabled() const { return _touchDrawEnabled; }
    bool isSmoothMode() const { return _smoothMode; }
    // Touches outside the touch rectangle start strokes too.
    void setTouchDrawOutside(bool outside) { _drawOutside = outside; }
    // Added to the touch in the canvas's space, or to its world location before conversion.
    void setTouchDrawOffset(const engine::Vec2& offset, bool inNodeSpace);
    const engine::Vec2& getTouchDrawOffset() const { return _touchDrawOffset; }
    // A touch at the top of the canvas paints at the bottom of the picture.
    void setTouchDrawFlipY(bool flip) { _flipY = flip; }
    bool isTouchDrawFlipY() const { return _flipY; }
    // Where strokes may start, in the canvas's space; the whole canvas by default.
    void setCustomizeTouchRect(const engine::Rect& rect) { _touchRect = rect; }

    void setOnTouchDrawBegan(const TouchDrawCallback& callback) { _onBegan = callback; }
    void setOnTouchDrawBeganAfter(const TouchDrawCallback& callback) { _onBeganAfter = callback; }
    void setOnTouchDrawEnd(const TouchDrawCallback& callback) { _onEnded = callback; }
    void setOnTouchDrawing(const TouchDrawCallback& callback) { _onDrawing = callback; }
    void setOnUndoChanged(const UndoCallback& callback) { _onUndoChanged = callback; }
    void setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors) { _randomColors = colors; }

    engine::RenderTexture* getRender() const { return _canvasRender; }
    engine::Sprite* getCanvasSprite() const;
    bool isTouchDrawing() const { return _touchDrawing; }
    const PointList* getTouchDrawPoints() const { return _touchPoints; }
    const PointList* getTouchDrawSmoothPoints() const { return _keyPoints; }

    // --- drawing (the draw calls need a pen and a beginDraw ... endDraw around them)
    void clear(float r, float g, float b, float a);
    void clearWithRandomColor();
    void beginDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    void endDraw();
    void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    void drawPoint(const engine::Vec2& point);
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2, const engine::Vec2& p3);
    void drawSmoothLine(PointList* points, float factor);
    // Draws the sprite into the picture at position (canvas pixels).
    void drawSprite(engine::Sprite* sprite, const engine::Vec2& position);
    void beginRenderVisit();
    void endRenderVisit(bool unused = false);
    void beginContinuousLine(bool forStroke);
    void endContinuousLine(bool finish);
    // A new image of the picture, top-down rows; the caller owns it. Null on failure.
    engine::Image* getCanvasImageNew();
    // Fills an image of the canvas's size, top-down rows.
    bool readCanvasImage(engine::Image* image);

    // --- touches
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    // A cancelled touch ends the stroke as a lifted finger does.
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;
    void doTouchBegan(engine::Touch* touch);
    void doTouchMoved(engine::Touch* touch);
    void doTouchEnded(engine::Touch* touch);

    // --- undo. A list given is adopted (the canvas deletes it); a maximum below 1 counts as 1.
    void setEnableUndo(bool enable, long maxCount = 10, ImageList* list = nullptr);
    bool isEnableUndo() const { return _undoList != nullptr; }
    bool isUndoAble() const { return _undoList && !_undoList->empty(); }
    long getUndoSize() const { return _undoList ? static_cast<long>(_undoList->size()) : 0; }
    void pushUndo();
    // Puts back the newest image; false when there is none.
    bool undo();
    void clearUndo(bool notify);
    void releaseUndoTextures();
    virtual void doEventUndoChanged(CanvasUndoType type);

    // --- copies
    // Draws this picture into the target's (cleared first) and gives it a clone of the pen.
    void cloneTo(ZQCanvas* target);
    ZQBase* clone(bool withCallbacks, bool withChildren) override;

private:
    // What beginDraw began.
    enum class DrawTarget { None, Brushes, Stroke, Canvas };

    static bool s_useRenderQueueMode;

    engine::Vec2 strokePoint(engine::Touch* touch) const;
    bool isDoublePen() const;
    bool drawsIntoStroke() const;
    engine::RenderTexture* newRender() const;
    // Re-makes the render textures for the current size, the picture kept centred (flipped
    // into place when flip is set).
    bool recreateRender(bool flip);
    void createPenRender();
    void removePenRender();
    void clearRender(engine::RenderTexture* target) const;
    void mergeStroke();
    void endPenLine();
    void redrawSmoothStroke();
    void setStrokeVisible(bool visible);
    void notify(const TouchDrawCallback& callback, engine::Touch* touch);
    void clearPoints();

    engine::Vec2 _lastPoint;
    int _canvasWidth = 0;
    int _canvasHeight = 0;
    engine::RenderTexture* _canvasRender = nullptr;    // children
    engine::RenderTexture* _strokeRender = nullptr;
    engine::RenderTexture* _brushRender[2] = {nullptr, nullptr};
    ZQPen* _pen = nullptr;  // a child
    DrawTarget _drawTarget = DrawTarget::None;
    bool _touchDrawing = false;
    bool _touchDrawEnabled = false;
    bool _smoothMode = false;
    bool _previewMode = false;
    bool _noMoveMode = false;
    bool _drawOutside = false;
    engine::Rect _touchRect;
    engine::Vec2 _touchDrawOffset;
    bool _offsetInNodeSpace = true;
    bool _flipY = false;
    std::vector<engine::Color3B> _randomColors;
    TouchDrawCallback _onBegan, _onBeganAfter, _onEnded, _onDrawing;
    UndoCallback _onUndoChanged;
    ImageList* _undoList = nullptr;  // owned
    long _undoMax = 0;
    PointList* _touchPoints;  // owned, with their points
    PointList* _keyPoints;
};
