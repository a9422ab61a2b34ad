// The single-finger view: set-up, listeners, the polish layer and the brush.
#include "game/nail/SingleFingerFinger.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "framework/paint/ZQCanvas.h"
#include "framework/paint/ZQPen.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSelectedBox.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"

#include <cmath>

using morvaxen_Nail::NailSceneModel;

namespace {

// Drawing into a render texture queues commands. This runs them at once, so the textures hold
// their new picture when the caller goes on instead of at the end of the frame.
void flush() { engine::Renderer::current()->render(); }

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// Gives null, with a warning, when the parent is null, the child is missing or the child has
// another type. Callers have to check the result.
template <class T>
T* childNamed(engine::Node* parent, const char* name) {
    engine::Node* child = parent ? parent->getChildByName(name) : nullptr;
    T* typed = dynamic_cast<T*>(child);
    if (!typed) game_log::warn("SingleFingerFinger", std::string("layout node missing: ") + name);
    return typed;
}

}  // namespace

// Builds the nodes and textures at once, but hears no events until onEnter. A null scene leaves
// the model null as well, which is why a handler that has found a model may use _scene without a
// check.
SingleFingerFinger::SingleFingerFinger(NailMainScene* scene, ZQSprite* root)
    : _scene(scene), _root(root), _model(scene ? scene->getModel() : nullptr) {
    if (!_root) game_log::warn("SingleFingerFinger", "layout node missing: hand_single");
    setUp();
}

SingleFingerFinger::~SingleFingerFinger() {
    // The listeners capture this object, so they must be gone before its members are. After an
    // earlier onExit the call does nothing.
    onExit();
    // Balances the retain in onDrawColorChanged; the release of _strokeTexture below balances the
    // one in setUp.
    if (_colourSprite) _colourSprite->release();
    _colourSprite = nullptr;
    if (_patternColourSprite) _patternColourSprite->release();
    if (_patternSprite) _patternSprite->release();
    if (_strokeTexture) _strokeTexture->release();
    _selectedBox.reset();
    _model.reset();
}

// The one source of size for the canvas, the preview, the stroke texture and the finger textures.
// They are drawn onto each other from the origin, so sizes taken from different nodes would shift
// or crop the paint.
engine::Size SingleFingerFinger::nailLayerSize() const {
    if (_nailLayer) return _nailLayer->getContentSize();
    return _nail ? _nail->getContentSize() : engine::Size();
}

// The order counts: nailLayerSize needs _nail and _nailLayer, so both are looked up before the
// canvas and the textures are made.
void SingleFingerFinger::setUp() {
    _nail = childNamed<ZQSprite>(_root, "nail");
    if (_nail && _scene && _scene->getCommonInNail()) _scene->getCommonInNail()->initNailShow(_nail, _show, true);

    _nailLayer = childNamed<engine::Node>(_nail, "nail_layer");
    _drawLayer = childNamed<ZQLayer>(_nail, "draw_layer");
    if (_drawLayer) {
        _drawLayer->noClickMoveEffect();
        _drawLayer->setOnTouchAble([this](engine::Node* node, ZQTouchEvent* t) { return strokeBegin(node, t); });
        _drawLayer->setOnWillMoveTo([this](engine::Node* node, ZQTouchEvent* t) { return strokeMove(node, t); });
        _drawLayer->setOnTouchEnded([this](engine::Node* node, ZQTouchEvent* t) { strokeEnd(node, t); });
        // The layer starts with touch off; onDrawStateChanged turns it on when the brush may
        // paint.
        _drawLayer->setEnabled(false, true);
    }
    initCanvas();

    const engine::Size size = nailLayerSize();
    // The preview is a child of the nail, which keeps it alive. _strokeTexture has no parent, so
    // it needs its own retain.
    if (_nail && (_strokePreview = morvaxen::createRenderTexture(size))) {
        _nail->addChild(_strokePreview, NailShow::kPaintZ);
        _strokePreview->setVisible(false);
    }
    if ((_strokeTexture = morvaxen::createRenderTexture(size))) _strokeTexture->retain();

    // The polish textures belong to the model, one for each finger, and are made when the list is
    // still empty. A view built later with the same model finds the earlier paint in them.
    if (_model && _model->getDrawRenders().empty()) {
        for (int i = 0; i < morvaxen_Nail::kFingerCount; ++i) {
            engine::RenderTexture* texture = morvaxen::createRenderTexture(size);
            if (texture) _model->getDrawRenders().emplace_back(texture);
        }
    }

    ZQLayer* box = childNamed<ZQLayer>(_root, "change_layer");
    if (_scene && box) _selectedBox = std::make_unique<NailSelectedBox>(*_scene, box);
}

