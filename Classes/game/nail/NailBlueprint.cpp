/*
 * Sets up both photos once, in the constructor: the nodes are looked up and clipped first, then
 * the stage's tables choose textures and shape, and last one design record is made for each nail
 * found. After that the object is driven from outside. The two rotate events pass a finger's
 * record between its own nail and the single photo's nail, and taps on either photo run through
 * one shared zoom. That zoom relies on the place, scale and draw order saved while the nodes were
 * bound, before anything had moved.
 */
#include "game/nail/NailBlueprint.h"

#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/NailDesignTables.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/ShieldLayers.h"
#include "game/common/VoiceController.h"
#include "game/nail/BlueprintData.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

constexpr const char* kWho = "NailBlueprint";

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// Gives for example "001" for the format "%s%03d", an empty prefix and 1. A result longer than 127
// characters is cut off, since snprintf stops at the buffer's size.
std::string numbered(const char* format, const char* prefix, int number) {
    char name[128];
    std::snprintf(name, sizeof name, format, prefix, number);
    return name;
}

// A node of another class counts as missing too, because the cast fails. A null parent gives null
// without a log, so one missing parent does not cause a warning for each of its children.
ZQSprite* childSprite(engine::Node* parent, const std::string& name) {
    ZQSprite* found = parent ? dynamic_cast<ZQSprite*>(Utils4Me::getChildByName(parent, name)) : nullptr;
    if (parent && !found) game_log::warn(kWho, "layout node missing: " + name);
    return found;
}

// A separate sprite for use as a stencil, so the source node keeps its own place in the tree. The
// texture rectangle is copied as well, as the picture may be just a part of a larger texture.
// Without a texture the result is an empty sprite.
engine::Sprite* textureCopy(engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect())
                                          : engine::Sprite::create();
}

// The centre comes from the nail's content size at the time of the call and is not updated later,
// so the callers load the nail's form first.
void addCentred(ZQSprite* nail, const std::string& file, int zOrder) {
    ZQSprite* sprite = ZQSprite::create(file.c_str(), true);
    if (!sprite) return;
    const engine::Size size = nail->getContentSize();
    sprite->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    nail->addChild(sprite, zOrder);
}

// Null means either that the event carried no number or that the number was out of range. A caller
// that treats the two differently has to look at the user data itself. The pointer refers to the
// sender's data, so it is read during the dispatch and not kept.
const int* fingerOf(engine::EventCustom* event) {
    const int* finger = event ? event->getUserDataAs<int>() : nullptr;
    if (finger && (*finger < 0 || *finger > 4)) {
        game_log::warn(kWho, "finger number outside 0-4 ignored: " + std::to_string(*finger));
        return nullptr;
    }
    return finger;
}

}  // namespace

NailBlueprint::NailBlueprint(NailMainScene* scene) : _scene(scene) { init(); }

// The listeners capture this object, so they are removed here as well, in case onExit did not run.
NailBlueprint::~NailBlueprint() { releaseListeners(); }

// Without a scene the node pointers stay null and the list of designs stays empty, both of which
// the event and tap handlers check for.
void NailBlueprint::init() {
    if (!_scene) return;
    bindNodes();
    initCutHand();
    initBlueprintDatas();
}

void NailBlueprint::bindNodes() {
    initAllHand();
    initSingleHand();
}

