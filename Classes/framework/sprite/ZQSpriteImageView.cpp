/*
 * Fits a picture held by an inner nine-slice sprite to the size of the view. Both initWithFile
 * variants run init, which creates an empty inner sprite, then fill that sprite and finish in
 * loadTextureAfter. A later loadSpriteTexture swaps in a new inner sprite instead and finishes in
 * the same place. Size changes arrive through setContentSize, which ends in refreshScale9Sprite to
 * fit the inner sprite again.
 */
#include "framework/sprite/ZQSpriteImageView.h"

#include "framework/utils/GameLog.h"

#include "engine/nodes/Scale9Sprite.h"

using engine::Scale9Sprite;
using engine::Size;

namespace {

// Both sides must be zero: 0 by 80 counts as a given size and can be kept.
bool isZero(const Size& size) { return size.width == 0 && size.height == 0; }

}  // namespace

ZQSpriteImageView* ZQSpriteImageView::create(const char* file, bool premultiplied) {
    return engine::createWithInit<ZQSpriteImageView>(
        [&](ZQSpriteImageView* view) { return view->initWithFile(file, premultiplied); });
}

ZQSpriteImageView* ZQSpriteImageView::create() { return engine::createWith<ZQSpriteImageView>(); }

bool ZQSpriteImageView::init() {
    if (!engine::Sprite::init()) return false;
    initScale9Sprite();
    // A child draws the picture, so the view's opacity and colour reach it only by cascading.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// ---------------------------------------------------------------- the inner sprite

void ZQSpriteImageView::initScale9Sprite() { adoptInner(Scale9Sprite::create()); }

// The view's fields are the lasting record of the nine-slice settings and the grey state, and each
// new inner sprite gets them here. The argument must not be null; loadInner checks that before
// calling.
void ZQSpriteImageView::adoptInner(Scale9Sprite* inner) {
    if (_inner) _inner->removeFromParent();
    _inner = inner;
    _inner->setAnchorPoint(engine::Vec2::ZERO);
    _inner->setScale9Enabled(_scale9Enabled);
    _inner->setCapInsets(_capInsets);
    _inner->setCascadeOpacityEnabled(true);
    _inner->setCascadeColorEnabled(true);
    if (isGrayEnabled()) _inner->setState(Scale9Sprite::State::GRAY);
    getProtectedNode()->addChild(_inner);
}

bool ZQSpriteImageView::loadInner(const std::string& file) {
    Scale9Sprite* loaded = isSpriteFrameName() ? Scale9Sprite::createWithSpriteFrameName(file, _capInsets)
                                               : Scale9Sprite::create(file, _capInsets);
    if (!loaded) {
        game_log::error("loadSpriteTexture", "cannot load " + file);
        return false;
    }
    adoptInner(loaded);
    return true;
}

void ZQSpriteImageView::refreshScale9Sprite() {
    if (!_inner) return;
    if (_inner->isScale9Enabled()) {
        // Undoes the scale that the other mode may have left, since here the content size alone
        // does the stretching.
        _inner->setScale(1);
        _inner->setContentSize(getContentSize());
        return;
    }
    const Size natural = _inner->getOriginalSize();
    _inner->setContentSize(natural);
    // Guards the divisions below against an empty picture. A 50 by 40 picture in a 100 by 20 view
    // gets the scales 2 and 0.5.
    if (natural.width != 0 && natural.height != 0) {
        _inner->setScale(getContentSize().width / natural.width, getContentSize().height / natural.height);
    }
}

// ---------------------------------------------------------------- loading

bool ZQSpriteImageView::initWithFile(const char* file, bool premultiplied) {
    if (!init()) return false;
    bool loaded = false;
    {
        // The inner block confines the premultiplied choice to this one load.
        PremultipliedScope scope(premultiplied);
        loaded = _inner->initWithFile(file ? file : "", _capInsets);
    }
    if (!loaded) {
        game_log::error("initWithFile", std::string("cannot load ") + (file ? file : ""));
        return false;
    }
    return loadTextureAfter(file);
}

bool ZQSpriteImageView::initWithFile(const char* file, const engine::Rect& rect, bool premultiplied) {
    if (!init()) return false;
    engine::Sprite* piece = nullptr;
    {
        PremultipliedScope scope(premultiplied);
        piece = engine::Sprite::create(file ? file : "", rect);
    }
    if (!piece || !_inner->initWithSprite(piece, _capInsets)) {
        game_log::error("initWithFile", std::string("cannot load ") + (file ? file : ""));
        return false;
    }
    return loadTextureAfter(file);
}

bool ZQSpriteImageView::loadTextureAfter(const char* file) {
    _loaded = true;
    setSpriteFileName(file);
    // The base setter is called directly so that a picture's natural size is not recorded as the
    // kept size. With a kept size, the view's own setter changes no size and only fits the new
    // picture to the current one.
    if (!_keepContentSize || isZero(_keptContentSize))
        ZQSprite::setContentSize(_inner->getContentSize());
    else
        setContentSize(_keptContentSize);
    _inner->setColor(engine::Color3B::WHITE);
    _inner->setOpacity(255);
    return true;
}

// Nothing is left to do here, as loadSpriteTexture has finished its work by the time it returns.
void ZQSpriteImageView::asyncLoadCallback(engine::Ref*, bool) {}

void ZQSpriteImageView::loadLazySpriteTexture() {
    if (_inner && !_inner->initWithFile(kPlaceholderFile)) {
        game_log::error("loadLazySpriteTexture", "the placeholder base/none.png is missing");
    }
    if (_inner) ZQSprite::setContentSize(_inner->getContentSize());
    // Lets the next loadSpriteTexture replace the placeholder with the real picture; while the
    // flag is true that call returns at once.
    _loaded = false;
}

void ZQSpriteImageView::loadSpriteTexture(bool) {
    if (_loaded) return;
    if (!loadInner(getSpriteFileName())) {
        // Also keeps later calls from trying the same file again until the flag is cleared.
        _loaded = true;  // the image shown stays
        return;
    }
    loadTextureAfter(getSpriteFileName().c_str());
}

// ---------------------------------------------------------------- size and looks

void ZQSpriteImageView::setContentSize(const Size& size) {
    // Sizes are recorded even with keeping off, so switching it on later locks the last one: after
    // 120 by 80, a request for 60 by 60 changes nothing, though the inner sprite is still
    // refitted.
    if (!_keepContentSize || isZero(_keptContentSize)) {
        _keptContentSize = size;
        ZQSprite::setContentSize(size);
    }
    refreshScale9Sprite();
}

void ZQSpriteImageView::setBlendFunc(const engine::BlendFunc& blend) {
    if (_inner) _inner->setBlendFunc(blend);
}

const engine::BlendFunc& ZQSpriteImageView::getBlendFunc() const {
    return _inner ? _inner->getBlendFunc() : ZQSprite::getBlendFunc();
}

void ZQSpriteImageView::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    if (_inner) _inner->setScale9Enabled(enabled);
    refreshScale9Sprite();
}