// Makes the canvas that collects the stroke's shape. It stays invisible: the stroke handlers pass
// touches to it by hand, and visitCanvas copies its picture into the stroke texture.
void SingleFingerFinger::initCanvas() {
    if (!_nail) return;
    const engine::Size size = nailLayerSize();
    // Whole pixels are used: a nail layer 120.7 wide gives a canvas of 120, placed at x 60 with
    // its bottom middle as anchor.
    _canvas = ZQCanvas::create(std::floor(size.width), std::floor(size.height));
    if (!_canvas) {
        game_log::warn("SingleFingerFinger", "no painting canvas, the brush draws nothing");
        return;
    }
    _canvas->setTouchSwallowsTouches(false);
    // The anchor set on the next line counts for the position just because it is not ignored here.
    _canvas->setIgnoreAnchorPointForPosition(false);
    _canvas->setAnchorPoint(engine::Vec2(0.5f, 0));
    _canvas->setPositionX(std::floor(size.width) / 2);
    _canvas->setVisible(false);
    if (engine::RenderTexture* picture = _canvas->getRender())
        if (engine::Texture2D* texture = picture->getTexture()) texture->setAntiAliasTexParameters();
    _canvas->setTouchDrawEnabled(false, false, false, false);
    _canvas->setTouchDrawOutside(false);
    _nail->addChild(_canvas);
    _canvas->saveCurrentProperties();
    // A first pen, so that the canvas has one from the start; choosePen sets another when a stroke
    // begins.
    if (ZQPen* pen = ZQPen::create(kSolidBrush)) {
        pen->setPenSize(1);
        _canvas->setPen(pen);
    }
}

// A listener with a fixed priority is not tied to a node, so the dispatcher does not drop it with
// the scene. It is kept in _listeners for onExit to remove. The negative priority lets it run
// before listeners bound to nodes.
void SingleFingerFinger::listen(const char* name, void (SingleFingerFinger::*handler)(engine::EventCustom*)) {
    auto* listener = engine::EventListenerCustom::create(name, [this, handler](engine::EventCustom* e) { (this->*handler)(e); });
    dispatcher()->addEventListenerWithFixedPriority(listener, -1);
    _listeners.push_back(listener);
}

void SingleFingerFinger::onEnter() {
    // A second entry without an exit would register each listener twice, and each event would then
    // be handled twice.
    if (_entered) return;
    _entered = true;
    if (_selectedBox) _selectedBox->onEnter();
    listen("HandSkinChanged", &SingleFingerFinger::onHandSkinChanged);
    listen("NailShapeChanged", &SingleFingerFinger::onNailShapeChanged);
    listen("FingerNumChanged", &SingleFingerFinger::onFingerNumChanged);
    listen("NailPolishChanged", &SingleFingerFinger::onNailPolishChanged);
    listen("NailPolishDrawStateChanged", &SingleFingerFinger::onDrawStateChanged);
    listen("DrawColorChanged", &SingleFingerFinger::onDrawColorChanged);
    listen("AddStickers", &SingleFingerFinger::onAddStickers);
    listen("AddJewelry", &SingleFingerFinger::onAddJewelry);
    // Both removal events share one handler.
    listen("RemoveStickers", &SingleFingerFinger::onRemoveDecoration);
    listen("RemoveJewelry", &SingleFingerFinger::onRemoveDecoration);
    listen("PatternKeyChanged", &SingleFingerFinger::onPatternKeyChanged);
    listen("PatternColorChanged", &SingleFingerFinger::onPatternColorChanged);
    listen("PatternScaleChanged", &SingleFingerFinger::onPatternScaleChanged);
    listen("NailControllerPercentChanged", &SingleFingerFinger::onControllerPercentChanged);
    listen("NailPolishStepBackListener", &SingleFingerFinger::onPolishStepBack);
}

