/*
 * Turns a property list into emitter settings and a texture, then simulates particles and draws
 * them as one batch of quads. Loading runs from initWithFile, through a shared cache of parsed
 * files, to initWithDictionary, which bounds the settings before they are stored and finally
 * resolves the texture. While the node is in the scene, each update emits new particles from the
 * settings, then ages and moves the living ones. draw only reads that state: getParticlePosition
 * places a particle according to the position type and quadOf builds its corners. Emission, ageing
 * and drawing share one particle array whose order is not stable.
 */
#include "engine/nodes/ParticleSystem.h"

#include "engine/base/Random.h"
#include "engine/data/Base64.h"
#include "engine/data/Inflate.h"
#include "engine/data/PropertyList.h"
#include "engine/nodes/QuadColor.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

constexpr size_t kMaxEmbeddedImage = 16u << 20;  // bytes after inflating
constexpr float kMaxExtent = 100000.0f;          // sizes, radii and speeds

// The file being read on this thread, for the errors below ("dictionary" when none).
thread_local const char* tSource = nullptr;

const char* source() { return tSource ? tSource : "dictionary"; }

// A number within -kMaxExtent..kMaxExtent: one beyond is clamped, one that is not finite gives
// the fallback (both logged).
float number(const ValueMap& map, const char* key, float fallback = 0) {
    auto found = map.find(key);
    if (found == map.end()) return fallback;
    const double value = found->second.asDouble();
    if (value >= -kMaxExtent && value <= kMaxExtent) return static_cast<float>(value);
    const float kept = std::isfinite(value) ? (value < 0 ? -kMaxExtent : kMaxExtent) : fallback;
    log::error("ParticleSystem: %s: %s %g outside %g..%g, %g used", source(), key, value, -kMaxExtent, kMaxExtent,
               kept);
    return kept;
}

// One of the known values of an enumeration of the file; anything else gives the fallback.
bool knownOr(const ValueMap& map, const char* key, bool (*known)(double), unsigned fallback, unsigned* out) {
    auto found = map.find(key);
    *out = fallback;
    if (found == map.end()) return true;
    const double value = found->second.asDouble();
    // The test must come before the cast, because converting a negative or too large double to
    // unsigned is undefined behaviour.
    if (known(value)) {
        *out = static_cast<unsigned>(value);
        return true;
    }
    log::error("ParticleSystem: %s: %s %g is not one of its values, %u used", source(), key, value, fallback);
    return false;
}

bool isEmitterType(double value) { return value == 0 || value == 1; }

unsigned blendFactor(const ValueMap& map, const char* key, unsigned fallback) {
    unsigned factor;
    knownOr(map, key, &gl_blend::isFactor, fallback, &factor);
    return factor;
}

std::string text(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second.asString();
}

// Builds the four keys from the prefix, so "startColor" reads "startColorRed" and its siblings. A
// missing channel is 0, which makes a colour without an alpha key fully transparent.
Color4F color(const ValueMap& map, const char* prefix) {
    const std::string p(prefix);
    return Color4F(number(map, (p + "Red").c_str()), number(map, (p + "Green").c_str()),
                   number(map, (p + "Blue").c_str()), number(map, (p + "Alpha").c_str()));
}

Color4F varied(const Color4F& base, const Color4F& variance) {
    auto channel = [](float b, float v) { return std::clamp(b + v * random::minus1To1(), 0.0f, 1.0f); };
    return Color4F(channel(base.r, variance.r), channel(base.g, variance.g), channel(base.b, variance.b),
                   channel(base.a, variance.a));
}

// The result is not clamped: base 5 with variance 8 can reach -3. Callers for which a negative
// value has no meaning, such as lifespan and size, clamp it themselves.
float varied(float base, float variance) { return base + variance * random::minus1To1(); }

