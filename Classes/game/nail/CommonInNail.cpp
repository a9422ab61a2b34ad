#include "game/nail/CommonInNail.h"

#include "game/nail/NailGoodsTip.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"

#include "framework/sprite/ZQSprite.h"

CommonInNail::CommonInNail(NailMainScene* scene, engine::Node* commonLayer)
    : _scene(scene), _commonLayer(commonLayer) {
    init();
}

CommonInNail::~CommonInNail() {
    delete _goodsTip;
    _goodsTip = nullptr;
    _model.reset();
}

morvaxen_Nail::NailSceneModel* CommonInNail::model() {
    // Taken on first use: the scene may make this object before its own model.
    if (!_model && _scene) _model = _scene->getModel();
    return _model.get();
}

void CommonInNail::init() {
    bindNode();
    initNailGoodsTip();
}

void CommonInNail::bindNode() {
    _itemTemplate = nullptr;
    // Without a layer (the scene's stand-in before its layout is bound) there is nothing to bind.
    if (_commonLayer == nullptr) return;
    _itemTemplate = nail_nodes::findSprite(_commonLayer, "item_icon", "CommonInNail");
}

void CommonInNail::initNailGoodsTip() {
    delete _goodsTip;
    _goodsTip = new NailGoodsTip(_scene);
}

void CommonInNail::hideNailGoodsTip() {
    if (_goodsTip != nullptr) _goodsTip->hide();
}
