/*
 * Loads what layouts and skeletons need ahead of time, splitting the work between worker threads
 * and the main thread. A request is queued with a sequence number; a worker parses it and decodes
 * its pictures, and check, run by the scheduler, takes the results in sequence and makes the
 * textures. A record with skeletons then goes through the queue a second time so that a worker can
 * load them, after which it completes. _requestMutex guards the queue and the stop flag,
 * _resultMutex the results and the unposted count; the batches and _taskCount belong to the main
 * thread.
 */
#include "framework/layout/ZQLayerJsonPreload.h"

#include "engine/base/BackgroundWork.h"
#include "engine/base/Macros.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/skeleton/Atlas.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/GameLog.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// With two workers a later request can finish before an earlier one, which is why results are
// stored by sequence number.
constexpr int kWorkerCount = 2;

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

void dispatch(const char* event, void* userData) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, userData);
}

// The premultiply setting is read here, when the request is made, so the worker uses the value of
// that moment. The sequence number and frame are filled in by queueRequest.
std::unique_ptr<PreloadInfo> newRequest(const std::string& file, const std::string& atlasFile, void* userData,
                                        PreloadCallback callback) {
    auto request = std::make_unique<PreloadInfo>();
    request->file = file;
    request->atlasFile = atlasFile;
    request->userData = userData;
    request->callback = std::move(callback);
    request->premultiplyAlpha = engine::Image::isPNGPremultipliedAlphaEnabled();
    return request;
}

}  // namespace

// Made on first use, on the main thread. The reset registered here stops the workers before
// anything they use is dropped.
ZQLayerJsonPreload* ZQLayerJsonPreload::getInstance() {
    ENGINE_ASSERT_MAIN_THREAD();
    static ZQLayerJsonPreload* instance = [] {
        auto* made = new ZQLayerJsonPreload();  // lives for the process
        ResetRegistry::join(made, "ZQLayerJsonPreload", [made] { made->reset(); }, ResetRegistry::Phase::Threads);
        return made;
    }();
    return instance;
}

ZQLayerJsonPreload::ZQLayerJsonPreload() {
    // Workers look into both caches, which must exist before they do.
    engine::TextureCache::getInstance();
    ZQSkeletonDataCache::getInstance();
    // Joins the workers at the director's shutdown; the destructor removes the hook because it
    // captures this.
    engine::Director::getInstance()->addShutdownHook(this, [this] { stopWorkers(); });
    startWorkers();
}

ZQLayerJsonPreload::~ZQLayerJsonPreload() {
    engine::Director::getInstance()->removeShutdownHook(this);
    stopWorkers();
}

// Does nothing while workers exist. queueRequest calls it each time, so the first request after a
// reset starts them again.
void ZQLayerJsonPreload::startWorkers() {
    if (!_workers.empty()) return;
    for (int i = 0; i < kWorkerCount; ++i) _workers.emplace_back([this] { workerLoop(); });
}

// A worker that is busy finishes and posts its current request before it ends; requests still
// queued stay there. The flag is set under the mutex so that a worker about to wait cannot miss
// the wake-up.
void ZQLayerJsonPreload::stopWorkers() {
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _stopping = true;
    }
    _requestReady.notify_all();
    for (std::thread& worker : _workers) worker.join();
    _workers.clear();
    std::lock_guard<std::mutex> lock(_requestMutex);
    // Cleared only after the joins, otherwise threads started later would return at once.
    _stopping = false;
}

// The workers are joined first, so no result can be posted into the containers being emptied.
// Callbacks of the dropped requests are not run.
void ZQLayerJsonPreload::reset() {
    stopWorkers();
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requests.clear();
    }
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        _results.clear();
        // Each request not yet posted still holds one background_work::begin, which is closed
        // here.
        for (; _unposted > 0; --_unposted) engine::background_work::end();
    }
    // Skips the numbers of the dropped requests. With 5 due next and 9 the next to be given out,
    // check would otherwise wait for 5 forever.
    _nextHandOver = _nextSequence;
    scheduler()->unscheduleAllForTarget(this);
    _taskCount = 0;
    _imageBatches.clear();  // textures still loading for the dropped batches report to nobody
}

void ZQLayerJsonPreload::asyncPreload(const std::string& file, void* userData, PreloadCallback callback) {
    ENGINE_ASSERT_MAIN_THREAD();
    dispatch(kStartNotification, userData);
    queueRequest(newRequest(file, std::string(), userData, std::move(callback)));
}

// The non-empty atlas path is what makes work treat the request as a skeleton instead of a layout.
void ZQLayerJsonPreload::asyncPreloadSpine(const std::string& jsonFile, const std::string& atlasFile, void* userData,
                                           PreloadCallback callback) {
    ENGINE_ASSERT_MAIN_THREAD();
    dispatch(kStartNotification, userData);
    queueRequest(newRequest(jsonFile, atlasFile, userData, std::move(callback)));
}