void NailBlueprint::initAllHand() {
    _allPhoto = _scene->getBlueprintSp();
    if (!_allPhoto) return;
    // zoom reads this place and scale back when the photo shrinks, so they are saved while it
    // still stands where the layout put it.
    _allPhoto->saveCurrentPosition();
    _allPhoto->saveCurrentScale();
    _allSavedZ = _allPhoto->getLocalZOrder();
    _allPhoto->noClickMoveEffect();
    _allClickLayer = engine::createWith<ClickedLayer>();
    if (_allClickLayer) {
        _allClickLayer->setName("initAllHandClickLayer");
        _allClickLayer->hide();
        _allPhoto->addChild(_allClickLayer);
        // zoom gets the layer back from the photo through the user object, so the same code serves
        // both photos.
        _allPhoto->setUserObject(_allClickLayer);
        _allClickLayer->setOnclickedEndCall(
            [this](engine::Node* node, ZQTouchEvent* event) { blueprintInAllHandClicked(node, event); });
    }
    // The photo and its click layer share one handler: the photo takes the tap that enlarges, and
    // the layer, shown once enlarged, takes the tap that shrinks.
    _allPhoto->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { blueprintInAllHandClicked(node, event); });
    _allHand = childSprite(_allPhoto, "hand");
    if (!_allHand) return;
    for (int i = 0; i < 5; ++i) _nails[i] = childSprite(_allHand, numbered("%s%03d", "", i + 1));
    ZQSprite* mask = childSprite(_allHand, "006");
    engine::Node* handLayer = Utils4Me::getChildByName(_allHand, "hand_layer");
    // If one of these is missing, the fifth nail stays where the layout has it, unclipped.
    if (!mask || !handLayer || !_nails[4]) return;
    _fifthClip = morvaxen::createClippingNode(textureCopy(mask));
    if (!_fifthClip) return;
    // The mask's origin goes through world space because the clip gets a different parent. The
    // clip also takes the mask's rotation and scale, so the copied stencil lies where the mask
    // was.
    _fifthClip->setPosition(handLayer->convertToNodeSpace(mask->convertToWorldSpace(engine::Vec2::ZERO)));
    _fifthClip->setRotation(mask->getRotation());
    _fifthClip->setScale(mask->getScale());
    handLayer->addChild(_fifthClip);
    mask->setVisible(false);
    Utils4Me::changeLayer(_nails[4], _fifthClip, false);
    // The nail's old placement was relative to its former parent. Inside the clip it starts at the
    // origin, unrotated and unscaled, since the clip already carries the mask's rotation and
    // scale.
    _nails[4]->setAnchorPoint(engine::Vec2::ZERO);
    _nails[4]->setPosition(engine::Vec2::ZERO);
    _nails[4]->setRotation(0);
    _nails[4]->setScale(1);
}

void NailBlueprint::initSingleHand() {
    _singlePhoto = _scene->getBlueprintInNail();
    if (!_singlePhoto) return;
    _singlePhoto->noClickMoveEffect();
    _singleClickLayer = engine::createWith<ClickedLayer>();
    if (_singleClickLayer) {
        _singleClickLayer->setName("initSingleHandClickLayer");
        _singlePhoto->addChild(_singleClickLayer);
        _singleClickLayer->setPosition(_singlePhoto->convertToNodeSpace(Utils4Me::getWinMiddle()));
        _singlePhoto->setUserObject(_singleClickLayer);
        _singleClickLayer->hide();
        _singleClickLayer->setOnclickedEndCall(
            [this](engine::Node* node, ZQTouchEvent* event) { blueprintInSingleHandClicked(node, event); });
    }
    _singlePhoto->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { blueprintInSingleHandClicked(node, event); });
    _singlePhoto->saveCurrentPosition();
    _singlePhoto->saveCurrentScale();
    // In this view zoom raises the photo's parent, not the photo, so it is the parent's order that
    // has to be restored.
    if (engine::Node* parent = _singlePhoto->getParent()) _singleParentSavedZ = parent->getLocalZOrder();
    // The single photo's hand and nail: the layout's, or made here (the layout keeps the name
    // "nail" for the editor's own nail).
    _singleHand = dynamic_cast<ZQSprite*>(Utils4Me::getChildByName(_singlePhoto, "hand"));
    if (!_singleHand) {
        _singleHand = ZQSprite::create();
        if (!_singleHand) return;
        _singleHand->setName("hand");
        const engine::Size size = _singlePhoto->getContentSize();
        _singleHand->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        _singlePhoto->addChild(_singleHand);
    }
    // The photo's own picture serves as the stencil, so the hand does not show outside it. If no
    // clipping node is made, the hand stays a plain child of the photo.
    if (engine::ClippingNode* cut = morvaxen::createClippingNode(textureCopy(_singlePhoto))) {
        _singlePhoto->addChild(cut);
        Utils4Me::changeLayer(_singleHand, cut, false);
    }
    _singleNail = dynamic_cast<ZQSprite*>(Utils4Me::getChildByName(_singleHand, "nail"));
    if (!_singleNail) {
        _singleNail = ZQSprite::create();
        if (!_singleNail) return;
        _singleNail->setName("nail");
        _singleHand->addChild(_singleNail, 1);
    }
}

// Needs the photo and hand found by initAllHand. The hand goes under a clip shaped like the photo,
// and the nails go with it as its descendants.
void NailBlueprint::initCutHand() {
    if (!_allPhoto || !_allHand) return;
    _cutHand = morvaxen::createClippingNode(textureCopy(_allPhoto));
    if (!_cutHand) return;
    _allPhoto->addChild(_cutHand);
    Utils4Me::changeLayer(_allHand, _cutHand, false);
}

