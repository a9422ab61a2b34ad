#include "engine/renderer/Renderer.h"

#include "engine/base/Macros.h"
#include "engine/platform/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace engine {

namespace {
constexpr size_t kMaxBatchVertices = 65535;  // 16-bit indices
// Batches of up to this many vertices draw from client memory (see flushBatch).
constexpr size_t kClientArrayVertices = 256;

// An array argument of a draw: an address in client memory (base set), or an offset into the
// bound buffer object (base null; GL takes the offset as a pointer value).
const void* arrayAt(const char* base, size_t offset) {
    if (base) return base + offset;
    return reinterpret_cast<const void*>(offset);
}

struct QueuedTriangles {
    RefPtr<Texture2D> texture;
    RefPtr<GLProgramState> programState;
    BlendFunc blend;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
    bool skipBatching = false;
};

struct QueuedCustom {
    std::function<void()> func;
    RefPtr<Ref> owner;
    bool keepsStateCache = false;
    std::string key;
};

enum class CommandType : uint8_t { TRIANGLES, CUSTOM, GROUP };

struct QueuedCommand {
    CommandType type;
    float globalZOrder;
    uint32_t index;  // into the queue's list of that type
};
}  // namespace

struct QueuedGroup;

// Grows by doubling and keeps its storage when cleared: a stroke appends thousands of
// four-vertex pieces, and growing a vector by each piece (constructing its elements, then
// overwriting them) cost more than the copies themselves.
template <typename T>
class AppendBuffer {
public:
    size_t size() const { return _size; }
    const T* data() const { return _storage.data(); }
    T* data() { return _storage.data(); }
    // Room for count more elements at the end, left for the caller to write.
    T* append(size_t count) {
        if (_size + count > _storage.size()) _storage.resize(std::max(_size + count, 2 * _storage.size() + 64));
        T* at = _storage.data() + _size;
        _size += count;
        return at;
    }
    void clear() { _size = 0; }

private:
    std::vector<T> _storage;
    size_t _size = 0;
};

struct RenderQueue {
    std::vector<QueuedCommand> commands;
    std::vector<QueuedTriangles> triangles;
    std::vector<QueuedCustom> customs;
    std::vector<QueuedGroup> groups;
    AppendBuffer<V3F_C4B_T2F> vertices;  // in world space
    AppendBuffer<uint16_t> indices;      // relative to the command's first vertex
    size_t added = 0;                    // commands added, those that joined the one before included

    void clear();
};

struct QueuedGroup {
    std::function<void()> onBegin, onEnd;
    std::unique_ptr<RenderQueue> queue;
    RefPtr<Ref> owner;
    std::string key;
    bool keepsStateCache = false;
    std::function<bool()> runs;  // empty: always
};

void RenderQueue::clear() {
    commands.clear();
    triangles.clear();
    customs.clear();
    groups.clear();
    vertices.clear();
    indices.clear();
    added = 0;
}

struct Renderer::Scope {
    std::string key;
    RenderQueue* queue = nullptr;
    std::unique_ptr<RenderQueue> owned;  // a group's queue
    GroupId id = 0;
    float globalZOrder = 0;
    std::function<void()> onBegin, onEnd;
    bool immediate = false;
    RefPtr<Ref> owner;
    bool keepsStateCache = false;
    std::function<bool()> runs;
};

// Vertices and indices of consecutive triangles, drawn in segments of one material. A batch
// of one queued entry (a stroke's joined stamps, most sprites of a render target) is drawn
// from the queue's own arrays; the arrays here gather the entries of a longer batch.
struct Renderer::Batch {
    struct Segment {
        const QueuedTriangles* material;
        uint32_t firstIndex, indexCount;
    };
    const RenderQueue* single = nullptr;  // the queue of the one entry, while there is one
    std::vector<V3F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    std::vector<Segment> segments;
    GLuint vbo = 0, ibo = 0;

    size_t vertexCount() const { return single ? segments.front().material->vertexCount : vertices.size(); }
    void gather(const RenderQueue& queue, const QueuedTriangles& triangles);
};

