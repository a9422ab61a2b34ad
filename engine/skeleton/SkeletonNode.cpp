/*
 * Plays a skeleton and turns its current pose into textured triangles. Each update advances the
 * animation state, applies it to the skeleton and refreshes the world transforms; drawing then
 * reads that pose. Drawing and bounds share one walk over the slots, which fills a scratch vertex
 * buffer and hands each visible slot to a callback. Animation events travel back from the state
 * through two virtual hooks to the node's listeners. An init method must succeed before the node
 * is updated, drawn or given animations, since the skeleton and state do not exist until then.
 */
#include "engine/skeleton/SkeletonNode.h"

#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonJsonReader.h"
#include "engine/skeleton/SkeletonTextures.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Splits a region's four corners into two triangles that share the diagonal from corner 0 to
// corner 2.
const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// Additive and normal depend on whether the colour already carries its alpha: a red of 0.8 at
// alpha 0.5 adds 0.4 either way, as 0.8 x SRC_ALPHA or as a stored 0.4 x ONE. Multiply and screen
// use the same factors for both.
BlendFunc blendFor(BlendMode mode, bool premultiplied) {
    using namespace gl_blend;
    switch (mode) {
        case BlendMode::Additive:
            return {premultiplied ? ONE : SRC_ALPHA, ONE};
        case BlendMode::Multiply:
            return {DST_COLOR, ONE_MINUS_SRC_ALPHA};
        case BlendMode::Screen:
            return {ONE, ONE_MINUS_SRC_COLOR};
        case BlendMode::Normal:
            break;
    }
    return premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

Color4F multiply(const Color4F& a, const Color4F& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The pointers are borrowed. The vertices sit in the node's scratch buffer, which the next slot
// overwrites, so a callback must use or copy them before it returns.
struct SkeletonNode::DrawItem {
    const Slot* slot;
    AtlasPage* page;
    const float* vertices;  // x, y pairs in node space
    const float* uvs;
    size_t vertexCount;
    const uint16_t* triangles;
    size_t indexCount;
    Color4F color;  // skeleton x slot x attachment
};

SkeletonNode* SkeletonNode::createWithData(SkeletonData* data) {
    return createWithInit<SkeletonNode>([&](SkeletonNode* node) { return node->initWithData(data); });
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    return createWithInit<SkeletonNode>(
        [&](SkeletonNode* node) { return node->initWithFile(skeletonFile, atlasFile, scale); });
}

SkeletonNode::SkeletonNode() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::initWithData(SkeletonData* data) {
    if (!data || !Node::init()) return false;
    // Takes the reference before the skeleton and state are built on the bare pointer. _data is
    // declared ahead of both in the class, so it is also destroyed after them.
    _data = data;
    _skeleton = std::make_unique<Skeleton>(data);
    _state = std::make_unique<AnimationState>(data);
    _state->setListener([this](TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event, int loopCount) {
        onAnimationStateEvent(entry, type, event, loopCount);
    });
    scheduleUpdate();
    return true;
}

// Works in locals and moves them into the node at the end, so a failed atlas or skeleton read
// frees what was loaded and leaves the members as they were.
bool SkeletonNode::initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    std::string error;
    TexturePageLoader pages;
    std::unique_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile, &error, &pages);
    if (!atlas) {
        log::error("skeleton %s: atlas %s: %s", skeletonFile.c_str(), atlasFile.c_str(), error.c_str());
        return false;
    }
    auto loader = std::make_unique<AttachmentLoader>(atlas.get());
    SkeletonJsonReader reader(loader.get());
    reader.setScale(scale);
    RefPtr<SkeletonData> data = reader.readSkeletonDataFile(skeletonFile);
    if (!data) {
        log::error("skeleton %s: %s", skeletonFile.c_str(), reader.getError().c_str());
        return false;
    }
    if (!initWithData(data.get())) return false;
    // Moving the unique_ptr leaves the Atlas at its address, so the pointer the loader was built
    // with stays valid.
    _atlas = std::move(atlas);
    _loader = std::move(loader);
    return true;
}

void SkeletonNode::update(float dt) {
    RefPtr<SkeletonNode> keep(this);  // listeners may remove the node
    _state->update(dt * _timeScale);
    // The order matters: the pose is applied at the time just advanced, and the world transforms
    // are computed from that pose. With these two steps swapped, drawing would lag one update
    // behind.
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

// The lambda calls a virtual method, so a subclass override receives the events. It holds a bare
// this and does not keep the node alive.
AnimationListener SkeletonNode::entryHook() {
    return [this](TrackEntry* e, AnimationEventType type, const SkeletonEvent* event, int loopCount) {
        onTrackEntryEvent(e, type, event, loopCount);
    };
}

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    // A listener that runs during this call may drop the last other reference to the node; keep
    // delays the destruction until _state has returned.
    RefPtr<SkeletonNode> keep(this);
    return _state->setAnimation(track, name, loop, entryHook());
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    RefPtr<SkeletonNode> keep(this);
    return _state->addAnimation(track, name, loop, delay, entryHook());
}

void SkeletonNode::clearTrack(int track) {
    RefPtr<SkeletonNode> keep(this);
    _state->clearTrack(track);
}

void SkeletonNode::clearTracks() {
    RefPtr<SkeletonNode> keep(this);
    _state->clearTracks();
}

bool SkeletonNode::setMix(const std::string& from, const std::string& to, float duration) {
    return _state->setMix(from, to, duration);
}

TrackEntry* SkeletonNode::getCurrent(int track) const { return _state->getCurrent(track); }