void NailBlueprint::initBlueprintDatas() {
    morvaxen_Nail::NailSceneModel* model = _scene->getModel().get();
    if (!model) return;
    const auto& ids = model->getEnterData().ids;
    // Entry 0 holds the stage's id. A missing entry, an empty id and an id without a row all end
    // in the same warning, with no designs made.
    const auto stage = ids.find(0);
    const ChapterNode* node = stage == ids.end() || stage->second.empty()
                                  ? nullptr
                                  : morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stage->second);
    if (!node) {
        game_log::warn(kWho, "no stage row, no target design shown");
        return;
    }
    PictureAll::InitData();
    PictureSingle::InitData();
    const PictureAll* design = ConfigDataTemplateXml<PictureAll>::find(std::to_string(node->picId));
    if (!design) {
        game_log::warn(kWho, "no PictureAll row for the stage's picture " + std::to_string(node->picId));
        return;
    }
    if (_allHand) _allHand->loadSpriteTexture(numbered("%s%02d.png", "game/nail/hand_iphone/hand", design->skin).c_str(), false, true);
    if (_singleHand)
        _singleHand->loadSpriteTexture(morvaxen::fingerSkinPath(design->skin).c_str(), false, true);
    const std::array<std::string, 5> keys = design->fingerKeys();
    // The first finger's row decides the shape for all five nails and the single one. A missing
    // row or a number of 0 or less keeps the default shape 1. The paths below depend on it, so
    // they are built afterwards.
    if (const PictureSingle* first = ConfigDataTemplateXml<PictureSingle>::find(keys[0])) {
        if (first->nailShapeNumber() > 0) _shape = first->nailShapeNumber();
    }
    const std::string form = morvaxen::nailFormPath(_shape);
    const std::string highlight = morvaxen::highlightPath(_shape);
    for (int i = 0; i < 5; ++i) {
        ZQSprite* nail = _nails[i];
        if (!nail) continue;
        nail->loadSpriteTexture(form.c_str(), false, true);
        // Fingers 0 to 3 get a centred highlight. The fifth nail sits in the clip with its anchor
        // at the corner, so it gets its own highlight picture, placed at the origin; for shape 3
        // that is "highlight_shade03.png".
        if (i < 4) {
            addCentred(nail, highlight, BlueprintData::kHighlightZOrder);
            continue;
        }
        if (_fifthClip) {
            auto* stencil = dynamic_cast<engine::Sprite*>(_fifthClip->getStencil());
            engine::Sprite* mask = engine::Sprite::create(numbered("%s%02d.png", "game/nail/nailform_iphone/shade", _shape));
            if (stencil && mask) {
                // The stencil node stays and just takes over the new picture, so the clip keeps
                // its placement. The sprite made above merely carries the texture and its
                // rectangle, and if it does not load the earlier stencil shape remains.
                stencil->setTexture(mask->getTexture());
                stencil->setTextureRect(mask->getTextureRect());
            }
        }
        if (ZQSprite* shade = ZQSprite::create(numbered("%s%02d.png", "game/nail/nailform_iphone/highlight_shade", _shape).c_str(), true)) {
            shade->setAnchorPoint(engine::Vec2::ZERO);
            shade->setPosition(engine::Vec2::ZERO);
            nail->addChild(shade, BlueprintData::kHighlightZOrder);
        }
    }
    if (_singleNail) {
        _singleNail->loadSpriteTexture(form.c_str(), false, true);
        addCentred(_singleNail, highlight, BlueprintData::kHighlightZOrder);
    }
    for (int i = 0; i < 5; ++i) {
        // A missing nail adds a null entry, which keeps each index equal to its finger number.
        _designs.push_back(_nails[i] ? std::make_shared<BlueprintData>(_nails[i], keys[i]) : nullptr);
    }
}

void NailBlueprint::onEnter() {
    initAllListeners();
    _allZoomed = false;
    _singleZoomed = false;
}

void NailBlueprint::onExit() { releaseListeners(); }