void SingleFingerFinger::onExit() {
    if (!_entered) return;
    _entered = false;
    if (_selectedBox) _selectedBox->onExit();
    for (const auto& listener : _listeners) dispatcher()->removeEventListener(listener.get());
    _listeners.clear();
}

// ------------------------------------------------------------------ polish

void SingleFingerFinger::refreshNailPolishByRenderTexture() {
    if (!_show.paintTexture) return;
    // The nail is drawn first and unblended, so that its alpha stands in the texture. The polish
    // is then blended by that alpha, which keeps it inside the nail's shape. In the other order
    // there would be no shape to hold it. Without a polish texture the bare nail remains.
    _show.paintTexture->beginWithClear(0, 0, 0, 0);
    morvaxen::visitSprite(_nail, engine::BlendFunc::DISABLE, false);
    if (engine::RenderTexture* polish = _model ? _model->getCurDrawRender() : nullptr)
        morvaxen::visitSprite(polish->getSprite(), engine::BlendFunc::DESTINATION_ALPHA, true);
    _show.paintTexture->end();
    flush();
}

void SingleFingerFinger::onNailPolishChanged(engine::EventCustom*) {
    // The finger number -1 means that no finger is chosen, so there is no polish texture to fill.
    if (!_model || _model->getFingerNum() == -1) return;
    // The polish goes into the finger's own texture first; the refresh after it then lays that
    // texture over the nail.
    if (CommonInNail* common = _scene->getCommonInNail())
        common->renderNailPolish(_model->getCurDrawRender(), _model->getCurNailPolish());
    refreshNailPolishByRenderTexture();
}

void SingleFingerFinger::onPolishStepBack(engine::EventCustom* event) {
    engine::RenderTexture* polish = _model ? _model->getCurDrawRender() : nullptr;
    engine::RenderTexture* snapshot = event->getUserDataAs<engine::RenderTexture>();
    if (!polish) return;
    // The undo replaces the whole polish: the texture is cleared and the snapshot drawn into it.
    // An event without a snapshot leaves the finger unpainted.
    polish->beginWithClear(0, 0, 0, 0);
    if (snapshot) morvaxen::visitSprite(snapshot->getSprite(), snapshot->getSprite()->getBlendFunc(), true);
    polish->end();
    refreshNailPolishByRenderTexture();
}

void SingleFingerFinger::onDrawStateChanged(engine::EventCustom*) {
    if (!_drawLayer || !_model) return;
    // Both conditions are needed: with the brush state alone, a touch on the nail would still
    // paint while another tab, such as stickers, is open.
    const bool brush = _model->getCurDrawNailPolishState() == morvaxen_Nail::kDrawBrush &&
                       _model->getSingleFingerMenuOneSelected().second == morvaxen_Nail::kMenuPolish;
    _drawLayer->setEnabled(brush, true);
}

void SingleFingerFinger::onDrawColorChanged(engine::EventCustom*) {
    if (!_model) return;
    if (!_colourSprite) {
        _colourSprite = ZQSprite::create();
        if (!_colourSprite) return;
        _colourSprite->setAnchorPoint(engine::Vec2::ZERO);
        _colourSprite->retain();
    }
    // Cleared before anything can fail, so each early return below leaves strokes transparent
    // instead of painting with the previous colour.
    _colourReady = false;
    const std::optional<Item> row = ConfigDataTemplateXml<Item>::copy(_model->getDrawColor());
    if (!row) {
        game_log::warn("SingleFingerFinger", "draw colour without Item row, strokes stay transparent: " +
                                                 _model->getDrawColor());
        return;
    }
    _colourSprite->loadSpriteTexture(row->picture.c_str(), false, true);
    // The file name is compared too, so a sprite that holds some other picture does not count as
    // ready.
    _colourReady = _colourSprite->isSpriteLoaded() && _colourSprite->getTexture() &&
                   _colourSprite->getSpriteFileName() == row->picture;
    if (!_colourReady) {
        game_log::warn("SingleFingerFinger", "draw colour picture does not load, strokes stay transparent: " +
                                                 row->picture);
        return;
    }
    if (row->type == Item::kTexturePolish) {
        _colourSprite->setScale(1);
        _colourSprite->setAnchorPoint(engine::Vec2::ZERO);
        _colourSprite->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    } else if (row->type == Item::kPlainPolish) {
        // The picture is enlarged 20 times around its centre. A 16 pixel picture becomes 320 wide
        // and reaches 160 to the right of and above its position, while a texture polish keeps its
        // own size from its lower left corner.
        _colourSprite->setScale(20);
        _colourSprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _colourSprite->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    } else {
        _colourSprite->setScale(1);
        // These factors keep the source multiplied by its own alpha and drop what was there
        // before: a red of 1.0 at alpha 0.5 is written as 0.5.
        _colourSprite->setBlendFunc(engine::BlendFunc{engine::gl_blend::SRC_ALPHA, engine::gl_blend::ZERO});
    }
}

