#pragma once
// A picture cut into nine parts by cap insets, so that it stretches to any content size with
// its corners unscaled: the corners keep their size, the edges stretch along one axis and the
// centre along both. Where the content is smaller than the two caps of an axis, both caps
// shrink in proportion. With nine-slice off the whole picture stretches to the content size.
//
// The insets are a rectangle in the picture (pixels, from its top-left): the centre part.
// Zero insets mean the centre third of each axis.
//
// The picture lives in an inner sprite (getSprite()): its texture, rectangle, blend function
// and program state are what the nine parts draw with; the node's displayed colour and
// opacity tint them. The grey state puts a grey program on the inner sprite (luminance
// 0.299 R + 0.587 G + 0.114 B), the normal state the default sprite program;
// setGLProgramState() sets any program on the inner sprite.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class SpriteFrame;

class Scale9Sprite : public Node {
public:
    enum class State { NORMAL, GRAY };

    // Empty (nothing drawn until a picture is set).
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    Scale9Sprite();
    ~Scale9Sprite() override;

    bool init() override;
    // The picture of the file; the cap insets, nine-slice flag and state stay, the content
    // size becomes the picture's size. False (nothing changed) when the file does not load.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    // Shows the texture, rectangle and blend function of the sprite.
    virtual bool initWithSprite(Sprite* sprite, const Rect& capInsets);

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool enabled) { _scale9Enabled = enabled; }
    bool isScale9Enabled() const { return _scale9Enabled; }
    // The picture's own size.
    const Size& getOriginalSize() const { return _originalSize; }

    void setState(State state);
    State getState() const { return _state; }

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _sprite ? _sprite->getTexture() : nullptr; }
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const;
    void setGLProgramState(GLProgramState* state) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The quads of the picture's rectangle (texture of textureSize pixels) cut by the insets
    // and stretched to the size; white, for drawing and tests.
    static std::vector<V3F_C4B_T2F_Quad> sliceQuads(const Size& textureSize, const Rect& rect, const Rect& insets,
                                                    const Size& size, bool sliced);

private:
    RefPtr<Sprite> _sprite;
    Rect _capInsets;
    bool _scale9Enabled = true;
    Size _originalSize;
    State _state = State::NORMAL;
};

}  // namespace engine