Bone* SkeletonNode::findBone(const std::string& name) const { return _skeleton->findBone(name); }

Slot* SkeletonNode::findSlot(const std::string& name) const { return _skeleton->findSlot(name); }

bool SkeletonNode::setSkin(const std::string& name) { return _skeleton->setSkin(name); }

bool SkeletonNode::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton->setAttachment(slotName, attachmentName);
}

Attachment* SkeletonNode::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
    return _skeleton->getAttachment(slotName, attachmentName);
}

// Types other than the three below, and those with no listener set, end here. An override that
// does not call this base version silences the plain listeners.
void SkeletonNode::onAnimationStateEvent(TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event,
                                         int loopCount) {
    // Copies: a listener may replace itself.
    if (type == AnimationEventType::Start && _startListener) {
        StartListener listener = _startListener;
        listener(entry);
    } else if (type == AnimationEventType::Complete && _completeListener) {
        CompleteListener listener = _completeListener;
        listener(entry, loopCount);
    } else if (type == AnimationEventType::Event && _eventListener) {
        EventListener listener = _eventListener;
        listener(entry, event);
    }
}

void SkeletonNode::onTrackEntryEvent(TrackEntry*, AnimationEventType, const SkeletonEvent*, int) {}

// The scratch buffer is shared, so fn must not start another walk on the same node, for example
// through getSkeletonBounds(), while it still reads its item.
void SkeletonNode::forEachDrawnSlot(const std::function<void(const DrawItem&)>& fn) const {
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment || slot->color.a <= 0 || !attachment->getPage()) continue;
        DrawItem item{slot, attachment->getPage().get(), nullptr, nullptr, 0, nullptr, 0,
                      multiply(multiply(_skeleton->color, slot->color), attachment->getColor())};
        // The product can be zero when the slot's own alpha is not, as with slot 1.0 x skeleton 0.
        // The node's opacity is left out, so a fully faded node still has bounds.
        if (item.color.a <= 0) continue;
        if (attachment->getType() == AttachmentType::Region) {
            const auto* region = static_cast<const RegionAttachment*>(attachment);
            _worldVertices.resize(8);
            region->computeWorldVertices(slot->getBone(), _worldVertices.data());
            item.uvs = region->getUVs();
            item.vertexCount = 4;
            item.triangles = kQuadTriangles;
            item.indexCount = 6;
        } else {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            _worldVertices.resize(static_cast<size_t>(mesh->getVertexCount()) * 2);
            mesh->computeWorldVertices(*slot, *_skeleton, _worldVertices.data());
            item.uvs = mesh->getUVs().data();
            item.vertexCount = static_cast<size_t>(mesh->getVertexCount());
            item.triangles = mesh->getTriangles().data();
            item.indexCount = mesh->getTriangles().size();
        }
        item.vertices = _worldVertices.data();
        fn(item);
    }
}

void SkeletonNode::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer) return;
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    const Color4F nodeColor(getDisplayedColor(), getDisplayedOpacity() / 255.0f);
    std::vector<V3F_C4B_T2F> vertices;
    forEachDrawnSlot([&](const DrawItem& item) {
        // A page decoded on a worker thread gets its texture here, the first time it is drawn; a
        // page that has none is skipped.
        if (!resolvePageTexture(*item.page)) return;
        Texture2D* texture = item.page->texture.get();
        const bool premultiplied = texture->hasPremultipliedAlpha();
        Color4F c = multiply(nodeColor, item.color);
        // A premultiplied texture needs a premultiplied tint: (1, 0.5, 0) at alpha 0.5 becomes
        // (0.5, 0.25, 0), with alpha still 0.5.
        if (premultiplied) c = Color4F(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        const Color4B color(c);
        vertices.resize(item.vertexCount);
        for (size_t i = 0; i < item.vertexCount; ++i) {
            vertices[i].vertices = Vec3(item.vertices[i * 2], item.vertices[i * 2 + 1], 0);
            vertices[i].colors = color;
            vertices[i].texCoords = Tex2F(item.uvs[i * 2], item.uvs[i * 2 + 1]);
        }
        TrianglesCommand command;
        command.globalZOrder = getGlobalZOrder();
        command.texture = texture;
        command.programState = state;
        command.blendFunc = blendFor(item.slot->getData().blendMode, premultiplied);
        // The array is refilled for the next slot and freed when draw returns, so addCommand must
        // be done with this pointer before it returns.
        command.vertices = vertices.data();
        command.vertexCount = vertices.size();
        command.indices = item.triangles;
        command.indexCount = item.indexCount;
        command.modelView = transform;
        renderer->addCommand(command);
    });
}

bool SkeletonNode::getSkeletonBounds(Rect* out) const {
    // The limits start inverted, so the first vertex replaces all four. Vertices (-10, 0) and (30,
    // 20) give Rect(-10, 0, 40, 20).
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    forEachDrawnSlot([&](const DrawItem& item) {
        for (size_t i = 0; i < item.vertexCount; ++i) {
            minX = std::min(minX, item.vertices[i * 2]);
            maxX = std::max(maxX, item.vertices[i * 2]);
            minY = std::min(minY, item.vertices[i * 2 + 1]);
            maxY = std::max(maxY, item.vertices[i * 2 + 1]);
        }
    });
    // Still inverted means that no vertex was visited.
    if (minX > maxX) return false;
    *out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

Rect SkeletonNode::getBoundingBox() const {
    Rect bounds;
    if (!getSkeletonBounds(&bounds)) return Rect(getPosition(), Size::ZERO);
    return RectApplyTransform(bounds, getNodeToParentTransform());
}

}  // namespace engine
