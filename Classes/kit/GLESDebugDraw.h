#pragma once
// Box2D's debug drawing through the engine's renderer: a world's shapes, joints, boxes and
// centres of mass (as the flags set with SetFlags() ask) drawn over a scene with the
// engine's position program and a colour uniform.
//
// draw() queues one custom command; when it runs, the model-view stack holds the given
// transform and every primitive is drawn at once (engine::drawImmediately), one draw call
// each, counted in the renderer's statistics. Box2D's metres become points by the ratio. The world and this
// object must outlive the frame's rendering. Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/ImmediateDraw.h"

#include <box2d/box2d.h>

namespace engine {
class GLProgram;
class Renderer;
}  // namespace engine

class GLESDebugDraw : public b2Draw {
public:
    // The colour of one particle, as particle systems store it.
    struct ParticleColor {
        uint8 r = 0, g = 0, b = 0, a = 0;
    };

    explicit GLESDebugDraw(float ratio = 1.0f);
    ~GLESDebugDraw() override;

    void draw(b2World* world, float globalZOrder, engine::Renderer* renderer, const engine::Mat4& transform);

    // Line loops in the colour.
    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    // Filled in half the colour at half opacity, outlined in the colour.
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    // The same, with a line from the centre along the axis.
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    // The x axis in red and the y axis in green, 0.4 metres long.
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // Beyond Box2D's interface, for particle systems and boxes:
    // filled in the colour, opaque.
    void DrawFlatPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color);
    // Points of ratio x radius x 8 pixels, additive, at opacity 0.35, in the first particle's
    // colour ((0.1, 0.2, 0.3) without colours).
    void DrawParticles(const b2Vec2* centers, float radius, const ParticleColor* colors, int32 count);
    void DrawAABB(const b2AABB* box, const b2Color& color);

    // x² (3 - 2x).
    static float smoothstep(float x) { return x * x * (3 - 2 * x); }

    float getRatio() const { return _ratio; }
    int getColorLocation() const { return _colorLocation; }
    int getPointSizeLocation() const { return _pointSizeLocation; }

private:
    void onDebugDraw(b2World* world, const engine::Mat4& transform);
    // The vertices (scaled by the ratio) as one primitive in the colour at that alpha.
    void drawVertices(const b2Vec2* vertices, int32 count, engine::Primitive mode, const b2Color& color, float alpha,
                      float pointSize = 1.0f,
                      const engine::BlendFunc& blend = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    void circleVertices(const b2Vec2& center, float radius, b2Vec2* out) const;

    float _ratio;
    engine::RefPtr<engine::GLProgram> _program;
    int _colorLocation = -1;
    int _pointSizeLocation = -1;
    engine::Renderer* _renderer = nullptr;  // of the command running
};