// The entry's vertices and indices appended, the indices rebased to where its vertices land.
void Renderer::Batch::gather(const RenderQueue& queue, const QueuedTriangles& triangles) {
    const auto base = static_cast<uint16_t>(vertices.size());
    const V3F_C4B_T2F* from = queue.vertices.data() + triangles.firstVertex;
    vertices.insert(vertices.end(), from, from + triangles.vertexCount);
    const size_t firstIndex = indices.size();
    indices.resize(firstIndex + triangles.indexCount);
    uint16_t* to = indices.data() + firstIndex;
    const uint16_t* given = queue.indices.data() + triangles.firstIndex;
    for (uint32_t i = 0; i < triangles.indexCount; ++i) to[i] = static_cast<uint16_t>(base + given[i]);
}

// What endFrame needs of the last frame it drew to tell whether the next one is the same.
// Materials by address: the next queue holds its own, so an equal address there is the same
// object, alive (a new object at a freed address was made with an upload or a program state's
// set-up, which moved gl::contentVersion() on).
struct Renderer::FrameRecord {
    struct Triangles {
        const Texture2D* texture;
        const GLProgramState* programState;
        BlendFunc blend;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
        bool skipBatching;
    };
    struct Custom {
        const Ref* owner;
        bool keepsStateCache;
        std::string key;
    };
    struct Group {
        const Ref* owner;
        bool keepsStateCache, begins, ends, conditional;
        std::string key;
        size_t queue;  // into queues
    };
    struct Queue {
        std::vector<QueuedCommand> commands;
        std::vector<Triangles> triangles;
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<uint16_t> indices;
        std::vector<Custom> customs;
        std::vector<Group> groups;
    };
    bool valid = false;
    uint64_t version = 0;  // gl::contentVersion() once drawn
    const FrameBuffer* frameBuffer = nullptr;
    GLuint fbo = 0;
    int width = 0, height = 0;
    Rect viewport;
    Mat4 projection;
    Color4F clearColor;
    gl::UncachedState state;
    std::vector<Queue> queues;  // [0] the root, then the groups' queues; storage kept
    size_t queueCount = 0;
    size_t drawnBatches = 0, drawnVertices = 0;

    // Whether every command and group (nested ones too) can be compared: custom commands and
    // groups with a key.
    static bool comparable(const RenderQueue& queue);
    size_t add(const RenderQueue& queue);
    bool matches(const RenderQueue& queue, size_t index) const;
};

