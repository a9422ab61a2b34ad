/*
 * Lets a sprite swap its picture while its remembered name, look and loading state stay
 * consistent. The file-name loaders and the suffix variants set the name, clear _loaded and end in
 * loadSpriteTexture(bool), which takes a sprite frame, a cached texture or a background request.
 * Answers come back through asyncLoadCallback or asyncLoadFailCallback, and _loadCount tells which
 * request they belong to. The look is read before each such re-initialisation and put back after
 * it.
 */
#include "framework/sprite/ZQSprite.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <atomic>

using engine::Rect;

namespace {

bool isWholeFileSuffix(const char* suffix) { return ZQUtils::startWith(suffix, "|"); }

}  // namespace

// The switch belongs to the image loader, not to a sprite, so it must not stay changed after the
// load. Remembering the previous value rather than assuming true lets scopes nest.
ZQSprite::PremultipliedScope::PremultipliedScope(bool premultiplied)
    : _previous(engine::Image::isPNGPremultipliedAlphaEnabled()) {
    engine::Image::setPNGPremultipliedAlphaEnabled(premultiplied);
}

ZQSprite::PremultipliedScope::~PremultipliedScope() { engine::Image::setPNGPremultipliedAlphaEnabled(_previous); }

// ---------------------------------------------------------------- creation

ZQSprite* ZQSprite::create() { return engine::createWith<ZQSprite>(); }

// One counter serves the whole class, so two sprites never share a revision, even with equal
// names. It has no locking, so names must be set on a single thread.
uint64_t ZQSprite::newFileNameRevision() {
    static uint64_t revisions = 0;
    return ++revisions;
}

void ZQSprite::setSpriteFileName(const char* file) {
    _spriteFileName = file ? file : "";
    _spriteFileNameRevision = newFileNameRevision();
}

ZQSprite* ZQSprite::create(const char* file, bool premultiplied) {
    return engine::createWithInit<ZQSprite>([&](ZQSprite* s) { return s->initWithFile(file, premultiplied); });
}

ZQSprite* ZQSprite::spriteWithoutLoad(const char* file) {
    ZQSprite* sprite = create();
    if (!sprite) return nullptr;
    // The placeholder goes in first and leaves _loaded false; the name set afterwards is what the
    // next loadSpriteTexture(bool) fetches.
    sprite->loadLazySpriteTexture();
    if (file) sprite->setSpriteFileName(file);
    return sprite;
}

ZQSprite* ZQSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return engine::createWithInit<ZQSprite>([frame](ZQSprite* s) { return s->initWithSpriteFrame(frame); });
}

ZQSprite* ZQSprite::createWithSpriteFrameName(const char* name) {
    return engine::createWithInit<ZQSprite>([name](ZQSprite* s) { return s->initWithSpriteFrameName(name); });
}

ZQSprite* ZQSprite::createWithSpriteFrame() {
    ZQSprite* sprite = create();
    // _loaded keeps its initial true, so loadSpriteTexture(bool) does nothing yet; the overload
    // that takes a name clears it and then looks that name up as a frame.
    if (sprite) sprite->_frameName = true;
    return sprite;
}

ZQSprite* ZQSprite::createWithTexture(engine::Texture2D* texture, const char* file) {
    ZQSprite* sprite = engine::createWithInit<ZQSprite>([texture](ZQSprite* s) { return s->initWithTexture(texture); });
    if (sprite && file) sprite->setSpriteFileName(file);
    return sprite;
}

bool ZQSprite::initWithFile(const char* file, bool premultiplied) {
    _loaded = true;
    setSpriteFileName(file);
    // Must live until the engine call below returns, since a file read there is decoded under this
    // setting.
    PremultipliedScope scope(premultiplied);
    return engine::Sprite::initWithFile(_spriteFileName);
}

bool ZQSprite::initWithFile(const char* file, const Rect& rect, bool premultiplied) {
    _loaded = true;
    setSpriteFileName(file);
    PremultipliedScope scope(premultiplied);
    return engine::Sprite::initWithFile(_spriteFileName, rect);
}

