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

namespace engine {

namespace {
constexpr size_t kMaxBatchVertices = 65535;  // 16-bit indices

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
};

enum class CommandType : uint8_t { TRIANGLES, CUSTOM, GROUP };

struct QueuedCommand {
    CommandType type;
    float globalZOrder;
    uint32_t index;  // into the queue's list of that type
};
}  // namespace

struct QueuedGroup;

struct RenderQueue {
    std::vector<QueuedCommand> commands;
    std::vector<QueuedTriangles> triangles;
    std::vector<QueuedCustom> customs;
    std::vector<QueuedGroup> groups;
    std::vector<V3F_C4B_T2F> vertices;  // in world space
    std::vector<uint16_t> indices;      // relative to the command's first vertex
    size_t added = 0;                   // commands added, those that joined the one before included

    void clear();
};

struct QueuedGroup {
    std::function<void()> onBegin, onEnd;
    std::unique_ptr<RenderQueue> queue;
    RefPtr<Ref> owner;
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
    RenderQueue* queue = nullptr;
    std::unique_ptr<RenderQueue> owned;  // a group's queue
    GroupId id = 0;
    float globalZOrder = 0;
    std::function<void()> onBegin, onEnd;
    bool immediate = false;
    RefPtr<Ref> owner;
};

// Vertices and indices of consecutive triangles, drawn in segments of one material.
struct Renderer::Batch {
    struct Segment {
        const QueuedTriangles* material;
        uint32_t firstIndex, indexCount;
    };
    std::vector<V3F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    std::vector<Segment> segments;
    GLuint vbo = 0, ibo = 0;
};

Renderer* Renderer::current() {
    Director* director = Director::getInstance();
    if (!director->getRenderer()) {
        static Renderer* engineRenderer = new Renderer();  // lives for the process
        director->setRenderer(engineRenderer);
    }
    return director->getRenderer();
}

Renderer::Renderer() : _root(new RenderQueue()), _batch(new Batch()) {
    Scope root;
    root.queue = _root.get();
    _scopes.push_back(std::move(root));
}

Renderer::~Renderer() {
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

void Renderer::addCommand(const TrianglesCommand& command) { queueTriangles(command, false); }

void Renderer::addQuads(float globalZOrder, Texture2D* texture, GLProgramState* programState, const BlendFunc& blend,
                        const V3F_C4B_T2F_Quad* quads, size_t count, const Mat4& modelView, bool skipBatching) {
    TrianglesCommand command;
    command.globalZOrder = globalZOrder;
    command.texture = texture;
    command.programState = programState;
    command.blendFunc = blend;
    command.vertices = quads ? &quads[0].tl : nullptr;
    command.vertexCount = count * 4;
    command.indexCount = count * 6;
    command.modelView = modelView;
    command.skipBatching = skipBatching;
    queueTriangles(command, true);
}

void Renderer::queueTriangles(const TrianglesCommand& command, bool quads) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!command.programState || !command.vertices || command.vertexCount == 0 || command.indexCount == 0 ||
        (!quads && !command.indices))
        return;
    if (command.vertexCount > kMaxBatchVertices) {
        log::error("Renderer: %zu vertices in one command, more than %zu", command.vertexCount, kMaxBatchVertices);
        return;
    }
    RenderQueue& queue = currentQueue();
    const auto firstVertex = static_cast<uint32_t>(queue.vertices.size());
    const auto firstIndex = static_cast<uint32_t>(queue.indices.size());
    // A command of the material and depth of the one queued just before it joins that one:
    // the stable sort by depth keeps neighbours of one depth together, so they would reach
    // the batch one after the other and be drawn as one segment anyway. A stroke of
    // thousands of stamps then queues a few commands instead of one per stamp.
    QueuedTriangles* joined = nullptr;
    if (!queue.commands.empty() && !command.skipBatching) {
        const QueuedCommand& last = queue.commands.back();
        if (last.type == CommandType::TRIANGLES && last.globalZOrder == command.globalZOrder) {
            QueuedTriangles& previous = queue.triangles[last.index];
            if (!previous.skipBatching && previous.texture == command.texture &&
                previous.programState == command.programState && previous.blend == command.blendFunc &&
                previous.vertexCount + command.vertexCount <= kMaxBatchVertices &&
                previous.firstVertex + previous.vertexCount == firstVertex &&
                previous.firstIndex + previous.indexCount == firstIndex)
                joined = &previous;
        }
    }
    // Indices count from the first vertex of the command they end up in.
    const auto indexBase = static_cast<uint16_t>(joined ? joined->vertexCount : 0);
    // Written through pointers after one resize each: a stroke queues thousands of small
    // commands, and per-element growth checks cost more than the copies themselves.
    queue.vertices.resize(firstVertex + command.vertexCount);
    V3F_C4B_T2F* vertex = queue.vertices.data() + firstVertex;
    const float* m = command.modelView.m;
    for (size_t i = 0; i < command.vertexCount; ++i, ++vertex) {
        *vertex = command.vertices[i];
        const Vec3 p = vertex->vertices;  // the same sums as Mat4::transformPoint
        vertex->vertices = Vec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    }
    const size_t indexCount = quads ? command.vertexCount / 4 * 6 : command.indexCount;
    queue.indices.resize(firstIndex + indexCount);
    uint16_t* index = queue.indices.data() + firstIndex;
    if (quads) {
        for (size_t q = 0; q < command.vertexCount / 4; ++q, index += 6) {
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
            const uint16_t given = command.indices[i];
            // No reads past the vertices.
            index[i] = static_cast<uint16_t>(indexBase + (given < command.vertexCount ? given : 0));
        }
    }
    ++queue.added;
    if (joined) {
        joined->vertexCount += static_cast<uint32_t>(command.vertexCount);
        joined->indexCount += static_cast<uint32_t>(indexCount);
        return;
    }
    queue.commands.push_back({CommandType::TRIANGLES, command.globalZOrder, static_cast<uint32_t>(queue.triangles.size())});
    QueuedTriangles& queued = queue.triangles.emplace_back();
    queued.texture = command.texture;
    queued.programState = command.programState;
    queued.blend = command.blendFunc;
    queued.firstVertex = firstVertex;
    queued.vertexCount = static_cast<uint32_t>(command.vertexCount);
    queued.firstIndex = firstIndex;
    queued.indexCount = static_cast<uint32_t>(indexCount);
    queued.skipBatching = command.skipBatching;
}