namespace {
// The renderer whose frame is open (between beginFrame and endFrame).
Renderer* s_frameRenderer = nullptr;

// Empty arrays may have no storage: memcmp is never given a null pointer.
bool sameBytes(const void* a, const void* b, size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

bool sameCommand(const QueuedCommand& a, const QueuedCommand& b) {
    return a.type == b.type && std::memcmp(&a.globalZOrder, &b.globalZOrder, sizeof a.globalZOrder) == 0 &&
           a.index == b.index;
}
}  // namespace

Renderer* Renderer::current() {
    Director* director = Director::getInstance();
    if (!director->getRenderer()) {
        static Renderer* engineRenderer = new Renderer();  // lives for the process
        director->setRenderer(engineRenderer);
    }
    return director->getRenderer();
}

Renderer::Renderer() : _root(new RenderQueue()), _batch(new Batch()), _lastFrame(new FrameRecord()) {
    Scope root;
    root.queue = _root.get();
    _scopes.push_back(std::move(root));
}

Renderer::~Renderer() {
    if (s_frameRenderer == this) s_frameRenderer = nullptr;
    if (_batch->vbo) gl::deleteBuffer(_batch->vbo);
    if (_batch->ibo) gl::deleteBuffer(_batch->ibo);
}

RenderQueue& Renderer::currentQueue() { return *_scopes.back().queue; }

std::unique_ptr<RenderQueue> Renderer::takeQueue() {
    if (_freeQueues.empty()) return std::unique_ptr<RenderQueue>(new RenderQueue());
    std::unique_ptr<RenderQueue> queue = std::move(_freeQueues.back());
    _freeQueues.pop_back();
    return queue;
}

void Renderer::recycleQueue(std::unique_ptr<RenderQueue> queue) {
    for (QueuedGroup& group : queue->groups)
        if (group.queue) recycleQueue(std::move(group.queue));
    queue->clear();
    _freeQueues.push_back(std::move(queue));
}

void Renderer::addCommand(const TrianglesCommand& command) {
    if (!command.indices) return;
    queueTriangles(command.globalZOrder, command.texture, command.programState, command.blendFunc, command.vertices,
                   command.vertexCount, command.indices, command.indexCount, command.modelView, command.skipBatching);
}

void Renderer::addQuads(float globalZOrder, Texture2D* texture, GLProgramState* programState, const BlendFunc& blend,
                        const V3F_C4B_T2F_Quad* quads, size_t count, const Mat4& modelView, bool skipBatching) {
    queueTriangles(globalZOrder, texture, programState, blend, quads ? &quads[0].tl : nullptr, count * 4, nullptr,
                   count * 6, modelView, skipBatching);
}

// indices null: the vertices are quads, four corners each, drawn as two triangles.
void Renderer::queueTriangles(float globalZOrder, Texture2D* texture, GLProgramState* programState,
                              const BlendFunc& blend, const V3F_C4B_T2F* vertices, size_t vertexCount,
                              const uint16_t* indices, size_t indexCount, const Mat4& modelView, bool skipBatching) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!programState || !vertices || vertexCount == 0 || indexCount == 0) return;
    if (vertexCount > kMaxBatchVertices) {
        log::error("Renderer: %zu vertices in one command, more than %zu", vertexCount, kMaxBatchVertices);
        return;
    }
    const bool quads = indices == nullptr;
    if (quads) indexCount = vertexCount / 4 * 6;
    RenderQueue& queue = currentQueue();
    const auto firstVertex = static_cast<uint32_t>(queue.vertices.size());
    const auto firstIndex = static_cast<uint32_t>(queue.indices.size());
    // A command of the material and depth of the one queued just before it joins that one:
    // the stable sort by depth keeps neighbours of one depth together, so they would reach
    // the batch one after the other and be drawn as one segment anyway. A stroke of
    // thousands of stamps then queues a few commands instead of one per stamp.
    QueuedTriangles* joined = nullptr;
    if (!queue.commands.empty() && !skipBatching) {
        const QueuedCommand& last = queue.commands.back();
        if (last.type == CommandType::TRIANGLES && last.globalZOrder == globalZOrder) {
            QueuedTriangles& previous = queue.triangles[last.index];
            if (!previous.skipBatching && previous.texture == texture && previous.programState == programState &&
                previous.blend == blend && previous.vertexCount + vertexCount <= kMaxBatchVertices &&
                previous.firstVertex + previous.vertexCount == firstVertex &&
                previous.firstIndex + previous.indexCount == firstIndex)
                joined = &previous;
        }
    }
    // Indices count from the first vertex of the command they end up in.
    const auto indexBase = static_cast<uint16_t>(joined ? joined->vertexCount : 0);
    // The same sums as Mat4::transformPoint, with the matrix read into locals once: the
    // stores into the queue could alias it, which would reload it for every vertex.
    const float* m = modelView.m;
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    V3F_C4B_T2F* vertex = queue.vertices.append(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i, ++vertex) {
        const V3F_C4B_T2F& from = vertices[i];
        const Vec3 p = from.vertices;
        vertex->vertices = Vec3(m0 * p.x + m4 * p.y + m8 * p.z + m12, m1 * p.x + m5 * p.y + m9 * p.z + m13,
                                m2 * p.x + m6 * p.y + m10 * p.z + m14);
        vertex->colors = from.colors;
        vertex->texCoords = from.texCoords;
    }
    uint16_t* index = queue.indices.append(indexCount);
    if (quads) {
        for (size_t q = 0; q < vertexCount / 4; ++q, index += 6) {
            const auto corner = static_cast<uint16_t>(indexBase + q * 4);
            index[0] = corner;
            index[1] = static_cast<uint16_t>(corner + 1);
            index[2] = static_cast<uint16_t>(corner + 2);
            index[3] = static_cast<uint16_t>(corner + 3);
            index[4] = static_cast<uint16_t>(corner + 2);
            index[5] = static_cast<uint16_t>(corner + 1);
        }
    } else {
        for (size_t i = 0; i < indexCount; ++i) {
            const uint16_t given = indices[i];
            // No reads past the vertices.
            index[i] = static_cast<uint16_t>(indexBase + (given < vertexCount ? given : 0));
        }
    }
    ++queue.added;
    if (joined) {
        joined->vertexCount += static_cast<uint32_t>(vertexCount);
        joined->indexCount += static_cast<uint32_t>(indexCount);
        return;
    }
    queue.commands.push_back({CommandType::TRIANGLES, globalZOrder, static_cast<uint32_t>(queue.triangles.size())});
    QueuedTriangles& queued = queue.triangles.emplace_back();
    queued.texture = texture;
    queued.programState = programState;
    queued.blend = blend;
    queued.firstVertex = firstVertex;
    queued.vertexCount = static_cast<uint32_t>(vertexCount);
    queued.firstIndex = firstIndex;
    queued.indexCount = static_cast<uint32_t>(indexCount);
    queued.skipBatching = skipBatching;
}