void ZQSpriteImageView::setCapInsets(const engine::Rect& insets) {
    _capInsets = insets;
    if (_inner) _inner->setCapInsets(insets);
}

void ZQSpriteImageView::setGrayEnabled(bool grey, bool recursive) {
    if (_inner) _inner->setState(grey ? Scale9Sprite::State::GRAY : Scale9Sprite::State::NORMAL);
    ZQBase::setGrayEnabled(grey, recursive);
}

ZQBase* ZQSpriteImageView::clone(bool withCallbacks, bool withPlainChildren) {
    // Starts from an empty view, so a picture that fails to load does not by itself make the clone
    // null.
    ZQSpriteImageView* copy = ZQSpriteImageView::create();
    if (!copy) return nullptr;
    copy->_frameName = _frameName;
    if (!getSpriteFileName().empty() && _loaded) {
        copy->loadSpriteTexture(getSpriteFileName().c_str(), false, true);
    } else if (!getSpriteFileName().empty()) {
        // Not loaded here: neither is the clone, so that loadSpriteTexture fills it.
        copy->setSpriteFileName(getSpriteFileName().c_str());
        copy->_loaded = false;
    }
    copy->setContentSize(_keptContentSize);
    copyProperties(this, copy, withCallbacks);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    // The blend function lives in the inner sprite, which a load can replace, so it is copied
    // after the loading above.
    copy->setBlendFunc(getBlendFunc());
    copy->keepContentSize(_keepContentSize);
    copy->setCapInsets(_capInsets);
    // Ends in a refresh, which fits the inner sprite with the insets already in place.
    copy->setScale9Enabled(_scale9Enabled);
    cloneSubNodes(this, copy, withCallbacks, withPlainChildren);
    return copy;
}
