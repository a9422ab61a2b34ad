#pragma once
// A framework sprite that draws its image through an inner nine-slice sprite (a child of its
// protected node), so that the image stretches to any content size: sliced by the cap
// insets with nine-slice on, scaled as a whole with it off.
//
// Keep content size: once on, the first non-zero content size given sticks; later sizes,
// and the sizes of images loaded afterwards (suffix variants), are ignored.
//
// Loading is always synchronous. A file that does not load keeps the image shown.
#include "framework/sprite/ZQSprite.h"

#include "engine/math/Geometry.h"

namespace engine {
class Scale9Sprite;
}

class ZQSpriteImageView : public ZQSprite {
public:
    // Null when the file does not load.
    static ZQSpriteImageView* create(const char* file, bool premultiplied = true);
    // An empty view.
    static ZQSpriteImageView* create();

    ZQSpriteImageView() = default;

    bool init() override;
    bool initWithFile(const char* file, bool premultiplied) override;
    bool initWithFile(const char* file, const engine::Rect& rect, bool premultiplied) override;
    // Takes the inner sprite's image as the view's: the content size becomes the image's
    // (or the kept size), the inner sprite white and opaque.
    virtual bool loadTextureAfter(const char* file);

    void setContentSize(const engine::Size& size) override;
    // To the inner sprite.
    void setBlendFunc(const engine::BlendFunc& blend);
    const engine::BlendFunc& getBlendFunc() const;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const engine::Rect& insets);
    const engine::Rect& getCapInsets() const { return _capInsets; }
    void keepContentSize(bool keep) { _keepContentSize = keep; }
    bool isKeepContentSize() const { return _keepContentSize; }
    const engine::Size& getKeptContentSize() const { return _keptContentSize; }

    engine::Scale9Sprite* getScale9Sprite() const { return _inner; }

    void asyncLoadCallback(engine::Ref* texture, bool background) override;
    void loadLazySpriteTexture() override;
    void loadSpriteTexture(bool async) override;
    using ZQSprite::loadSpriteTexture;
    // Also switches the inner sprite to its grey or normal state.
    void setGrayEnabled(bool grey, bool recursive = false) override;
    ZQBase* clone(bool withCallbacks, bool withPlainChildren) override;

protected:
    // A new inner sprite (the old one removed) with the view's nine-slice settings.
    void initScale9Sprite();
    void refreshScale9Sprite();
    // Loads the file (or the sprite-frame name) into a new inner sprite; false, keeping the
    // old one, when it does not load.
    bool loadInner(const std::string& file);

private:
    void adoptInner(engine::Scale9Sprite* inner);

    engine::Scale9Sprite* _inner = nullptr;  // held by the protected node
    bool _scale9Enabled = false;
    engine::Rect _capInsets;
    bool _keepContentSize = false;
    engine::Size _keptContentSize;
};
