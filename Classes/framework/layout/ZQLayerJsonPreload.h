#pragma once
// Loads ahead, without blocking the main thread, what a layout (or a skeleton) will need:
// the images, skeletons and nested layouts it names.
//
//   ZQLayerJsonPreload::getInstance()->asyncPreload("game/json/Nailhome.json", this,
//       [](const std::string& file, void* userData) { ... });
//
// Two worker threads, started by the first getInstance(), take requests from the request queue
// (request mutex; idle workers wait on a condition variable), read and scan the file and push
// what they found into the result queue (result mutex; no thread holds both). A per-frame timer
// on the main thread, scheduled while requests are counted, takes the results that are ready:
// for each it queues the nested layouts as requests of their own, makes the textures of the
// pictures decoded on the worker (the others are loaded through the texture cache's
// asynchronous load) and, once every picture of the result is in, hands the skeletons back to
// a worker, which loads them into the skeleton data cache. Then the request completes on the
// main thread: its callback runs and "AsyncPreloadCompleteNotification" is dispatched with the
// request's user data.
//
// Order: results are handed over in the order their requests were queued (nested layouts and
// skeleton loads are queued when their parent is handed over): a result a worker finished early
// waits for those of the requests queued before it, so completions and texture uploads come in
// the same order however the two workers race; and a result is never taken in the frame its
// request was queued in, even when a worker finished it before that frame's timer ran.
//
// Background work: each request counts in engine::background_work from its queueing until a
// worker has put its result into the result queue (the queue the main thread's timer polls).
//
// Frame time: making textures is the main thread's cost of a preload. A frame takes the
// results that were ready when it took the first, while kUploadBudgetSeconds (8 ms, half a
// frame at 60 a second) of its wall time have not passed since, so that a burst of requests
// spreads over frames instead of stalling one, and always takes at least one. A decoded picture is dropped as soon
// as its texture is made.
// "AsyncPreloadStartNotification" is dispatched when a request is accepted.
//
// A request always completes, on a later frame than its start: a missing or malformed file,
// an image that fails and a skeleton that does not load only contribute nothing. A layout
// that names itself as a nested layout, directly or through others, is not queued again.
// The outer layout's completion does not wait for its nested layouts' completions.
//
// Pictures: a worker decodes the pictures that the texture cache does not hold yet, right
// after its scan, so both workers decode while the main thread makes the textures of earlier
// requests; a picture it could not decode goes through the texture cache's asynchronous load.
//
// The director's end stops the workers (each finishes the request in its hands) and joins
// them; requests not yet taken stay queued, and the next request starts workers again.
//
// Workers only read files, parse, scan, decode and look into the caches; they never make a
// GL object. Everything else, and every call of this class but the scans, is main-thread only.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct PreloadJsonResourceInfo;

using PreloadCallback = std::function<void(const std::string& file, void* userData)>;

// One request.
struct PreloadInfo {
    std::string file;       // the layout, or the skeleton JSON file of a skeleton request
    std::string atlasFile;  // empty for a layout
    void* userData = nullptr;
    PreloadCallback callback;  // may be empty
    // Only in the internal request that loads a record's skeletons on a worker.
    std::unique_ptr<PreloadJsonResourceInfo> resource;
    // The layouts that (through nesting) led to this one, outermost first.
    std::vector<std::string> nestedIn;
    // How pictures decoded for it treat alpha: the main thread's switch when it was queued.
    bool premultiplyAlpha = true;
    // Its place in the order requests were queued, and the director's frame then (set when
    // queued): a result is taken in a later frame only, however fast the worker was.
    uint64_t sequence = 0;
    unsigned long long queuedFrame = 0;
};

// What a request found.
struct PreloadJsonResourceInfo {
    std::unique_ptr<PreloadInfo> request;  // the request it answers
    std::set<std::string> textures;
    std::map<std::string, std::string> skeletons;  // skeleton JSON file to atlas file
    std::set<std::string> layouts;                 // nested layouts to preload as well
    bool skeletonsLoaded = false;
    // Pictures of the textures decoded on the worker, by texture.
    std::map<std::string, engine::RefPtr<engine::Image>> images;
    // The director's frame its request was queued in.
    unsigned long long queuedFrame = 0;
};