int ZQLayerJsonPreload::getUnpostedCount() const {
    if (_workers.empty()) return 0;
    std::lock_guard<std::mutex> lock(_resultMutex);
    return _unposted;
}

// Runs on the main thread for new requests, nested layouts and the skeleton pass alike. Numbers
// are given in the order of the calls, and check hands results over in that same order.
void ZQLayerJsonPreload::queueRequest(std::unique_ptr<PreloadInfo> request) {
    startWorkers();
    request->sequence = _nextSequence++;
    // check takes a result only in a later frame than this one, however quickly a worker delivers
    // it.
    request->queuedFrame = engine::Director::getInstance()->getTotalFrames();
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        // Counted before the request enters the queue; a fast worker could otherwise post its
        // result before the count had been raised.
        ++_unposted;
        engine::background_work::begin();
    }
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requests.push_back(std::move(request));
    }
    _requestReady.notify_one();
    ++_taskCount;
    // Scheduled while requests are counted (scheduling it again would restart its timing).
    if (!scheduler()->isScheduled(&ZQLayerJsonPreload::check, this)) {
        scheduler()->schedule(&ZQLayerJsonPreload::check, this, 0.0f, false);
    }
}

void ZQLayerJsonPreload::workerLoop() {
    for (;;) {
        std::unique_ptr<PreloadInfo> request;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _requestReady.wait(lock, [this] { return _stopping || !_requests.empty(); });
            // Stopping comes before the queue: the worker leaves even when requests are waiting.
            if (_stopping) return;
            request = std::move(_requests.front());
            _requests.pop_front();
        }
        // Both values are copied because work takes the request over and may destroy it.
        const uint64_t sequence = request->sequence;
        const unsigned long long queuedFrame = request->queuedFrame;
        std::unique_ptr<PreloadJsonResourceInfo> result = work(std::move(request));
        // A record on its second trip still carries the frame of its first one, so it is
        // overwritten here.
        result->queuedFrame = queuedFrame;
        std::lock_guard<std::mutex> lock(_resultMutex);
        _results[sequence] = std::move(result);
        // The result and the count change under one lock, so getUnpostedCount never counts a
        // request whose result is already stored.
        if (_unposted > 0) {
            --_unposted;
            engine::background_work::end();
        }
    }
}

// A request with a resource is the second pass: its record already has textures, and only the
// skeletons are loaded. Otherwise a new record is filled from the layout or the atlas and its
// pictures are decoded. The first request stays in the record, so completion still knows the file
// and callback.
std::unique_ptr<PreloadJsonResourceInfo> ZQLayerJsonPreload::work(std::unique_ptr<PreloadInfo> request) {
    if (request->resource) {
        std::unique_ptr<PreloadJsonResourceInfo> record = std::move(request->resource);
        for (const auto& skeleton : record->skeletons) {
            ZQSkeletonDataCache::getInstance()->addSkeletonData(skeleton.first.c_str(), skeleton.second.c_str());
        }
        record->skeletonsLoaded = true;
        return record;
    }
    auto record = std::make_unique<PreloadJsonResourceInfo>();
    if (!request->atlasFile.empty()) {
        parseSpineJson(request->file, request->atlasFile, record.get());
    } else {
        parseJson(request->file, record.get());
    }
    decodeTextures(record.get(), request->premultiplyAlpha);
    record->request = std::move(request);
    return record;
}

void ZQLayerJsonPreload::decodeTextures(PreloadJsonResourceInfo* record, bool premultiplyAlpha) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& texture : record->textures) {
        // A picture already cached is not decoded again. One that fails to decode is left out of
        // images, and startImageBatch then asks the cache to load it.
        if (cache->findTexture(texture)) continue;
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        if (image->initWithImageFile(texture, premultiplyAlpha)) record->images[texture] = image;
    }
}

// Only the atlas is read here, for its pages; the skeleton file is noted for the second pass.
void ZQLayerJsonPreload::parseSpineJson(const std::string& jsonFile, const std::string& atlasFile,
                                        PreloadJsonResourceInfo* record) {
    parseAtlasFile(atlasFile, record);
    record->skeletons[jsonFile] = atlasFile;
}

void ZQLayerJsonPreload::parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo* record) {
    // The atlas reader without a page loader only reads the text: pages are the first
    // non-empty line and every line after an empty one, the last line too.
    std::unique_ptr<engine::Atlas> atlas = engine::Atlas::createFromFile(atlasFile);
    // An unreadable atlas adds no textures, and the request goes on without them.
    if (!atlas) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const auto& page : atlas->getPages()) {
        if (files->isFileExist(page->path)) record->textures.insert(page->path);
    }
}