void NailBlueprint::initAllListeners() {
    // A repeated onEnter without onExit would otherwise register both listeners twice.
    if (_afterListener) return;
    _afterListener = engine::EventListenerCustom::create("RotateHandAfter", [this](engine::EventCustom* event) {
        if (const int* finger = fingerOf(event)) moveDesign(*finger, true);
    });
    _backListener = engine::EventListenerCustom::create("RotateHandBack", [this](engine::EventCustom* event) {
        const int* finger = fingerOf(event);
        // A valid number moves that finger's design back, and no number at all means the model's
        // current finger. A number such as 7 also comes back as null from fingerOf, but its user
        // data is present, so nothing moves.
        if (finger) moveDesign(*finger, false);
        else if (event && !event->getUserDataAs<int>() && _scene && _scene->getModel())
            moveDesign(_scene->getModel()->getFingerNum(), false);
    });
    dispatcher()->addEventListenerWithFixedPriority(_afterListener, -1);
    dispatcher()->addEventListenerWithFixedPriority(_backListener, -1);
}

void NailBlueprint::releaseListeners() {
    if (_afterListener) dispatcher()->removeEventListener(_afterListener);
    if (_backListener) dispatcher()->removeEventListener(_backListener);
    // Clearing the pointers makes a second call harmless, lets onEnter register again and turns
    // isEntered false.
    _afterListener = nullptr;
    _backListener = nullptr;
}

void NailBlueprint::moveDesign(int finger, bool toSingle) {
    // The list is empty when no design was loaded, so its size is checked instead of a fixed 5.
    if (finger < 0 || finger >= static_cast<int>(_designs.size()) || !_designs[finger]) return;
    ZQSprite* target = toSingle ? _singleNail : _nails[finger];
    if (target) _designs[finger]->changeNail(target);
}

void NailBlueprint::blueprintInAllHandClicked(engine::Node*, ZQTouchEvent*) { zoom(_allPhoto, _allZoomed, false); }

void NailBlueprint::blueprintInSingleHandClicked(engine::Node*, ZQTouchEvent*) {
    zoom(_singlePhoto, _singleZoomed, true);
}

// Toggles one photo. From small, the goal is scale 1 at the window's middle; from enlarged, it is
// the saved scale and place. The flag is a reference to the member of the photo in question, so
// the flip below is kept for the next tap.
void NailBlueprint::zoom(ZQSprite* photo, bool& zoomed, bool single) {
    if (!photo) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    // The flag flips before the movement ends, so a tap in between would start a second, opposite
    // action. The end step enables the photo again.
    photo->setEnabled(false, true);
    auto* clickLayer = dynamic_cast<ClickedLayer*>(photo->getUserObject());
    if (clickLayer) clickLayer->hide();
    float scale = photo->getSavedScale();
    engine::Vec2 position = photo->getSavedPosition();
    if (!zoomed) {
        scale = 1;
        engine::Node* parent = photo->getParent();
        // A node's position is given in its parent's space, so the window's middle is converted
        // first.
        position = parent ? parent->convertToNodeSpace(Utils4Me::getWinMiddle()) : Utils4Me::getWinMiddle();
    }
    zoomed = !zoomed;
    // The two steps read the flag through this pointer when they run, so this object has to exist
    // as long as the action does.
    const bool* flag = &zoomed;
    engine::Node* raised = single ? photo->getParent() : photo;
    const int savedZ = single ? _singleParentSavedZ : _allSavedZ;
    // Growing raises the order before the movement, so the photo passes over its neighbours.
    // Shrinking hides the text first, so it does not shrink along with the photo.
    auto start = engine::CallFunc::create([photo, flag, raised] {
        if (*flag) {
            if (raised) raised->setLocalZOrder(kZoomedZOrder);
        } else if (engine::Node* text = Utils4Me::getChildByName(photo, "text_bg")) {
            text->setVisible(false);
        }
    });
    // The order drops back only after shrinking is complete, which keeps the photo on top on its
    // way, and the text appears only at full size.
    auto end = engine::CallFunc::create([photo, flag, raised, savedZ, clickLayer] {
        if (*flag) {
            if (engine::Node* text = Utils4Me::getChildByName(photo, "text_bg")) text->setVisible(true);
        } else if (raised) {
            raised->setLocalZOrder(savedZ);
        }
        photo->setEnabled(true, true);
        if (clickLayer) {
            // The layer is a child of the photo, whose place and scale have just changed, so the
            // window's middle is converted anew.
            clickLayer->setPosition(photo->convertToNodeSpace(Utils4Me::getWinMiddle()));
            if (*flag) clickLayer->show();
            else clickLayer->hide();
        }
    });
    photo->runAction(engine::Sequence::create(
        start, engine::Spawn::create(engine::ScaleTo::create(kZoomSeconds, scale), engine::MoveTo::create(kZoomSeconds, position)),
        end));
}