class ZQLayerJsonPreload : public engine::Ref {
public:
    static constexpr const char* kStartNotification = "AsyncPreloadStartNotification";
    static constexpr const char* kCompleteNotification = "AsyncPreloadCompleteNotification";

    // The process's preloader; the first call (on the main thread) starts the workers. The
    // reset registry stops them and drops every request (see reset()).
    static ZQLayerJsonPreload* getInstance();

    // The main thread's time for taking results (and making their textures) in one frame.
    static constexpr double kUploadBudgetSeconds = 0.008;
    // Another time per frame (seconds; infinity: every ready result in the frame it is
    // ready). A shell that steps frames without pacing takes all, so its frames do not
    // depend on the machine's speed. Main thread.
    void setUploadBudget(double seconds) { _uploadBudgetSeconds = seconds; }

    // Dispatches the start event (its listeners run before the call returns) and queues the
    // layout.
    void asyncPreload(const std::string& file, void* userData, PreloadCallback callback);
    // The same for a skeleton: its atlas pages are loaded as textures, then the skeleton into
    // the skeleton data cache.
    void asyncPreloadSpine(const std::string& jsonFile, const std::string& atlasFile, void* userData,
                           PreloadCallback callback);
    // The requests queued, in the workers' hands or waiting in the result queue. A record
    // whose images are loading is not counted: 0 does not mean that every completion has
    // been reported (the completion events are the end signal).
    int getTaskCount() const { return _taskCount; }
    // True while worker threads run (from the first request until the director ends).
    bool hasWorkers() const { return !_workers.empty(); }
    // The requests queued for or in the hands of a worker, whose results have not reached the
    // result queue yet (0 while no worker runs: nothing will come). Main thread.
    int getUnpostedCount() const;

    // --- scans (any thread, no state)
    // The layout file read and scanned by the scan of its format; nothing when it cannot be
    // read or parsed.
    static void parseJson(const std::string& file, PreloadJsonResourceInfo* record);
    // The atlas's pages, then the pair (skeleton file, atlas file).
    static void parseSpineJson(const std::string& jsonFile, const std::string& atlasFile,
                               PreloadJsonResourceInfo* record);
    // Every page of the atlas whose picture exists goes into the textures (the atlas's folder
    // and the page name). An atlas that cannot be read adds nothing.
    static void parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo* record);

private:
    ZQLayerJsonPreload();
    ~ZQLayerJsonPreload() override;

    // The reset registry's function: workers stopped and joined, every request, result and
    // batch dropped without callbacks or events; the next request starts the workers again.
    void reset();
    void queueRequest(std::unique_ptr<PreloadInfo> request);
    void startWorkers();
    void stopWorkers();
    void workerLoop();
    static std::unique_ptr<PreloadJsonResourceInfo> work(std::unique_ptr<PreloadInfo> request);
    // On a worker: the pictures of the record's textures that are not cached.
    static void decodeTextures(PreloadJsonResourceInfo* record, bool premultiplyAlpha);
    void check(float dt);
    void queueNestedLayouts(PreloadJsonResourceInfo& record);
    void startImageBatch(std::unique_ptr<PreloadJsonResourceInfo> record);
    void imageDone(unsigned batch);
    void complete(std::unique_ptr<PreloadJsonResourceInfo> record);

    std::mutex _requestMutex;
    std::condition_variable _requestReady;
    std::deque<std::unique_ptr<PreloadInfo>> _requests;
    bool _stopping = false;  // guarded by the request mutex
    mutable std::mutex _resultMutex;
    // Results by their request's sequence (guarded by the result mutex).
    std::map<uint64_t, std::unique_ptr<PreloadJsonResourceInfo>> _results;
    // Requests pushed and not yet answered into the result queue (guarded by the result mutex).
    int _unposted = 0;
    // The next sequence to give a request and the next to hand over (main thread).
    uint64_t _nextSequence = 0;
    uint64_t _nextHandOver = 0;

    // Main thread only.
    std::vector<std::thread> _workers;
    int _taskCount = 0;
    double _uploadBudgetSeconds = kUploadBudgetSeconds;
    // Results whose pictures are loading, by batch number, with the loads still to answer.
    struct ImageBatch {
        std::unique_ptr<PreloadJsonResourceInfo> record;
        size_t pending = 0;
    };
    std::map<unsigned, ImageBatch> _imageBatches;
    unsigned _batch = 0;
};