void ZQLayerJsonPreload::check(float) {
    // The results that were ready, in request order without a gap, when the frame took the
    // first, while this frame's time for making textures lasts (the first one always: a frame
    // makes progress whatever one result costs). A result a worker posts meanwhile waits for the
    // next frame, so what a frame takes does not depend on how fast the workers are.
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double>(_uploadBudgetSeconds);
    size_t ready = 0;
    const unsigned long long frame = engine::Director::getInstance()->getTotalFrames();
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        // Counts the unbroken run from _nextHandOver: with 5 due and results 5, 6 and 8 stored,
        // two are ready and 8 waits for 7.
        for (auto it = _results.find(_nextHandOver);
             it != _results.end() && it->first == _nextHandOver + ready && it->second->queuedFrame < frame; ++it) {
            ++ready;
        }
    }
    for (size_t taken = 0; taken < ready; ++taken) {
        if (taken > 0 && std::chrono::steady_clock::now() - start >= budget) return;
        std::unique_ptr<PreloadJsonResourceInfo> record;
        {
            std::lock_guard<std::mutex> lock(_resultMutex);
            // Looked up afresh each round, since a callback run by complete may have called reset
            // and emptied the results.
            auto next = _results.find(_nextHandOver);
            if (next == _results.end()) return;
            record = std::move(next->second);
            _results.erase(next);
        }
        ++_nextHandOver;
        // Must come before the count is lowered: nested requests raise _taskCount, which keeps
        // check scheduled for them.
        queueNestedLayouts(*record);
        if (record->skeletonsLoaded) {
            complete(std::move(record));
        } else {
            startImageBatch(std::move(record));
        }
        // A batch still loading pictures is not counted; if it has skeletons, queueRequest
        // schedules check again.
        if (--_taskCount <= 0) {
            _taskCount = 0;
            scheduler()->unschedule(&ZQLayerJsonPreload::check, this);
            return;
        }
    }
}

// Queues each nested layout as a request of its own, with its own notifications but no callback.
// The chain holds the files that led here: if a includes b and b includes a, handing over b gives
// the chain a, b, and its entry a is logged and passed over.
void ZQLayerJsonPreload::queueNestedLayouts(PreloadJsonResourceInfo& record) {
    const PreloadInfo& request = *record.request;
    std::vector<std::string> chain = request.nestedIn;
    chain.push_back(request.file);
    for (const std::string& layout : record.layouts) {
        if (std::find(chain.begin(), chain.end(), layout) != chain.end()) {
            game_log::error("asyncPreload", "layout includes itself: " + layout + " in " + request.file);
            continue;
        }
        dispatch(kStartNotification, nullptr);
        auto nested = newRequest(layout, std::string(), nullptr, nullptr);
        nested->nestedIn = chain;
        queueRequest(std::move(nested));
    }
    // The same record passes through here again after its skeletons are loaded and must not queue
    // its layouts twice.
    record.layouts.clear();
}

void ZQLayerJsonPreload::startImageBatch(std::unique_ptr<PreloadJsonResourceInfo> record) {
    const unsigned batch = ++_batch;
    PreloadJsonResourceInfo* current = record.get();
    // One more than the pictures: the last count is taken once every load is under way, so
    // that loads answered at once do not end the batch while it is being started.
    _imageBatches[batch] = ImageBatch{std::move(record), current->textures.size() + 1};
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    std::map<std::string, engine::RefPtr<engine::Image>> images;  // freed once their textures are made
    images.swap(current->images);
    for (const std::string& texture : current->textures) {
        auto decoded = images.find(texture);
        if (decoded == images.end() && cache->findTexture(texture)) {
            // Cached by now (the worker may have looked before the main thread made it): done
            // at once, as a decoded picture is, so the completion's frame does not depend on
            // when the worker looked.
            imageDone(batch);
            continue;
        }
        if (decoded == images.end()) {
            cache->addImageAsync(
                texture, [this, batch](engine::Texture2D*) { imageDone(batch); }, [this, batch] { imageDone(batch); });
            continue;
        }
        cache->addDecodedImage(decoded->second.get(), texture);
        decoded->second = nullptr;  // the picture goes as soon as its texture is made
        imageDone(batch);
    }
    imageDone(batch);
}

void ZQLayerJsonPreload::imageDone(unsigned batch) {
    auto it = _imageBatches.find(batch);
    if (it == _imageBatches.end() || --it->second.pending > 0) return;  // a batch dropped by a reset, or not done
    std::unique_ptr<PreloadJsonResourceInfo> record = std::move(it->second.record);
    // The batch leaves the map before completion, so a callback that resets the preloader cannot
    // disturb the iterator in use.
    _imageBatches.erase(it);
    if (record->skeletons.empty()) {
        complete(std::move(record));
        return;
    }
    // The textures are made by now, and the skeletons go to a worker. This request carries just
    // the record; the original one travels inside it.
    auto load = std::make_unique<PreloadInfo>();
    load->resource = std::move(record);
    queueRequest(std::move(load));
}

// The callback runs before the notification. The record is owned here until the end, so request
// stays valid even if the callback resets the preloader.
void ZQLayerJsonPreload::complete(std::unique_ptr<PreloadJsonResourceInfo> record) {
    const PreloadInfo& request = *record->request;
    if (request.callback) request.callback(request.file, request.userData);
    dispatch(kCompleteNotification, request.userData);
}
