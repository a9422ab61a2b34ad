#pragma once
// A progress bar over a sprite's picture: it shows the part of the picture that the
// percentage (0 to 100) uncovers.
//
// Bar type: the midpoint (each axis 0 to 1) is where the bar grows from, the bar change rate
// which axes grow (1 grows with the percentage, 0 always shows the whole axis). Midpoint
// (0, 0) with rate (1, 0) fills from the left edge to the right; midpoint (0.5, 0.5) with
// rate (1, 1) grows from the centre outwards.
//
// The sprite is held, not a child: its texture, rectangle, flips, blend function and program
// draw the bar, tinted by its colour and opacity times the timer's displayed colour and
// opacity (so a fade of the timer fades the bar). The content size is the sprite's.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { BAR };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Each clamped to [0, 1].
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }

    // The shown part of the picture, as shares (0 to 1) of its width and height from its
    // bottom-left corner.
    Rect getVisibleShare() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    RefPtr<Sprite> _sprite;
    Type _type = Type::BAR;
    float _percentage = 0;
    Vec2 _midpoint = Vec2(0.5f, 0.5f);
    Vec2 _barChangeRate = Vec2(1, 1);
};

}  // namespace engine
