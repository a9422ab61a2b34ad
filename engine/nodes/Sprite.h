#pragma once
// A textured quad: a rectangle of a texture (or of a sprite frame) drawn at the node's
// content size, anchored at its middle by default.
//
// Textures from files are stored top-down, so texture coordinate t = 0 is the picture's
// top. A rectangle larger than the texture, on a texture set to repeat, tiles it. Flips
// swap the texture coordinates. Colour and opacity tint the quad; with opacity-modifies-
// colour (the default for premultiplied textures) the colour is multiplied by the opacity.
// The blend function follows the texture: premultiplied (ONE, ONE_MINUS_SRC_ALPHA), else
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), until set.
//
// draw() queues the quad (position 3 floats, colour 4 bytes, texture coordinates 2 floats;
// getQuad() for drawing it directly) with the node's program state, into whatever the
// renderer collects now: the frame, or the render target that is open. A sprite with no
// texture draws its colour (a white texture stands in).
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    // Every initialisation ends here.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // The rectangle of the texture shown (pixels, from the top-left); the content size
    // becomes its size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // A frame of the current texture, rectangle, rotation and offset.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void updateColor() override;
    void setTextureCoords(const Rect& rect);
    void setVertexRect(const Rect& rect);
    void updateBlendFunc();
    void refreshQuad();

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = true;
    V3F_C4B_T2F_Quad _quad;
};

}  // namespace engine