void SingleFingerFinger::onControllerPercentChanged(engine::EventCustom* event) {
    const float* value = event->getUserDataAs<float>();
    if (!value || !_model) return;
    const int menu = _model->getSingleFingerMenuOneSelected().second;
    // One control serves two values. It scales the pattern on the pattern tab and, in limit mode,
    // on every tab; otherwise it sets the pen size on the polish tab. On the remaining tabs it has
    // no effect.
    if (menu == morvaxen_Nail::kMenuPattern || !_model->getInLimit().empty()) _model->setCurPatternScale(*value, false);
    else if (menu == morvaxen_Nail::kMenuPolish) _model->setPenSize(*value);
}

void SingleFingerFinger::onHandSkinChanged(engine::EventCustom*) {
    if (!_root || !_model) return;
    _root->loadSpriteTexture(morvaxen::fingerSkinPath(_model->getSkin()).c_str(), false, true);
}

void SingleFingerFinger::onFingerNumChanged(engine::EventCustom*) {
    refreshNailPolishByRenderTexture();
    refreshPasters();
    refreshJewelrys();
    // Wipes the previous finger's pattern, which would otherwise stay on a finger that has none.
    if (_show.patternTexture) _show.patternTexture->clear(0, 0, 0, 0);
    if (!_model) return;
    const int finger = _model->getFingerNum();
    // With -1 or a number past the last finger the nail is still redrawn above, but there is no
    // pattern entry to read.
    if (finger < 0 || finger >= morvaxen_Nail::kFingerCount) return;
    const morvaxen_Nail::NailPattern pattern = _model->getNailPatternArr()[finger];  // the setters change it
    _model->setCurPatternId(pattern.patternId, false);
    _model->setCurPatternColorId(pattern.colorId, false);
    _model->setCurPatternScale(pattern.scale, false);
}

// ------------------------------------------------------------------ the brush

void SingleFingerFinger::visitCanvas(const engine::BlendFunc& blend) {
    // Draws the canvas's inner sprite directly, because the canvas node itself is hidden.
    if (_canvas) morvaxen::visitSprite(_canvas->getCanvasSprite(), blend, true);
}

// Sets the pen for one stroke from the polish group and the pen size. strokeBegin has already
// checked the model and the canvas, so they are used here without a test.
void SingleFingerFinger::choosePen() {
    const float size = _model->getPenSize();
    ZQPen* pen = nullptr;
    if (_model->getSingleFingerNailPolishSelectd().second == morvaxen_Nail::kPolishGroupGradient) {
        const std::optional<Item> row = ConfigDataTemplateXml<Item>::copy(_model->getDrawColor());
        // In the gradient group the goods picture itself is the brush tip, so the stroke carries
        // its own colours and strokeMove adds none.
        if (row && !row->picture.empty()) pen = ZQPen::create(row->picture.c_str());
        if (pen) {
            // Step and width grow together with the pen size: 0 gives a step of 15 and a width of
            // 1.5, 0.5 gives 29 (29.5 cut to a whole number) and 5.25, and 1 gives 44 and 9.
            pen->setDrawStep(static_cast<int>(size * 29 + 15));
            pen->setPenSize(size * 7.5f + 1.5f);
        } else {
            game_log::warn("SingleFingerFinger", "no brush for the draw colour, the solid brush paints: " +
                                                     _model->getDrawColor());
        }
    }
    // Reached by the other groups, and by a gradient whose picture gave no pen. The solid brush is
    // much finer: a pen size of 0 gives a width of 0.5, and 1 gives 2.
    if (!pen) {
        pen = ZQPen::create(kSolidBrush);
        if (!pen) return;
        pen->setDrawStep(1);
        pen->setPenSize(size * 1.5f + 0.5f);
    }
    _canvas->setPen(pen);
}