// The file's number keys and the settings they fill.
struct FloatKey {
    const char* key;
    float ParticleSystem::Emitter::*member;
    float fallback;
};
using E = ParticleSystem::Emitter;
// initWithDictionary walks this table and writes through the member pointers, so a new plain
// number setting needs only a row here. The fallback matters where 0 would mean something else: a
// missing finish size or minimum radius becomes SAME_AS_START, and a missing duration means
// endless emission.
const FloatKey kFloatKeys[] = {
    {"duration", &E::duration, ParticleSystem::DURATION_INFINITY},
    {"particleLifespan", &E::life, 0},
    {"particleLifespanVariance", &E::lifeVar, 0},
    {"angle", &E::angle, 0},
    {"angleVariance", &E::angleVar, 0},
    {"startParticleSize", &E::startSize, 0},
    {"startParticleSizeVariance", &E::startSizeVar, 0},
    {"finishParticleSize", &E::endSize, ParticleSystem::SAME_AS_START},
    {"finishParticleSizeVariance", &E::endSizeVar, 0},
    {"rotationStart", &E::startSpin, 0},
    {"rotationStartVariance", &E::startSpinVar, 0},
    {"rotationEnd", &E::endSpin, 0},
    {"rotationEndVariance", &E::endSpinVar, 0},
    {"speed", &E::speed, 0},
    {"speedVariance", &E::speedVar, 0},
    {"radialAcceleration", &E::radialAccel, 0},
    {"radialAccelVariance", &E::radialAccelVar, 0},
    {"tangentialAcceleration", &E::tangentialAccel, 0},
    {"tangentialAccelVariance", &E::tangentialAccelVar, 0},
    {"maxRadius", &E::startRadius, 0},
    {"maxRadiusVariance", &E::startRadiusVar, 0},
    {"minRadius", &E::endRadius, ParticleSystem::SAME_AS_START},
    {"minRadiusVariance", &E::endRadiusVar, 0},
    {"rotatePerSecond", &E::rotatePerSecond, 0},
    {"rotatePerSecondVariance", &E::rotatePerSecondVar, 0},
};

// Keeps the trailing slash so that a file name can be appended directly: "effects/fire.plist"
// gives "effects/", while "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Property lists already read, by full path, each with the identity its file had before it
// was read (file utility, size, modification time, inode): a layout showing the same effect
// many times reads and parses its file once, and an edited or replaced file is read again.
// Any thread; a lookup costs one stat of the file.
class DefinitionCache {
public:
    // The instance is allocated and never deleted, so a thread still loading while the process
    // exits cannot meet a destroyed mutex or map. Initialization of the local static is
    // thread-safe.
    static DefinitionCache& get() {
        static DefinitionCache* cache = new DefinitionCache();  // lives for the process
        return *cache;
    }

