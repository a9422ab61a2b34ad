#pragma once
// A particle emitter read from a property-list file (the common particle-designer layout),
// drawn as one textured quad per particle.
//
// Modes: gravity (particles leave at an angle and speed, pulled by gravity and by radial and
// tangential accelerations) and radius (particles circle the emitter while their radius runs
// from the start to the end radius). Lifespan, size, colour and spin run from start to end
// values over each particle's life; every start value has a variance drawn from the engine's
// seedable random source, so a seeded run repeats exactly on the virtual clock.
//
// Emission: emissionRate particles a second (the file's, else maxParticles / lifespan), at
// most maxParticles alive; after the duration (-1: never) the emitter stops, and with
// auto-remove the system leaves its parent once its last particle died.
//
// Position type: FREE particles stay where they were born in the world when the emitter
// moves; RELATIVE ones stay where they were born in the emitter's parent (they follow the
// parent, not the emitter); GROUPED ones move with the emitter.
//
// Texture: "textureImageData" (base64 of a PNG, optionally gzip-compressed) when present and
// decodable, else the file "textureFileName" next to the property list (or as named). A
// system without a texture fails to load.
//
// Numbers from the file are held to ranges (each fault logged with the file and the key):
// numbers within -100000..100000 (beyond: clamped; not finite: the key's default), the
// particle count within 0..kMaxParticles (clamped), so a hostile file cannot exhaust memory.
// Enumerations take only their known values, anything else their default: "emitterType" 0
// (gravity) or 1 (radius), default gravity; "blendFuncSource" and "blendFuncDestination" GL
// blend factors (gl_blend::isFactor), default one and one minus source alpha.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;
    // As finish size: the particle keeps its start size. As end radius: the start radius.
    static constexpr float SAME_AS_START = -1;
    static constexpr int kMaxParticles = 10000;

    // The emitter's settings (angles in degrees, times in seconds, sizes in design units).
    struct Emitter {
        Mode mode = Mode::GRAVITY;
        int totalParticles = 0;
        float duration = DURATION_INFINITY;
        float emissionRate = 0;
        float life = 0, lifeVar = 0;
        float angle = 0, angleVar = 0;
        Vec2 sourcePositionVar;
        float startSize = 0, startSizeVar = 0, endSize = SAME_AS_START, endSizeVar = 0;
        Color4F startColor, startColorVar, endColor, endColorVar;
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        // gravity mode
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false;
        // radius mode
        float startRadius = 0, startRadiusVar = 0, endRadius = SAME_AS_START, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    };

    // Null (logged) when the file is missing or malformed or its texture does not load.
    static ParticleSystem* create(const std::string& plistFile);
    // folder (ending in '/' or empty) is where "textureFileName" is looked for first.
    static ParticleSystem* createWithDictionary(const ValueMap& dictionary, const std::string& folder);

    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const ValueMap& dictionary, const std::string& folder);

    const Emitter& getEmitter() const { return _emitter; }
    // Keeps the particles alive; totalParticles is bounded by kMaxParticles.
    void setEmitter(const Emitter& emitter);
    Mode getEmitterMode() const { return _emitter.mode; }
    float getDuration() const { return _emitter.duration; }
    void setDuration(float duration) { _emitter.duration = duration; }
    float getEmissionRate() const { return _emitter.emissionRate; }
    void setEmissionRate(float rate) { _emitter.emissionRate = rate; }
    int getTotalParticles() const { return _emitter.totalParticles; }

    void setTexture(Texture2D* texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture.get(); }
    // The file's factors; with a premultiplied texture a source factor of SRC_ALPHA draws
    // as ONE (the colours are premultiplied then).
    void setBlendFunc(const BlendFunc& blend) { _emitter.blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _emitter.blendFunc; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // Stops emitting; living particles run out.
    void stopSystem();
    // Drops every particle and starts emitting again from time 0.
    void resetSystem();
    bool isActive() const { return _active; }
    size_t getParticleCount() const { return _particles.size(); }
    // Where particle i is drawn, in the system's own space.
    Vec2 getParticlePosition(size_t index) const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    struct Particle {
        Vec2 position;  // from the emitter's origin at birth
        Vec2 origin;    // the emitter at birth: world (free) or parent space (relative)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 direction;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    bool loadTexture(const ValueMap& dictionary, const std::string& folder);
    void emit();
    void advance(Particle& particle, float dt) const;
    V3F_C4B_T2F_Quad quadOf(const Particle& particle, const Vec2& centre, bool premultiplied) const;

    Emitter _emitter;
    RefPtr<Texture2D> _texture;
    PositionType _positionType = PositionType::FREE;
    bool _autoRemoveOnFinish = false;
    bool _active = true;
    float _elapsed = 0;
    float _emitCounter = 0;
    std::vector<Particle> _particles;
};

}  // namespace engine