void Renderer::addCommand(const CustomCommand& command) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!command.func) return;
    RenderQueue& queue = currentQueue();
    ++queue.added;
    queue.commands.push_back({CommandType::CUSTOM, command.getGlobalZOrder(), static_cast<uint32_t>(queue.customs.size())});
    queue.customs.push_back({command.func, command.getOwner(), command.keepsStateCache, command.key});
}

Renderer::GroupId Renderer::beginGroup(float globalZOrder, std::function<void()> onBegin, std::function<void()> onEnd,
                                       bool immediate, Ref* owner, bool keepsStateCache) {
    ENGINE_ASSERT_MAIN_THREAD();
    Scope scope;
    scope.owned = takeQueue();
    scope.queue = scope.owned.get();
    scope.id = _nextGroupId++;
    scope.globalZOrder = globalZOrder;
    scope.onBegin = std::move(onBegin);
    scope.onEnd = std::move(onEnd);
    scope.immediate = immediate;
    scope.owner = owner;
    scope.keepsStateCache = keepsStateCache;
    if (immediate && scope.onBegin) {
        scope.onBegin();
        gl::noteContentChange();
        if (!keepsStateCache) afterDirectGL();
    }
    _scopes.push_back(std::move(scope));
    return _scopes.back().id;
}

Renderer::GroupId Renderer::beginConditionalGroup(float globalZOrder, std::function<bool()> runs, Ref* owner) {
    const GroupId id = beginGroup(globalZOrder, nullptr, nullptr, false, owner, true);
    _scopes.back().runs = std::move(runs);
    return id;
}

void Renderer::setGroupKey(GroupId id, std::string key) {
    for (size_t i = 1; i < _scopes.size(); ++i)
        if (_scopes[i].id == id && !_scopes[i].immediate) {
            _scopes[i].key = std::move(key);
            return;
        }
}

void Renderer::endGroup(GroupId id) {
    auto it = std::find_if(_scopes.begin() + 1, _scopes.end(), [id](const Scope& s) { return s.id == id; });
    if (it == _scopes.end()) {
        log::error("Renderer: endGroup of a group that is not open");
        return;
    }
    while (_scopes.back().id != id) {
        log::error("Renderer: a group opened inside another was left open; closed with it");
        closeTopScope();
    }
    closeTopScope();
}