void Renderer::addCommand(const CustomCommand& command) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!command.func) return;
    RenderQueue& queue = currentQueue();
    ++queue.added;
    queue.commands.push_back({CommandType::CUSTOM, command.getGlobalZOrder(), static_cast<uint32_t>(queue.customs.size())});
    queue.customs.push_back({command.func, command.getOwner()});
}

Renderer::GroupId Renderer::beginGroup(float globalZOrder, std::function<void()> onBegin, std::function<void()> onEnd,
                                       bool immediate, Ref* owner) {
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
    if (immediate && scope.onBegin) {
        scope.onBegin();
        afterDirectGL();
    }
    _scopes.push_back(std::move(scope));
    return _scopes.back().id;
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
        ++_executionDepth;
        execute(*scope.queue);
        if (scope.onEnd) scope.onEnd();
        afterDirectGL();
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
                queue.customs[command.index].func();
                afterDirectGL();
                break;
            }
            case CommandType::GROUP: {
                flushBatch();
                QueuedGroup& group = queue.groups[command.index];
                if (group.onBegin) group.onBegin();
                afterDirectGL();
                execute(*group.queue);
                if (group.onEnd) group.onEnd();
                afterDirectGL();
                break;
            }
        }
    }
    flushBatch();
}

void Renderer::appendToBatch(const RenderQueue& queue, size_t index) {
    const QueuedTriangles& triangles = queue.triangles[index];
    Batch& batch = *_batch;
    if (batch.vertices.size() + triangles.vertexCount > kMaxBatchVertices) flushBatch();
    const auto base = static_cast<uint16_t>(batch.vertices.size());
    const uint32_t firstIndex = static_cast<uint32_t>(batch.indices.size());
    batch.vertices.insert(batch.vertices.end(), queue.vertices.begin() + triangles.firstVertex,
                          queue.vertices.begin() + triangles.firstVertex + triangles.vertexCount);
    batch.indices.resize(firstIndex + triangles.indexCount);
    uint16_t* to = batch.indices.data() + firstIndex;
    const uint16_t* from = queue.indices.data() + triangles.firstIndex;
    for (uint32_t i = 0; i < triangles.indexCount; ++i) to[i] = static_cast<uint16_t>(base + from[i]);
    if (!batch.segments.empty()) {
        Batch::Segment& last = batch.segments.back();
        const QueuedTriangles& m = *last.material;
        if (!m.skipBatching && !triangles.skipBatching && m.texture == triangles.texture &&
            m.programState == triangles.programState && m.blend == triangles.blend) {
            last.indexCount += triangles.indexCount;
            return;
        }
    }
    batch.segments.push_back({&triangles, firstIndex, triangles.indexCount});
}

void Renderer::flushBatch() {
    Batch& batch = *_batch;
    if (batch.segments.empty()) return;
    if (!batch.vbo) {
        glGenBuffers(1, &batch.vbo);
        glGenBuffers(1, &batch.ibo);
    }
    gl::bindArrayBuffer(batch.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * batch.vertices.size()),
                 batch.vertices.data(), GL_STREAM_DRAW);
    gl::bindElementArrayBuffer(batch.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t) * batch.indices.size()),
                 batch.indices.data(), GL_STREAM_DRAW);
    gl::enableVertexAttribs(gl::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    glVertexAttribPointer(gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(gl::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(gl::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    for (const Batch::Segment& segment : batch.segments) {
        const QueuedTriangles& m = *segment.material;
        m.programState->apply(Mat4::IDENTITY);
        gl::bindTexture2D(m.texture ? m.texture->getName() : 0);
        gl::blendFunc(m.blend);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(segment.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(sizeof(uint16_t) * segment.firstIndex));
        addDrawnBatches(1);
    }
    addDrawnVertices(batch.vertices.size());
    // Direct GL code may draw from client memory next: leave no buffer bound.
    gl::bindArrayBuffer(0);
    gl::bindElementArrayBuffer(0);
    batch.vertices.clear();
    batch.indices.clear();
    batch.segments.clear();
}

void Renderer::afterDirectGL() {
    gl::invalidateStateCache();
    GLProgram::invalidateUniformCaches();
}

}  // namespace engine