bool SingleFingerFinger::strokeBegin(engine::Node*, ZQTouchEvent* touch) {
    if (!_canvas || !_model || !_strokeTexture || !_strokePreview || !touch || !touch->touch) return false;
    // The pen has to be set before the touch reaches the canvas, or the stroke would start with
    // the previous pen. Canvas, preview and stroke texture are emptied so that nothing of the last
    // stroke is painted again.
    choosePen();
    _canvas->clear(0, 0, 0, 0);
    _canvas->doTouchBegan(touch->touch);
    _strokePreview->clear(0, 0, 0, 0);
    _strokePreview->setVisible(true);
    _strokeTexture->clear(0, 0, 0, 0);
    return true;
}

bool SingleFingerFinger::strokeMove(engine::Node*, ZQTouchEvent* touch) {
    if (!_canvas || !_strokeTexture || !_strokePreview || !touch || !touch->touch) return false;
    // The canvas gathers the whole stroke so far, so each move rebuilds the stroke texture and the
    // preview from it instead of adding a piece.
    _canvas->doTouchMoved(touch->touch);
    const bool gradient =
        _model->getSingleFingerNailPolishSelectd().second == morvaxen_Nail::kPolishGroupGradient;
    _strokeTexture->begin();
    // Without a colour picture the stroke has no colour: it stays transparent.
    if (gradient || _colourReady) visitCanvas(engine::BlendFunc::DISABLE);
    // The colour comes after the shape because, for the two polish types, it is blended by the
    // alpha the canvas has just left: it shows where the brush went. A gradient stroke already has
    // its colours.
    if (!gradient && _colourReady) _colourSprite->visit();
    _strokeTexture->end();
    _strokePreview->begin();
    // The same layering as in refreshNailPolishByRenderTexture: the nail gives the shape and the
    // stroke is held inside it, so the player sees the stroke cut to the nail while still drawing.
    morvaxen::visitSprite(_nail, engine::BlendFunc::DISABLE, false);
    morvaxen::visitRenderTexture(_strokeTexture, engine::BlendFunc::DESTINATION_ALPHA);
    _strokePreview->end();
    flush();
    return false;
}

void SingleFingerFinger::strokeEnd(engine::Node*, ZQTouchEvent* touch) {
    if (!_canvas || !_strokeTexture || !_strokePreview || !touch || !touch->touch) return;
    _canvas->doTouchEnded(touch->touch);
    // Both are drawn from their textures at the target's origin: the preview sits on the
    // (scaled) nail, and the textures map onto each other pixel for pixel.
    if (_show.paintTexture) {
        // Begun without clearing, so earlier strokes stay underneath. The premultiplied blend adds
        // the source colour as stored: a half transparent red held as 0.5 adds 0.5, where plain
        // alpha blending would halve it again to 0.25.
        _show.paintTexture->begin();
        morvaxen::visitSprite(_strokePreview->getSprite(), engine::BlendFunc::ALPHA_PREMULTIPLIED, true);
        _show.paintTexture->end();
    }
    // The finger's polish receives the stroke alone, without the nail. That lets
    // refreshNailPolishByRenderTexture lay it over the nail again later, when the finger changes
    // or a step is undone.
    if (engine::RenderTexture* polish = _model->getCurDrawRender()) {
        polish->begin();
        morvaxen::visitSprite(_strokeTexture->getSprite(), engine::BlendFunc::ALPHA_PREMULTIPLIED, true);
        polish->end();
    }
    // Runs the queued drawing before the model is told, so the polish texture already holds the
    // stroke at that point.
    flush();
    // The stroke is now the finger's polish: the empty id with an undo step back to the
    // previous polish, the texture kept.
    _model->setCurNailPolishPainted();
    // The stroke is now part of the paint texture, so the preview above it is no longer needed.
    _strokePreview->setVisible(false);
}