void Renderer::closeTopScope() {
    Scope scope = std::move(_scopes.back());
    _scopes.pop_back();
    if (scope.immediate) {
        beforeDirectDraw();
        ++_executionDepth;
        execute(*scope.queue);
        if (scope.onEnd) scope.onEnd();
        gl::noteContentChange();
        if (!scope.keepsStateCache) afterDirectGL();
        --_executionDepth;
        recycleQueue(std::move(scope.owned));
        return;
    }
    RenderQueue& parent = currentQueue();
    ++parent.added;
    parent.commands.push_back({CommandType::GROUP, scope.globalZOrder, static_cast<uint32_t>(parent.groups.size())});
    QueuedGroup group;
    group.onBegin = std::move(scope.onBegin);
    group.onEnd = std::move(scope.onEnd);
    group.queue = std::move(scope.owned);
    group.owner = std::move(scope.owner);
    group.keepsStateCache = scope.keepsStateCache;
    group.key = std::move(scope.key);
    group.runs = std::move(scope.runs);
    parent.groups.push_back(std::move(group));
}

size_t Renderer::getQueuedCommandCount() const { return _root->added; }

size_t Renderer::getOpenGroupCount() const { return _scopes.size() - 1; }

void Renderer::setBaseTarget(FrameBuffer* frameBuffer, const Rect& viewport, const Mat4& projection) {
    _baseFrameBuffer = frameBuffer;
    _baseViewport = viewport;
    _baseProjection = projection;
}

void Renderer::clearBaseTarget() { _baseFrameBuffer = nullptr; }

void Renderer::render() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_executionDepth > 0) {
        log::error("Renderer: render() from inside a running command refused");
        return;
    }
    if (!gl::checkThread("Renderer::render")) return;
    if (_root->commands.empty()) return;
    // Commands added while these run go to a fresh root queue, for the next render().
    std::unique_ptr<RenderQueue> running = std::move(_root);
    _root = takeQueue();
    _scopes[0].queue = _root.get();
    ++_executionDepth;
    if (_baseFrameBuffer) executeInBaseTarget(*running);
    else execute(*running);
    --_executionDepth;
    recycleQueue(std::move(running));
}

void Renderer::executeInBaseTarget(RenderQueue& queue) {
    const GLuint previousFrameBuffer = gl::getFramebufferBinding();
    const Rect previousViewport = gl::getViewport();
    _baseFrameBuffer->bind();
    if (_clearPending) {
        // A render() inside the frame's visit: what it draws is part of the frame.
        if (_frameOpen) _frameSplit = true;
        clearPendingBase();
    }
    gl::setViewport(_baseViewport);
    matrix_stack::push(MatrixStackType::PROJECTION);
    matrix_stack::load(MatrixStackType::PROJECTION, _baseProjection);
    execute(queue);
    matrix_stack::pop(MatrixStackType::PROJECTION);
    glBindFramebuffer(GL_FRAMEBUFFER, previousFrameBuffer);
    gl::setViewport(previousViewport);
}

void Renderer::execute(RenderQueue& queue) {
    auto& commands = queue.commands;
    auto byZ = [](const QueuedCommand& a, const QueuedCommand& b) { return a.globalZOrder < b.globalZOrder; };
    if (!std::is_sorted(commands.begin(), commands.end(), byZ)) std::stable_sort(commands.begin(), commands.end(), byZ);
    for (const QueuedCommand& command : commands) {
        switch (command.type) {
            case CommandType::TRIANGLES: appendToBatch(queue, command.index); break;
            case CommandType::CUSTOM: {
                flushBatch();
                const QueuedCustom& custom = queue.customs[command.index];
                custom.func();
                gl::noteContentChange();
                if (!custom.keepsStateCache) afterDirectGL();
                break;
            }
            case CommandType::GROUP: {
                flushBatch();
                QueuedGroup& group = queue.groups[command.index];
                if (group.runs && !group.runs()) break;
                if (group.onBegin) group.onBegin();
                if (!group.keepsStateCache) afterDirectGL();
                execute(*group.queue);
                if (group.onEnd) group.onEnd();
                gl::noteContentChange();
                if (!group.keepsStateCache) afterDirectGL();
                break;
            }
        }
    }
    flushBatch();
}