bool ZQSprite::initWithSpriteFrameName(const char* name) {
    // The name is stored before the lookup, so it is remembered even when no such frame exists and
    // false is returned.
    setSpriteFileName(name);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(_spriteFileName);
    if (!frame) {
        game_log::error("initWithSpriteFrameName", "no sprite frame " + _spriteFileName);
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool ZQSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    _loaded = true;
    _frameName = true;
    return engine::Sprite::initWithSpriteFrame(frame);
}

// ---------------------------------------------------------------- loading

ZQSprite::Look ZQSprite::currentLook() const {
    return Look{getAnchorPoint(), getColor(), getOpacity(), isFlippedX(), isFlippedY()};
}

void ZQSprite::restoreLook(const Look& look) {
    setAnchorPoint(look.anchor);
    setColor(look.color);
    setOpacity(look.opacity);
    setFlippedX(look.flippedX);
    setFlippedY(look.flippedY);
}

void ZQSprite::loadLazySpriteTexture() {
    engine::Texture2D* placeholder = engine::TextureCache::getInstance()->addImage(kPlaceholderFile);
    if (!placeholder)
        game_log::error("loadLazySpriteTexture", "the placeholder base/none.png is missing");
    if (placeholder)
        initWithTexture(placeholder);
    else
        init();
    // Set last, on both paths: even with the placeholder missing, the sprite counts as unloaded
    // and can still fetch its real picture.
    _loaded = false;
}

void ZQSprite::unloadSpriteTexture() {
    if (!_loaded) return;
    const engine::Vec2 anchor = getAnchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

void ZQSprite::loadSpriteTexture(bool async) {
    if (_loaded) return;
    // Frames come from the frame cache within this call, so async makes no difference here.
    if (_frameName) {
        const Look look = currentLook();
        initWithSpriteFrameName(_spriteFileName.c_str());
        restoreLook(look);
        _loaded = true;
        return;
    }
    // Set before the request goes out, so a second call while it is pending returns at the top
    // instead of asking again.
    _loaded = true;
    // If load 1 asks for a.png and the cell is then refilled with b.png as load 2, the late answer
    // to load 1 finds _loadCount at 2 and is dropped.
    const unsigned load = ++_loadCount;
    if (async) {
        // The request holds the sprite until it is answered or the cache drops it. A load
        // that a later one overtook is ignored, so a refilled list cell never ends on the
        // picture of the goods it showed before.
        const engine::RefPtr<ZQSprite> self(this);
        engine::TextureCache::getInstance()->addImageAsync(
            _spriteFileName,
            [self, load](engine::Texture2D* texture) {
                if (load == self->_loadCount) self->asyncLoadCallback(texture, true);
            },
            [self, load] {
                if (load == self->_loadCount) self->asyncLoadFailCallback();
            });
        return;
    }
    asyncLoadCallback(engine::TextureCache::getInstance()->addImage(_spriteFileName), false);
}

void ZQSprite::asyncLoadCallback(engine::Ref* texture, bool background) {
    // The cast turns null, or an object that is not a texture, into the failure branch. After a
    // failed synchronous load _loaded stays true, so loadSpriteTexture(bool) does not try again
    // until the sprite is unloaded or given a name to load.
    if (auto* loaded = dynamic_cast<engine::Texture2D*>(texture)) {
        const Look look = currentLook();
        initWithTexture(loaded);
        restoreLook(look);
    } else if (background) {
        _loaded = false;  // a failed background load may be retried
    }
}

void ZQSprite::asyncLoadFailCallback() {
    _loaded = false;  // the placeholder stays; the next load tries again
}

void ZQSprite::loadSpriteTexture(const char* file, bool async, bool premultiplied) {
    // Clearing _loaded is what makes the call below load at all. _frameName is left alone, so on a
    // frame sprite the new name is looked up among the sprite frames.
    setSpriteFileName(file);
    _loaded = false;
    // The scope ends with this call, so it can only cover a decode that happens inside it; a
    // background load goes on with the loader's current setting.
    if (!async && !premultiplied) {
        PremultipliedScope scope(false);
        loadSpriteTexture(false);
        return;
    }
    loadSpriteTexture(async);
}

void ZQSprite::loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) {
    if (isWholeFileSuffix(suffix)) {
        if (extra && *extra) loadSpriteTexture(extra, async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    const std::string name = ZQUtils::addFileSuffix(_spriteFileName.c_str(), suffix, extra ? extra : "");
    // An unchanged name means the variant is already shown, and skipping it saves a reload.
    if (name != _spriteFileName) loadSpriteTexture(name.c_str(), async, true);
}

void ZQSprite::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    // The suffix "|" replaced the whole name, so there is nothing to strip; the separately kept
    // normal name is the way back, and without one the picture stays.
    if (isWholeFileSuffix(suffix)) {
        if (!getNormalFileName().empty()) loadSpriteTexture(getNormalFileName().c_str(), async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    const std::string name = ZQUtils::removeFileSuffix(_spriteFileName.c_str(), suffix);
    if (name != _spriteFileName) loadSpriteTexture(name.c_str(), async, true);
}

void ZQSprite::setEnabled(bool enabled, bool recursive) {
    ZQBase::setEnabled(enabled, recursive);
    // Without a disabled suffix only the base state changes. With one the variant loads
    // synchronously, so the new look is there on return. For "|" a repeated call with the same
    // state loads again, as that path compares no names.
    if (!rareView().disabledSuffix) return;
    // A copy: loading a variant may replace what the fields hold.
    const std::string suffix = *rareView().disabledSuffix;
    const std::string extra = rareView().disabledExtra;
    if (enabled)
        loadSpriteTextureRemoveSuffix(suffix.c_str(), false);
    else
        loadSpriteTextureAddSuffix(suffix.c_str(), extra.c_str(), false);
}

// ---------------------------------------------------------------- rectangles and cloning

Rect ZQSprite::getContentRectInNode() { return Rect(engine::Vec2::ZERO, getContentSize()); }

Rect ZQSprite::getContentRectInWorld() {
    return engine::RectApplyTransform(getContentRectInNode(), getNodeToWorldTransform());
}

engine::Size ZQSprite::getContentScaleSize() {
    const engine::Size& size = getContentSize();
    // Uses this node's own scale only, not its ancestors', and keeps the sign: 100 x 50 at scales
    // -1 and 2 gives -100 x 100.
    return engine::Size(size.width * getScaleX(), size.height * getScaleY());
}

ZQBase* ZQSprite::clone(bool withCallbacks, bool withPlainChildren) {
    ZQSprite* copy = ZQSprite::create();
    if (!copy) return nullptr;
    // The copy shares the texture instead of loading the file again; a sprite with an empty
    // rectangle shows nothing, so its copy stays empty too.
    if (getTexture() && getTextureRect().size.width > 0 && getTextureRect().size.height > 0) {
        copy->initWithTexture(getTexture());
    }
    // Gives the copy a revision of its own, so a revision remembered from the original does not
    // match the clone.
    copy->setSpriteFileName(_spriteFileName.c_str());
    copy->_frameName = _frameName;
    // Copied after initWithTexture with the frame flag, so the clone of an unloaded sprite can
    // still load its picture later.
    copy->_loaded = _loaded;
    copyProperties(this, copy, withCallbacks);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->setBlendFunc(getBlendFunc());
    copy->setFlippedX(isFlippedX());
    copy->setFlippedY(isFlippedY());
    // Protected children hang on a node of their own, which the call for the ordinary children
    // does not receive.
    if (hasProtectedNode())
        cloneSubNodes(getProtectedNode(), copy->getProtectedNode(), withCallbacks, withPlainChildren);
    cloneSubNodes(this, copy, withCallbacks, withPlainChildren);
    return copy;
}