    // Returns shared ownership of an immutable map, so a caller can keep using it after another
    // thread has replaced or cleared the entry. The result is never null; a failed read shows as
    // an empty map.
    std::shared_ptr<const ValueMap> read(const std::string& plistFile) {
        FileUtils* files = FileUtils::getInstance();
        const std::string fullPath = files->fullPathForFilename(plistFile);
        struct stat st;
        // Without a path that stat can reach there is no identity to compare, so the list is read
        // under its given name each time and not cached.
        if (fullPath.empty() || ::stat(fullPath.c_str(), &st) != 0) {
            return std::make_shared<const ValueMap>(PropertyList::readDictionary(plistFile));
        }
        // The identity is taken before the read on purpose. If the file changes in between, the
        // new content is stored under the old identity, the next lookup sees a mismatch and the
        // file is read again; taken afterwards, old content could pass as current.
        const Identity identity{files, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ino, st.st_dev};
        {
            // The lock covers only the lookup, so parsing one file does not hold up lookups of
            // others. Two threads that miss together both parse the file, and the later one
            // overwrites the entry with its own map.
            std::lock_guard<std::mutex> lock(_mutex);
            auto found = _entries.find(fullPath);
            if (found != _entries.end() && found->second.identity == identity) return found->second.map;
        }
        auto map = std::make_shared<const ValueMap>(PropertyList::readDictionary(fullPath));
        if (map->empty()) return map;  // a fault is read (and logged) again next time
        std::lock_guard<std::mutex> lock(_mutex);
        // The cache is emptied as a whole once it holds 64 entries, which bounds memory without
        // tracking use. Maps still held by callers survive through their shared pointers.
        if (_entries.size() >= kMaxEntries) _entries.clear();
        _entries[fullPath] = Entry{identity, map};
        return map;
    }

private:
    static constexpr size_t kMaxEntries = 64;
    struct Identity {
        const FileUtils* files;
        off_t size;
        time_t seconds;
        long nanoseconds;
        ino_t inode;
        dev_t device;
        bool operator==(const Identity& o) const {
            return files == o.files && size == o.size && seconds == o.seconds && nanoseconds == o.nanoseconds &&
                   inode == o.inode && device == o.device;
        }
    };
    struct Entry {
        Identity identity;
        std::shared_ptr<const ValueMap> map;
    };
    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createWithInit<ParticleSystem>([&](ParticleSystem* system) { return system->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary, const std::string& folder) {
    return createWithInit<ParticleSystem>(
        [&](ParticleSystem* system) { return system->initWithDictionary(dictionary, folder); });
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // This shared pointer must live as long as the dictionary reference below, since another
    // thread may drop the cache's own entry at any moment.
    const std::shared_ptr<const ValueMap> definition = DefinitionCache::get().read(plistFile);
    const ValueMap& dictionary = *definition;
    if (dictionary.empty()) {
        log::error("ParticleSystem: %s is missing or not a dictionary", plistFile.c_str());
        return false;
    }
    // Names the file in errors logged further down and restores the previous name on both return
    // paths, so nested loads report correctly. It borrows the characters of plistFile, which
    // outlives it.
    struct Source {
        explicit Source(const char* file) : outer(tSource) { tSource = file; }
        ~Source() { tSource = outer; }
        const char* outer;
    } reading(plistFile.c_str());
    if (!initWithDictionary(dictionary, folderOf(plistFile))) {
        log::error("ParticleSystem: %s cannot be used", plistFile.c_str());
        return false;
    }
    return true;
}

// Collects the settings in a local Emitter and hands them over through setEmitter, so that values
// from a file pass the same particle bound as values set by code. The texture comes last and
// decides the result.
bool ParticleSystem::initWithDictionary(const ValueMap& map, const std::string& folder) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    Emitter e;
    unsigned type;
    knownOr(map, "emitterType", &isEmitterType, 0, &type);
    e.mode = type == 1 ? Mode::RADIUS : Mode::GRAVITY;
    // number has already bounded the value to a range that fits an int; the fraction is dropped,
    // so 12.9 gives 12 particles.
    e.totalParticles = static_cast<int>(number(map, "maxParticles"));
    for (const FloatKey& field : kFloatKeys) e.*field.member = number(map, field.key, field.fallback);
    e.life = std::max(0.0f, e.life);
    e.sourcePositionVar = Vec2(number(map, "sourcePositionVariancex"), number(map, "sourcePositionVariancey"));
    e.gravity = Vec2(number(map, "gravityx"), number(map, "gravityy"));
    e.startColor = color(map, "startColor");
    e.startColorVar = color(map, "startColorVariance");
    e.endColor = color(map, "finishColor");
    e.endColorVar = color(map, "finishColorVariance");
    e.rotationIsDir = number(map, "rotationIsDir") != 0;
    e.blendFunc.src = blendFactor(map, "blendFuncSource", gl_blend::ONE);
    e.blendFunc.dst = blendFactor(map, "blendFuncDestination", gl_blend::ONE_MINUS_SRC_ALPHA);
    const float rate = number(map, "emissionRate");
    // With 100 particles and a lifespan of 2 seconds the derived rate is 50 a second. A lifespan
    // of 0 gives rate 0 instead of a division by zero, and update then emits nothing.
    e.emissionRate = rate > 0 ? rate : (e.life > 0 ? e.totalParticles / e.life : 0);
    setEmitter(e);
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    return loadTexture(map, folder);
}

// A total below the number of living particles removes none of them; update just emits no more
// until enough have died.
void ParticleSystem::setEmitter(const Emitter& emitter) {
    _emitter = emitter;
    if (_emitter.totalParticles < 0 || _emitter.totalParticles > kMaxParticles) {
        log::warn("ParticleSystem: %d particles bounded to 0..%d", _emitter.totalParticles, kMaxParticles);
        _emitter.totalParticles = std::clamp(_emitter.totalParticles, 0, kMaxParticles);
    }
    // The count must be bounded before this cast, since a negative one would become a huge size.
    // emit runs only below the total, so its push_back stays within this capacity.
    _particles.reserve(static_cast<size_t>(_emitter.totalParticles));
}

// Tries the embedded image first and falls back to the named file when there is none or it does
// not decode. With neither, the result is false and initialization fails.
bool ParticleSystem::loadTexture(const ValueMap& map, const std::string& folder) {
    const std::string name = text(map, "textureFileName");
    const std::string embedded = text(map, "textureImageData");
    if (!embedded.empty()) {
        // The prefix keeps embedded images apart from textures cached under plain file paths. A
        // later system with the same folder and name finds the texture here and skips decoding.
        const std::string key = "particle-texture:" + folder + name;
        Texture2D* cached = TextureCache::getInstance()->getTextureForKey(key);
        if (!cached) {
            // The limit applies to the inflated size, because a small compressed string can expand
            // to a very large one.
            const std::string bytes = inflateIfCompressed(base64Decode(embedded), kMaxEmbeddedImage);
            RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
            if (!bytes.empty() &&
                image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
                cached = TextureCache::getInstance()->addImage(image.get(), key);
            } else {
                log::error("ParticleSystem: the embedded texture does not decode");
            }
        }
        if (cached) {
            _texture = cached;
            return true;
        }
    }
    if (name.empty()) return false;
    // The copy beside the property list wins over one found elsewhere under the same name. With an
    // empty folder the name goes to the texture cache as it is.
    const bool besideFile = !folder.empty() && FileUtils::getInstance()->isFileExist(folder + name);
    _texture = TextureCache::getInstance()->addImage(besideFile ? folder + name : name);
    if (!_texture) log::error("ParticleSystem: texture %s does not load", name.c_str());
    return _texture != nullptr;
}

// Updates are scheduled only between entering and leaving the scene. Leaving does not clear the
// particles, so a system that enters again continues where it paused.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _emitter.duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Draws one particle's start values and turns its end values into changes per second. The number
// and order of the random draws decide a seeded run, so adding, removing or moving one changes the
// particles that follow.
void ParticleSystem::emit() {
    const Emitter& e = _emitter;
    Particle p;
    p.timeToLive = std::max(0.0f, varied(e.life, e.lifeVar));
    // Only the divisor is raised above zero; timeToLive keeps its real value. A particle born with
    // lifespan 0 is therefore removed later in the same update, before it can be drawn.
    const float life = std::max(p.timeToLive, 1e-6f);
    p.position = Vec2(e.sourcePositionVar.x * random::minus1To1(), e.sourcePositionVar.y * random::minus1To1());
    // FREE needs the birth place in world space, because the emitter and its ancestors may move
    // later. RELATIVE needs the emitter's position in its parent; GROUPED stores that too but does
    // not read it.
    p.origin = _positionType == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : _position;
    p.color = varied(e.startColor, e.startColorVar);
    const Color4F end = varied(e.endColor, e.endColorVar);
    // Rates are per second: red falling from 1 to 0 over a life of 2 seconds gives -0.5, which
    // advance multiplies by each frame's dt.
    p.deltaColor = Color4F((end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                           (end.a - p.color.a) / life);
    p.size = std::max(0.0f, varied(e.startSize, e.startSizeVar));
    // The comparison with -1 is exact, so only that value keeps the start size; other negative
    // results are raised to 0. The kept case also skips a random draw.
    const float endSize = e.endSize == SAME_AS_START ? p.size : std::max(0.0f, varied(e.endSize, e.endSizeVar));
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = varied(e.startSpin, e.startSpinVar);
    p.deltaRotation = (varied(e.endSpin, e.endSpinVar) - p.rotation) / life;
    const float angle = degreesToRadians(varied(e.angle, e.angleVar));
    if (e.mode == Mode::GRAVITY) {
        const float speed = varied(e.speed, e.speedVar);
        p.direction = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = varied(e.radialAccel, e.radialAccelVar);
        p.tangentialAccel = varied(e.tangentialAccel, e.tangentialAccelVar);
        // atan2 measures counterclockwise while node rotation is clockwise, hence the minus: a
        // particle leaving straight up has an angle of 90 and gets rotation -90. This replaces the
        // start spin drawn above and is set once, at birth.
        if (e.rotationIsDir) p.rotation = -radiansToDegrees(std::atan2(p.direction.y, p.direction.x));
    } else {
        p.radius = varied(e.startRadius, e.startRadiusVar);
        const float endRadius = e.endRadius == SAME_AS_START ? p.radius : varied(e.endRadius, e.endRadiusVar);
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // The stored value is in radians per second despite the field's name, because advance adds
        // it directly to an angle in radians.
        p.degreesPerSecond = degreesToRadians(varied(e.rotatePerSecond, e.rotatePerSecondVar));
        p.position = p.position + Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    _particles.push_back(p);
}

// Moves one particle by dt relative to its birth origin, so the position type plays no part here.
// It leaves timeToLive to update.
void ParticleSystem::advance(Particle& p, float dt) const {
    if (_emitter.mode == Mode::GRAVITY) {
        const float length = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
        // A particle exactly on the origin has no outward direction, so the radial and tangential
        // pulls are zero there instead of dividing by zero; gravity still acts.
        const Vec2 radial = length > 0 ? Vec2(p.position.x / length, p.position.y / length) : Vec2::ZERO;
        // This is the outward direction turned a quarter counterclockwise: for a particle to the
        // right, (1, 0) becomes (0, 1), so a positive value pushes it upward.
        const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        const Vec2 acceleration = radial * p.radialAccel + tangential + _emitter.gravity;
        // Velocity changes before position, so the new velocity already counts in this step.
        // Swapping the two lines would alter every path in gravity mode.
        p.direction = p.direction + acceleration * dt;
        p.position = p.position + p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.position = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    // Channels may drift slightly outside 0..1 through rounding or a long frame; quadOf clamps
    // them when it converts to bytes.
    p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                      p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// Emission comes before ageing, so a particle born in this call also ages and moves by the full dt
// before it is first drawn.
void ParticleSystem::update(float dt) {
    if (_active && _emitter.emissionRate > 0) {
        const float interval = 1.0f / _emitter.emissionRate;
        const auto total = static_cast<size_t>(_emitter.totalParticles);
        // Time is not saved up while the system is full, so a freed slot does not set off a burst
        // for the whole waiting period.
        if (_particles.size() < total) _emitCounter += dt;
        // At 10 particles a second and dt 0.25 the interval is 0.1: two particles are emitted and
        // 0.05 stays for the next frame, which keeps the average rate independent of the frame
        // rate.
        while (_particles.size() < total && _emitCounter > interval) {
            emit();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (_emitter.duration != DURATION_INFINITY && _elapsed > _emitter.duration) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, so removal costs the same at any count. The index
            // must not advance, because this slot now holds a particle not yet aged in this pass.
            // Drawing order changes as a result.
            p = _particles.back();
            _particles.pop_back();
        }
    }
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        retain();  // alive until the frame's pool lets go, past the scheduler's call
        removeFromParentAndCleanup(true);
        autorelease();
    }
}

Vec2 ParticleSystem::getParticlePosition(size_t index) const {
    if (index >= _particles.size()) return Vec2::ZERO;
    const Particle& p = _particles[index];
    switch (_positionType) {
        case PositionType::FREE:
            // The birth point is converted anew on each call, so it moves opposite to the emitter
            // in node space and stays put in the world.
            return convertToNodeSpace(p.origin) + p.position;
        case PositionType::RELATIVE:
            // Born with the emitter at x 100 and drawn when it stands at 130, a particle is
            // shifted by -30 here and so keeps its place in the parent.
            return p.origin - _position + p.position;
        default:
            return p.position;
    }
}

// Combines the particle's colour with the node's displayed colour and opacity and builds a square
// of side size, rotated about centre.
V3F_C4B_T2F_Quad ParticleSystem::quadOf(const Particle& p, const Vec2& centre, bool premultiplied) const {
    // Clamping comes first because a value outside 0..255 would wrap or be lost in the byte.
    // Rounding is to nearest, so 0.5 gives 128; with a displayed opacity of 128 the alpha then
    // becomes 128 * 128 / 255 = 64.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    const uint8_t alpha = static_cast<uint8_t>(byte(p.color.a) * _displayedOpacity / 255);
    const Color3B tint(static_cast<uint8_t>(byte(p.color.r) * _displayedColor.r / 255),
                       static_cast<uint8_t>(byte(p.color.g) * _displayedColor.g / 255),
                       static_cast<uint8_t>(byte(p.color.b) * _displayedColor.b / 255));
    const Color4B color = quadColor(tint, alpha, premultiplied);
    const float half = p.size / 2;
    const float radians = -degreesToRadians(p.rotation);  // clockwise, like nodes
    const float c = std::cos(radians), s = std::sin(radians);
    auto corner = [&](float x, float y, float u, float v) {
        return V3F_C4B_T2F{Vec3(centre.x + x * c - y * s, centre.y + x * s + y * c, 0), color, Tex2F(u, v)};
    };
    V3F_C4B_T2F_Quad quad;
    // Texture v runs downward while node y runs upward, so the top corners take v 0; otherwise the
    // image would be drawn upside down.
    quad.tl = corner(-half, half, 0, 0);
    quad.bl = corner(-half, -half, 0, 1);
    quad.tr = corner(half, half, 1, 0);
    quad.br = corner(half, -half, 1, 1);
    return quad;
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_texture || !_glProgramState || _particles.empty()) return;
    const bool premultiplied = _texture->hasPremultipliedAlpha();
    BlendFunc blend = _emitter.blendFunc;
    // Colours that already contain alpha would be multiplied by it a second time with SRC_ALPHA
    // and come out too dark. Only the local copy changes, so getBlendFunc still reports the
    // configured factor.
    if (premultiplied && blend.src == gl_blend::SRC_ALPHA) blend.src = gl_blend::ONE;
    std::vector<V3F_C4B_T2F_Quad> quads;
    quads.reserve(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i)
        quads.push_back(quadOf(_particles[i], getParticlePosition(i), premultiplied));
    renderer->addQuads(_globalZOrder, _texture.get(), _glProgramState, blend, quads.data(), quads.size(), transform);
}

}  // namespace engine