void Renderer::appendToBatch(const RenderQueue& queue, size_t index) {
    const QueuedTriangles& triangles = queue.triangles[index];
    Batch& batch = *_batch;
    if (batch.vertexCount() + triangles.vertexCount > kMaxBatchVertices) flushBatch();
    if (batch.segments.empty()) {
        // Copied only when a second entry joins the batch.
        batch.single = &queue;
        batch.segments.push_back({&triangles, 0, triangles.indexCount});
        return;
    }
    if (batch.single) {
        batch.gather(*batch.single, *batch.segments.front().material);
        batch.single = nullptr;
    }
    const auto firstIndex = static_cast<uint32_t>(batch.indices.size());
    batch.gather(queue, triangles);
    Batch::Segment& last = batch.segments.back();
    const QueuedTriangles& m = *last.material;
    if (!m.skipBatching && !triangles.skipBatching && m.texture == triangles.texture &&
        m.programState == triangles.programState && m.blend == triangles.blend) {
        last.indexCount += triangles.indexCount;
        return;
    }
    batch.segments.push_back({&triangles, firstIndex, triangles.indexCount});
}

void Renderer::flushBatch() {
    Batch& batch = *_batch;
    if (batch.segments.empty()) return;
    const V3F_C4B_T2F* vertices = batch.vertices.data();
    const uint16_t* indices = batch.indices.data();
    size_t vertexCount = batch.vertices.size(), indexCount = batch.indices.size();
    if (batch.single) {
        const QueuedTriangles& only = *batch.segments.front().material;
        vertices = batch.single->vertices.data() + only.firstVertex;
        indices = batch.single->indices.data() + only.firstIndex;
        vertexCount = only.vertexCount;
        indexCount = only.indexCount;
    }
    // A small batch (the few quads between two custom commands) is drawn from client memory:
    // the driver copies it into its own streaming buffer, where a buffer object would be
    // given new storage for every batch.
    const char* vertexBase = nullptr;
    const char* indexBase = nullptr;
    if (vertexCount <= kClientArrayVertices) {
        gl::bindArrayBuffer(0);
        gl::bindElementArrayBuffer(0);
        vertexBase = reinterpret_cast<const char*>(vertices);
        indexBase = reinterpret_cast<const char*>(indices);
    } else {
        if (!batch.vbo) {
            glGenBuffers(1, &batch.vbo);
            glGenBuffers(1, &batch.ibo);
        }
        gl::bindArrayBuffer(batch.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * vertexCount), vertices,
                     GL_STREAM_DRAW);
        gl::bindElementArrayBuffer(batch.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t) * indexCount), indices,
                     GL_STREAM_DRAW);
    }
    gl::enableVertexAttribs(gl::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    glVertexAttribPointer(gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          arrayAt(vertexBase, offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(gl::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          arrayAt(vertexBase, offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(gl::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          arrayAt(vertexBase, offsetof(V3F_C4B_T2F, texCoords)));
    for (const Batch::Segment& segment : batch.segments) {
        const QueuedTriangles& m = *segment.material;
        m.programState->apply(Mat4::IDENTITY);
        gl::bindTexture2D(m.texture ? m.texture->getName() : 0);
        gl::blendFunc(m.blend);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(segment.indexCount), GL_UNSIGNED_SHORT,
                       arrayAt(indexBase, sizeof(uint16_t) * segment.firstIndex));
        addDrawnBatches(1);
    }
    addDrawnVertices(vertexCount);
    gl::noteContentChange();
    // Direct GL code may draw from client memory next: leave no buffer bound.
    gl::bindArrayBuffer(0);
    gl::bindElementArrayBuffer(0);
    batch.single = nullptr;
    batch.vertices.clear();
    batch.indices.clear();
    batch.segments.clear();
}

void Renderer::afterDirectGL() {
    gl::invalidateStateCache();
    GLProgram::invalidateUniformCaches();
}

// --- the frame

void Renderer::beginFrame(const Color4F& clearColor) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!_baseFrameBuffer) return;
    _frameOpen = true;
    _clearPending = true;
    _frameSplit = false;
    _clearColor = clearColor;
    s_frameRenderer = this;
}

void Renderer::clearPendingBase() {
    if (!_clearPending) return;
    _clearPending = false;
    if (_baseFrameBuffer) _baseFrameBuffer->clear(_clearColor);
}

void Renderer::beforeDirectDraw() {
    Renderer* renderer = s_frameRenderer;
    if (!renderer || !renderer->_clearPending || !renderer->_baseFrameBuffer) return;
    if (gl::getFramebufferBinding() != renderer->_baseFrameBuffer->getFBO()) return;
    renderer->_frameSplit = true;
    renderer->clearPendingBase();
}

void Renderer::setReusesFrames(bool reuses) {
    _reusesFrames = reuses;
    if (!reuses) _lastFrame->valid = false;
}

bool Renderer::endFrame() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!_frameOpen) {
        render();
        return true;
    }
    _frameOpen = false;
    if (s_frameRenderer == this) s_frameRenderer = nullptr;
    if (_executionDepth > 0 || !gl::checkThread("Renderer::endFrame") || !_baseFrameBuffer) {
        _lastFrame->valid = false;
        _clearPending = false;
        render();  // refused inside a running command, logged
        return true;
    }
    if (isLastFrameAgain()) {
        _clearPending = false;
        addDrawnBatches(_lastFrame->drawnBatches);
        addDrawnVertices(_lastFrame->drawnVertices);
        discardQueue();
        ++_reusedFrames;
        return false;
    }
    recordFrame();
    clearPendingBase();
    const size_t batches = _drawnBatches, vertices = _drawnVertices;
    render();
    FrameRecord& record = *_lastFrame;
    record.drawnBatches = _drawnBatches - batches;
    record.drawnVertices = _drawnVertices - vertices;
    record.version = gl::contentVersion();
    return true;
}

