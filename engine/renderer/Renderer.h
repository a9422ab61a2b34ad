#pragma once
// The command queue of a frame (main thread).
//
// Nodes add commands while they are visited; render() runs everything added so far, at
// once: commands sorted by global z (negative, 0, positive) and, within one z, in the order
// they were added, so a custom command added just before a sprite's triangles runs just
// before them. Consecutive triangles with one material draw in one call; triangles added
// right after triangles of the same material and global z join them in the queue already
// (one queued entry for a stroke's thousands of stamps; they still count one by one in
// getQueuedCommandCount).
//
// Groups: a render target (or anything that needs set-up around a set of commands) opens
// a group; the commands added until it is closed form the group, which takes one place
// in the enclosing queue (its global z, the order in which it was opened) and runs
// onBegin, its commands sorted among themselves, then onEnd. Groups nest. An immediate
// group runs onBegin when it opens and its commands followed by onEnd when it closes,
// without waiting for render(); a group still open when render() runs waits for the next
// render().
//
// The base target: when set (the director sets the default framebuffer, its viewport and
// the 2D projection), render() runs the queue against it and restores the framebuffer,
// viewport and projection that were current before.
//
// render() from inside a running command is refused (logged): the queue is being run.
// Commands added while the queue runs wait for the next render().
//
// The frame: the director draws the screen as beginFrame (before the visit), the visit, then
// endFrame. The base target is cleared to the frame's colour before anything is drawn into
// it: by the first render() into it, by a direct draw made while it is bound
// (drawImmediately, a mesh, an immediate group), or else by endFrame, which then runs the
// queue. endFrame draws nothing when the frame is provably the one it drew last: no clear, no
// draw, the base target keeps that frame's pixels (the screen is a framebuffer object over a
// texture in a surfaceless context, nothing swaps it) and the statistics count what the frame
// would have drawn. Provably: both queues hold triangles, and custom commands and groups only
// with keys (CustomCommand::key, setGroupKey), none left open, with equal depths, materials,
// vertices, indices, owners, keys and groups' queues; the same base target
// (framebuffer, size), viewport, projection and clear colour; the same uncached GL state
// (gl::readUncachedState) with the depth and stencil tests off; nothing drawn into the base
// target before endFrame; and gl::contentVersion() unchanged since that frame was drawn (no
// texture content or parameter, uniform value, draw into any framebuffer, direct GL or frame
// read back since). A queue holds its textures and program states, so a material of the
// last frame still named by this one's is the same object.
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/RenderCommand.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FrameBuffer;
struct RenderQueue;

class Renderer {
public:
    using GroupId = uint64_t;

    // The director's renderer; when the director has none, the engine's own renderer is
    // attached to it first.
    static Renderer* current();

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void addCommand(const TrianglesCommand& command);
    void addCommand(const CustomCommand& command);
    // count quads, each drawn as two triangles.
    void addQuads(float globalZOrder, Texture2D* texture, GLProgramState* programState, const BlendFunc& blend,
                  const V3F_C4B_T2F_Quad* quads, size_t count, const Mat4& modelView, bool skipBatching = false);

    // keepsStateCache: onBegin and onEnd change no state the engine caches (as a custom
    // command's keepsStateCache).
    GroupId beginGroup(float globalZOrder, std::function<void()> onBegin, std::function<void()> onEnd,
                       bool immediate = false, Ref* owner = nullptr, bool keepsStateCache = false);
    // A group whose commands run only when runs() returns true at the group's turn (asked
    // then, not now); it has no set-up of its own and changes no cached state around them.
    GroupId beginConditionalGroup(float globalZOrder, std::function<bool()> runs, Ref* owner = nullptr);
    // A key for a group still open and not immediate, with the contract of
    // CustomCommand::key for its onBegin, onEnd and runs.
    void setGroupKey(GroupId id, std::string key);
    // Closes the group (and any group opened inside it and left open, logged).
    void endGroup(GroupId id);
    size_t getOpenGroupCount() const;

    void render();
    bool isRendering() const { return _executionDepth > 0; }
    // Commands added to the outermost queue and waiting (groups count as one).
    size_t getQueuedCommandCount() const;

    void beginFrame(const Color4F& clearColor);
    // True when the frame was drawn, false when the last one was kept. Without beginFrame
    // (or without a base target) it is render().
    bool endFrame();
    // On by default.
    void setReusesFrames(bool reuses);
    bool reusesFrames() const { return _reusesFrames; }
    // Frames endFrame kept since this renderer was made.
    size_t getReusedFrameCount() const { return _reusedFrames; }
    // Called by code that draws with GL itself, now: a frame's base target still waiting for
    // its clear while it is bound is cleared first.
    static void beforeDirectDraw();

    void setBaseTarget(FrameBuffer* frameBuffer, const Rect& viewport, const Mat4& projection);
    void clearBaseTarget();
    FrameBuffer* getBaseFrameBuffer() const { return _baseFrameBuffer.get(); }
    const Rect& getBaseViewport() const { return _baseViewport; }
    const Mat4& getBaseProjection() const { return _baseProjection; }

    // Statistics of the frame: draw calls and vertices drawn.
    void addDrawnBatches(size_t count) { _drawnBatches += count; }
    void addDrawnVertices(size_t count) { _drawnVertices += count; }
    size_t getDrawnBatches() const { return _drawnBatches; }
    size_t getDrawnVertices() const { return _drawnVertices; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

private:
    struct Scope;
    struct Batch;
    struct FrameRecord;

    RenderQueue& currentQueue();
    void queueTriangles(float globalZOrder, Texture2D* texture, GLProgramState* programState, const BlendFunc& blend,
                        const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                        const Mat4& modelView, bool skipBatching);
    std::unique_ptr<RenderQueue> takeQueue();
    void recycleQueue(std::unique_ptr<RenderQueue> queue);
    void execute(RenderQueue& queue);
    void executeInBaseTarget(RenderQueue& queue);
    void appendToBatch(const RenderQueue& queue, size_t index);
    void flushBatch();
    void afterDirectGL();
    void closeTopScope();
    void clearPendingBase();
    bool isLastFrameAgain() const;
    void recordFrame();
    void discardQueue();

    std::unique_ptr<RenderQueue> _root;
    std::vector<Scope> _scopes;  // [0] is the root
    std::vector<std::unique_ptr<RenderQueue>> _freeQueues;
    std::unique_ptr<Batch> _batch;
    GroupId _nextGroupId = 1;
    int _executionDepth = 0;

    RefPtr<FrameBuffer> _baseFrameBuffer;
    Rect _baseViewport;
    Mat4 _baseProjection;

    size_t _drawnBatches = 0;
    size_t _drawnVertices = 0;

    bool _frameOpen = false;
    bool _clearPending = false;
    bool _frameSplit = false;  // drawn into before endFrame
    Color4F _clearColor;
    bool _reusesFrames = true;
    size_t _reusedFrames = 0;
    std::unique_ptr<FrameRecord> _lastFrame;
};

}  // namespace engine
