#pragma once
// The enlarged finger of the single-finger editor (page 1 of the nail scene): the skin, the
// bare nail of the current shape with its highlight, and the current finger's polish, pattern,
// stickers and jewels as the nail's layer stack (NailShow.h).
//
// It redraws on the design model's events and changes the model in two places only: the pen
// size and the pattern scale from the slider bar, and the polish after a brush stroke. Direct
// editing:
//   - brush: with draw state 12 on the polish tab, "draw_layer" takes the touches; a hidden
//     canvas draws the stroke, which is coloured into the stroke texture, shown cut to the
//     nail while drawn, and on the stroke end drawn into the finger's polish texture. The
//     stroke stays on the finger: the model stores the empty polish id with an undo step that
//     brings the previous polish back, and keeps the texture (a copy to other fingers carries
//     the stroke);
//   - pattern: the pattern image is the shape and the colour image fills it, both cut to the
//     nail, placed by the slider value (morvaxen::refreshPatternPercent); every redraw that
//     draws both dispatches "PatternChanged" with the pattern texture;
//   - stickers and jewels: a touch shows the selection box on the decoration, a drag moves it
//     and records one move step; an unmoved tap records nothing.
// Listens between onEnter and onExit (fixed priority -1). A missing layout node is logged once
// and the view works without it; a picture, pattern or colour without an Item or
// PatternTemplate row, or whose image does not load, leaves its layer transparent with a
// warning (a brush stroke then uses the solid brush). Main thread only.
#include "game/nail/NailShow.h"

#include "config/NailDesignTables.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NailMainScene;
class NailSelectedBox;
class ZQCanvas;
class ZQLayer;
class ZQSprite;
class ZQTouchEvent;

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

namespace engine {
class EventCustom;
class EventListenerCustom;
class Node;
class RenderTexture;
class Sprite;
}  // namespace engine

class SingleFingerFinger {
public:
    static constexpr const char* kSolidBrush = "pen/solid_brush.png";

    SingleFingerFinger(NailMainScene* scene, ZQSprite* root);
    ~SingleFingerFinger();
    SingleFingerFinger(const SingleFingerFinger&) = delete;
    SingleFingerFinger& operator=(const SingleFingerFinger&) = delete;

    // The selection box's, then the 15 listeners; each once until the other is called.
    void onEnter();
    void onExit();

    // Paint layer := the current finger's polish texture cut to the nail; flushed.
    void refreshNailPolishByRenderTexture();
    // The clipping nodes hold the current finger's stickers (jewels), with the touch handlers.
    void refreshPasters();
    void refreshJewelrys();
    // Pattern layer := pattern shape filled with its colour, cut to the nail; transparent
    // unless both pictures are there.
    void renderPattern();
    // New clipping nodes with a stencil on the nail's present texture; they start empty.
    void refreshStencil();
    // Draws the canvas picture into the open render target.
    void visitCanvas(const engine::BlendFunc& blend);

    // For tests and the scene's tools.
    const NailShow& getShow() const { return _show; }
    ZQSprite* getNail() const { return _nail; }
    ZQLayer* getDrawLayer() const { return _drawLayer; }
    ZQCanvas* getCanvas() const { return _canvas; }
    engine::RenderTexture* getStrokePreview() const { return _strokePreview; }
    engine::RenderTexture* getStrokeTexture() const { return _strokeTexture; }
    engine::Sprite* getPatternSprite() const { return _patternSprite; }
    engine::Sprite* getPatternColourSprite() const { return _patternColourSprite; }
    ZQSprite* getColourSprite() const { return _colourSprite; }
    NailSelectedBox* getSelectedBox() const { return _selectedBox.get(); }

private:
    void setUp();
    void initCanvas();
    void listen(const char* name, void (SingleFingerFinger::*handler)(engine::EventCustom*));
    engine::Size nailLayerSize() const;

    // The brush (SingleFingerFinger.cpp).
    bool strokeBegin(engine::Node* node, ZQTouchEvent* touch);
    bool strokeMove(engine::Node* node, ZQTouchEvent* touch);
    void strokeEnd(engine::Node* node, ZQTouchEvent* touch);
    void choosePen();

    // Event handlers.
    void onHandSkinChanged(engine::EventCustom*);
    void onNailShapeChanged(engine::EventCustom*);
    void onFingerNumChanged(engine::EventCustom*);
    void onNailPolishChanged(engine::EventCustom*);
    void onDrawStateChanged(engine::EventCustom*);
    void onDrawColorChanged(engine::EventCustom*);
    void onAddStickers(engine::EventCustom* event);
    void onAddJewelry(engine::EventCustom* event);
    void onRemoveDecoration(engine::EventCustom* event);
    void onPatternKeyChanged(engine::EventCustom*);
    void onPatternColorChanged(engine::EventCustom*);
    void onPatternScaleChanged(engine::EventCustom* event);
    void onControllerPercentChanged(engine::EventCustom* event);
    void onPolishStepBack(engine::EventCustom* event);

    // Pattern placement for the value, then renderPattern (SingleFingerFingerPattern.cpp).
    void placePattern(float value);
    engine::Vec2 nailCentre() const;
    // The decorations (SingleFingerFingerPattern.cpp).
    void addDecoration(engine::Node* clip, ZQSprite* sprite, bool jewel);
    void setDecorationHandlers(ZQSprite* sprite, bool jewel);
    void refreshDecorations(engine::Node* clip, bool jewel);
    void showSelectedBox(ZQSprite* sprite);

    NailMainScene* _scene;
    ZQSprite* _root;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    ZQSprite* _nail = nullptr;
    NailShow _show;
    ZQLayer* _drawLayer = nullptr;
    engine::Node* _nailLayer = nullptr;
    ZQCanvas* _canvas = nullptr;                     // a child of the nail
    engine::RenderTexture* _strokePreview = nullptr;  // a child of the nail
    engine::RenderTexture* _strokeTexture = nullptr;  // retained
    ZQSprite* _colourSprite = nullptr;                // retained
    bool _colourReady = false;                        // the draw colour's picture is loaded
    std::unique_ptr<NailSelectedBox> _selectedBox;
    engine::Sprite* _patternSprite = nullptr;        // retained
    engine::Sprite* _patternColourSprite = nullptr;  // retained
    std::optional<PatternTemplate> _patternRow;
    engine::Vec2 _touchBeganPosition;
    // Held, so that removing them stays safe after the dispatcher dropped every listener.
    std::vector<engine::RefPtr<engine::EventListenerCustom>> _listeners;
    bool _entered = false;
};