// The queue's commands dropped unrun, as render() would leave it.
void Renderer::discardQueue() {
    std::unique_ptr<RenderQueue> dropped = std::move(_root);
    _root = takeQueue();
    _scopes[0].queue = _root.get();
    recycleQueue(std::move(dropped));
}

bool Renderer::FrameRecord::comparable(const RenderQueue& queue) {
    for (const QueuedCustom& custom : queue.customs)
        if (custom.key.empty()) return false;
    for (const QueuedGroup& group : queue.groups)
        if (group.key.empty() || !comparable(*group.queue)) return false;
    return true;
}

// The queue and the groups' queues in it, recorded; the index of its record.
size_t Renderer::FrameRecord::add(const RenderQueue& queue) {
    const size_t index = queueCount++;
    if (queues.size() < queueCount) queues.resize(queueCount);
    {
        Queue& r = queues[index];
        r.commands.assign(queue.commands.begin(), queue.commands.end());
        r.triangles.clear();
        for (const QueuedTriangles& t : queue.triangles)
            r.triangles.push_back({t.texture.get(), t.programState.get(), t.blend, t.firstVertex, t.vertexCount,
                                   t.firstIndex, t.indexCount, t.skipBatching});
        r.vertices.assign(queue.vertices.data(), queue.vertices.data() + queue.vertices.size());
        r.indices.assign(queue.indices.data(), queue.indices.data() + queue.indices.size());
        r.customs.clear();
        for (const QueuedCustom& c : queue.customs) r.customs.push_back({c.owner.get(), c.keepsStateCache, c.key});
        r.groups.clear();
    }
    for (const QueuedGroup& g : queue.groups) {
        const size_t nested = add(*g.queue);  // may move queues: index, not a reference
        queues[index].groups.push_back({g.owner.get(), g.keepsStateCache, static_cast<bool>(g.onBegin),
                                        static_cast<bool>(g.onEnd), static_cast<bool>(g.runs), g.key, nested});
    }
    return index;
}

