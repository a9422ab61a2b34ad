#pragma once
// The framework's sprite: an engine sprite with the ZQBase mix-in and a protected node
// (ZQNode) that remembers the file (or sprite-frame name) its image came from.
//
// Loaded or not: a sprite shows its real image (loaded) or the small placeholder
// "base/none.png" (unloaded, the file name kept). unloadSpriteTexture() and
// loadSpriteTexture() move between the two, synchronously or in the background through the
// engine's texture cache; a sprite starts at most one load at a time (it counts as loaded as
// soon as a load starts). A failed background load puts it back to unloaded, so the next
// loadSpriteTexture() tries again. Reloading keeps the anchor point, colour, opacity and
// flips; the content size becomes the new image's.
//
// Variants: the press feedback and the disabled look load the file name with a suffix
// before the extension (img/btn.png with "_s" shows img/btn_s.png), or, with the suffix "|",
// a whole other file; removing the suffix goes back (to the normal file name for "|").
#include "framework/touch/ZQNode.h"

#include "engine/math/Geometry.h"
#include "engine/nodes/Sprite.h"

#include <cstdint>
#include <string>

namespace engine {
class Ref;
class SpriteFrame;
class Texture2D;
}  // namespace engine

class ZQSprite : public ZQNode<engine::Sprite> {
public:
    static constexpr const char* kPlaceholderFile = "base/none.png";

    // An empty sprite.
    static ZQSprite* create();
    static ZQSprite* create(const char* file, bool premultiplied = true);
    static ZQSprite* spriteWithFile(const char* file) { return create(file, true); }
    // Shows the placeholder; loadSpriteTexture brings the file.
    static ZQSprite* spriteWithoutLoad(const char* file);
    static ZQSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static ZQSprite* createWithSpriteFrameName(const char* name);
    // An empty sprite whose file name counts as a sprite-frame name.
    static ZQSprite* createWithSpriteFrame();
    // file (when given) is remembered, so that suffix variants work.
    static ZQSprite* createWithTexture(engine::Texture2D* texture, const char* file = nullptr);

    ZQSprite() = default;

    // Completion of a load: texture (a Texture2D, or null) replaces the image; a failed
    // background load may be tried again. A background load's request holds the sprite
    // (also when the cache drops the request unanswered).
    virtual void asyncLoadCallback(engine::Ref* texture, bool background);
    virtual void asyncLoadFailCallback();
    // Shows the placeholder, keeping the file name.
    virtual void loadLazySpriteTexture();
    // premultiplied false decodes the file without premultiplying its alpha.
    virtual bool initWithFile(const char* file, bool premultiplied);
    virtual bool initWithFile(const char* file, const engine::Rect& rect, bool premultiplied);
    virtual bool initWithSpriteFrameName(const char* name);
    void loadSpriteTexture(bool async) override;
    // Remembers file as not loaded, then loads it (premultiplied false only for synchronous
    // loads).
    virtual void loadSpriteTexture(const char* file, bool async, bool premultiplied);
    void loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;
    void unloadSpriteTexture() override;
    // Content size times the node's scale.
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    // Also shows the disabled variant while disabled, when a disabled suffix is set.
    void setEnabled(bool enabled, bool recursive = false) override;
    ZQBase* clone(bool withCallbacks, bool withPlainChildren) override;

    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;

    const std::string& getSpriteFileName() const { return _spriteFileName; }
    void setSpriteFileName(const char* file);
    // Changes whenever the file name is set, to a number no setting in the process had
    // before: a caller that remembers it can tell the name is still the one it gave.
    uint64_t getSpriteFileNameRevision() const { return _spriteFileNameRevision; }
    bool isSpriteLoaded() const { return _loaded; }
    bool isSpriteFrameName() const { return _frameName; }

protected:
    int zqInstanceType() const override { return kInstanceSprite; }

    // Sets the image loader's premultiplied-alpha switch for its life, then puts it back.
    class PremultipliedScope {
    public:
        explicit PremultipliedScope(bool premultiplied);
        ~PremultipliedScope();
        PremultipliedScope(const PremultipliedScope&) = delete;
        PremultipliedScope& operator=(const PremultipliedScope&) = delete;

    private:
        bool _previous;
    };

    // What a reload keeps: anchor point, colour, opacity and flips.
    struct Look {
        engine::Vec2 anchor;
        engine::Color3B color;
        uint8_t opacity = 255;
        bool flippedX = false, flippedY = false;
    };
    Look currentLook() const;
    void restoreLook(const Look& look);

    bool _loaded = true;
    bool _frameName = false;
    // Counts the texture loads started; a background load answers only while it is the last.
    unsigned _loadCount = 0;

private:
    static uint64_t newFileNameRevision();

    // Set only with its revision.
    std::string _spriteFileName;
    uint64_t _spriteFileNameRevision = newFileNameRevision();
};