bool Renderer::FrameRecord::matches(const RenderQueue& queue, size_t index) const {
    const Queue& last = queues[index];
    if (queue.commands.size() != last.commands.size() || queue.triangles.size() != last.triangles.size() ||
        queue.vertices.size() != last.vertices.size() || queue.indices.size() != last.indices.size() ||
        queue.customs.size() != last.customs.size() || queue.groups.size() != last.groups.size())
        return false;
    for (size_t i = 0; i < queue.commands.size(); ++i)
        if (!sameCommand(queue.commands[i], last.commands[i])) return false;
    for (size_t i = 0; i < queue.triangles.size(); ++i) {
        const QueuedTriangles& t = queue.triangles[i];
        const Triangles& r = last.triangles[i];
        if (t.texture.get() != r.texture || t.programState.get() != r.programState || !(t.blend == r.blend) ||
            t.firstVertex != r.firstVertex || t.vertexCount != r.vertexCount || t.firstIndex != r.firstIndex ||
            t.indexCount != r.indexCount || t.skipBatching != r.skipBatching)
            return false;
    }
    if (!sameBytes(queue.vertices.data(), last.vertices.data(), sizeof(V3F_C4B_T2F) * last.vertices.size()) ||
        !sameBytes(queue.indices.data(), last.indices.data(), sizeof(uint16_t) * last.indices.size()))
        return false;
    for (size_t i = 0; i < queue.customs.size(); ++i) {
        const QueuedCustom& c = queue.customs[i];
        const Custom& r = last.customs[i];
        if (c.key.empty() || c.owner.get() != r.owner || c.keepsStateCache != r.keepsStateCache || c.key != r.key)
            return false;
    }
    for (size_t i = 0; i < queue.groups.size(); ++i) {
        const QueuedGroup& g = queue.groups[i];
        const Group& r = last.groups[i];
        if (g.key.empty() || g.owner.get() != r.owner || g.keepsStateCache != r.keepsStateCache ||
            static_cast<bool>(g.onBegin) != r.begins || static_cast<bool>(g.onEnd) != r.ends ||
            static_cast<bool>(g.runs) != r.conditional || g.key != r.key || !matches(*g.queue, r.queue))
            return false;
    }
    return true;
}

bool Renderer::isLastFrameAgain() const {
    const FrameRecord& last = *_lastFrame;
    if (!_reusesFrames || !last.valid || _frameSplit || getOpenGroupCount() != 0) return false;
    if (gl::contentVersion() != last.version) return false;
    const FrameBuffer* target = _baseFrameBuffer.get();
    if (target != last.frameBuffer || target->getFBO() != last.fbo || target->getWidth() != last.width ||
        target->getHeight() != last.height)
        return false;
    if (!_baseViewport.equals(last.viewport) ||
        std::memcmp(_baseProjection.m, last.projection.m, sizeof last.projection.m) != 0 ||
        std::memcmp(&_clearColor, &last.clearColor, sizeof _clearColor) != 0)
        return false;
    if (!last.matches(*_root, 0)) return false;
    // Read last: the comparisons above are cheaper than asking GL.
    const gl::UncachedState state = gl::readUncachedState();
    return !state.depthOrStencilTest() && state == last.state;
}

// The frame about to be drawn, when a later one can be compared with it: custom commands and
// groups only with keys, nothing drawn into the target yet, no depth or stencil test at the
// start (which would make the pixels depend on what the depth-stencil buffer held).
void Renderer::recordFrame() {
    FrameRecord& record = *_lastFrame;
    record.valid = false;
    if (!_reusesFrames || _frameSplit || getOpenGroupCount() != 0 || !FrameRecord::comparable(*_root)) return;
    record.state = gl::readUncachedState();
    if (record.state.depthOrStencilTest()) return;
    record.frameBuffer = _baseFrameBuffer.get();
    record.fbo = _baseFrameBuffer->getFBO();
    record.width = _baseFrameBuffer->getWidth();
    record.height = _baseFrameBuffer->getHeight();
    record.viewport = _baseViewport;
    record.projection = _baseProjection;
    record.clearColor = _clearColor;
    record.queueCount = 0;
    record.add(*_root);
    record.valid = true;
}

}  // namespace engine
