/*
 * Maps keys to shared textures and fills the map from files, either at once or through a loader
 * thread. An asynchronous load goes from addImageAsync() into the loader's job queue, is decoded
 * there, and returns through the main-thread queue to onDecoded(), which creates the texture and
 * calls deliver() for each waiting request. _requests holds the callbacks still owed, and
 * _decoding lists which of them wait for the same file. Two locks are involved: the cache's guards
 * the texture map, the loader's guards its queue, count and quit flag. The loader must be joined
 * before the cache is torn down.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/base/BackgroundWork.h"
#include "engine/base/Macros.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <thread>

namespace engine {

// The loader thread and what it shares with the main thread. Decoded images travel back
// through the main-thread queue, to the cache the owner token points at (cleared when the
// cache goes away, so late results are dropped; read on the main thread only).
struct TextureCache::Loader {
    struct Job {
        std::string fullPath;
        bool premultiply;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    size_t unposted = 0;  // jobs pushed whose answer is not posted yet
    bool quit = false;
    std::thread thread;

    static void run(std::shared_ptr<Loader> loader, std::shared_ptr<TextureCache*> owner);
};

// Body of the loader thread. It holds its own references to the loader and the owner token, so
// both outlive any use here. The cache itself is touched only inside the posted lambda, on the
// main thread.
void TextureCache::Loader::run(std::shared_ptr<Loader> loader, std::shared_ptr<TextureCache*> owner) {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(loader->mutex);
            // The condition is rechecked on each wake-up, so a spurious one goes back to sleep,
            // and a job pushed before the wait began is seen at once.
            loader->wake.wait(lock, [&] { return loader->quit || !loader->jobs.empty(); });
            // Quit is tested before the queue, so stopping abandons queued jobs; waitForQuit()
            // settles their count.
            if (loader->quit) return;
            job = std::move(loader->jobs.front());
            loader->jobs.pop_front();
        }
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        // A failed decode still posts an answer, with a null image, because the requests waiting
        // for it must hear of the failure.
        if (!image->initWithImageFile(job.fullPath, job.premultiply)) image = nullptr;
        runOnMainThread([owner, path = job.fullPath, image] {
            if (*owner) (*owner)->onDecoded(path, image.get());
        });
        // Counted down only after the answer is posted, so a count of zero means no result is
        // still on its way to the main-thread queue.
        std::lock_guard<std::mutex> lock(loader->mutex);
        --loader->unposted;
        background_work::end();
    }
}

size_t TextureCache::getUnpostedCount() const {
    if (!_loader) return 0;
    std::lock_guard<std::mutex> lock(_loader->mutex);
    return _loader->unposted;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = nullptr;
    if (!instance) {
        ENGINE_ASSERT_MAIN_THREAD();
        instance = new TextureCache();  // lives for the process
        Director* director = Director::getInstance();
        // Last: sprite frames, fonts and program states dropped by the same purge release
        // their textures first.
        director->addPurgeHook(instance, [] { instance->removeUnusedTextures(); }, true);
        director->addShutdownHook(instance, [] { instance->waitForQuit(); });
        director->addResetHook(instance, [] { instance->dropRequests(); });
        // A process that ends without ending the director (tests, tools) still joins the
        // loader before the statics made before this point go: a decode left running into
        // their destruction crashed at exit.
        // The main-thread queue the loader posts to is made first, so it is destroyed after
        // the handler has joined the loader.
        main_thread_queue::pending();
        std::atexit([] { instance->waitForQuit(); });
    }
    return instance;
}

TextureCache::TextureCache() : _owner(std::make_shared<TextureCache*>(this)) {}

TextureCache::~TextureCache() {
    // The order matters: joining the loader first means nothing more is posted, and clearing the
    // token then turns answers already in the queue into no-ops.
    waitForQuit();
    *_owner = nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    _textures.clear();
    _requestedNames.clear();
}

void TextureCache::waitForQuit() {
    if (!_loader) return;
    {
        // The flag is set under the lock so that the loader cannot test it, miss the change and
        // then sleep through the notification.
        std::lock_guard<std::mutex> lock(_loader->mutex);
        _loader->quit = true;
    }
    _loader->wake.notify_all();
    // A decode in progress is finished and posted before the join returns. Its texture still
    // enters the cache later, but the requests that waited for it are gone. After the join this
    // thread alone uses the queue, so no lock is needed below.
    if (_loader->thread.joinable()) _loader->thread.join();
    // Jobs never taken will not be posted.
    for (size_t i = 0; i < _loader->jobs.size(); ++i) background_work::end();
    // Dropping the loader lets startLoader() make a new one with a clear quit flag.
    _loader.reset();
    // Decodes that will not come: their requests are dropped, later ones start afresh.
    for (const auto& decoding : _decoding)
        for (RequestId id : decoding.second) _requests.erase(id);
    _decoding.clear();
}

void TextureCache::dropRequests() {
    ENGINE_ASSERT_MAIN_THREAD();
    waitForQuit();
    // waitForQuit() removes only the requests that wait for a decode; those due an answer from the
    // cache or for a file not found are dropped here.
    _requests.clear();
    _decoding.clear();
}

void TextureCache::startLoader() {
    if (_loader) return;
    _loader = std::make_shared<Loader>();
    _loader->thread = std::thread(Loader::run, _loader, _owner);
}

// The reference taken by the lookup ends with this statement, so the pointer is good only while
// the cache or someone else holds the texture.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const { return findTexture(key).get(); }

RefPtr<Texture2D> TextureCache::findTexture(const std::string& key) const {
    {
        // The lock covers the map search alone and is released before the file lookup. The key is
        // tried as given first, which also finds images stored under names that are not files.
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _textures.find(key);
        if (it != _textures.end()) return it->second;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
    // When the full path equals the key, the search above has already answered.
    if (fullPath.empty() || fullPath == key) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(fullPath);
    return it == _textures.end() ? nullptr : it->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& entry : _textures)
        if (entry.second.get() == texture) return entry.first;
    return "";
}

size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _textures.size();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const bool mainThread = isMainThread();
    if (mainThread) {
        const uint64_t generation = files->getLookupGeneration();
        // A new generation means a name may now lead to another file, so all remembered answers go
        // at once. Otherwise a remembered name is returned without any file lookup.
        if (generation != _requestedNamesGeneration) {
            _requestedNames.clear();
            _requestedNamesGeneration = generation;
        } else {
            auto known = _requestedNames.find(path);
            if (known != _requestedNames.end()) return known->second;
        }
    }
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) {
        log::error("TextureCache: \"%s\" not found", path.c_str());
        return nullptr;
    }
    Texture2D* texture = getTextureForKey(fullPath);
    if (!texture) {
        if (!mainThread) {
            log::error("TextureCache: \"%s\" is not cached; workers never create textures", path.c_str());
            return nullptr;
        }
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        // Failures are not remembered, so the next call for the same path tries the file again.
        if (!image->initWithImageFile(fullPath, Image::isPNGPremultipliedAlphaEnabled())) return nullptr;
        texture = storeImage(image.get(), fullPath);
    }
    // Kept only when the lookups still have the generation checked above (the generation
    // the full path was found under, or a later one that emptied the names).
    if (texture && mainThread && files->getLookupGeneration() == _requestedNamesGeneration)
        _requestedNames.emplace(path, texture);
    return texture;
}

void TextureCache::forgetRequestedNames() {
    ENGINE_ASSERT_MAIN_THREAD();  // textures leave the cache on the main thread only
    _requestedNames.clear();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!image || image->isEmpty() || key.empty()) return nullptr;
    return storeImage(image, key);
}

Texture2D* TextureCache::storeImage(Image* image, const std::string& key) {
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    // The GL upload runs before the lock is taken, so workers looking up textures do not wait for
    // it. If it fails, the key keeps its old texture.
    if (!texture->initWithImage(image)) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    RefPtr<Texture2D>& slot = _textures[key];
    if (slot) forgetRequestedNames();  // names that found the key's old texture
    slot = texture;
    // The map now shares ownership, so the texture outlives the local reference.
    return texture.get();
}

TextureCache::RequestId TextureCache::addImageAsync(const std::string& path, Completion completion, Failure failure) {
    ENGINE_ASSERT_MAIN_THREAD();
    const RequestId id = _nextRequestId++;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // Registered before anything is looked up, so a missing file and a cached texture are answered
    // by the same queued path as other requests, never inside this call.
    _requests[id] = Request{fullPath, std::move(completion), std::move(failure), nullptr};
    if (fullPath.empty()) {
        log::error("TextureCache: \"%s\" not found", path.c_str());
        answerLater(id);
        return id;
    }
    if (RefPtr<Texture2D> cached = findTexture(fullPath)) {
        // Holding the texture in the request keeps it alive until the callback, even if the cache
        // drops it meanwhile.
        _requests[id].ready = cached;
        answerLater(id);
        return id;
    }
    auto decoding = _decoding.find(fullPath);
    if (decoding != _decoding.end()) {
        // Joins a decode already under way: if requests 5, 6 and 7 name one file, only 5 queues a
        // job, and all three are answered in that order.
        decoding->second.push_back(id);
        return id;
    }
    _decoding[fullPath].push_back(id);
    startLoader();
    {
        // The job and both counts change under one lock, so the loader cannot finish the job and
        // count it down before it was counted up.
        std::lock_guard<std::mutex> lock(_loader->mutex);
        _loader->jobs.push_back({fullPath, Image::isPNGPremultipliedAlphaEnabled()});
        ++_loader->unposted;
        background_work::begin();
    }
    _loader->wake.notify_one();
    return id;
}

void TextureCache::answerLater(RequestId id) {
    std::shared_ptr<TextureCache*> owner = _owner;
    // The request is looked up again when the queue runs, since it may have been cancelled by
    // then. The token covers a cache destroyed in between.
    runOnMainThread([owner, id] {
        TextureCache* cache = *owner;
        if (!cache) return;
        auto it = cache->_requests.find(id);
        if (it != cache->_requests.end()) cache->deliver(id, it->second.ready.get());
    });
}

bool TextureCache::cancelAsync(RequestId id) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Only the callbacks are dropped. A decode under way continues and its texture is still
    // cached; onDecoded() skips the id left in _decoding.
    return _requests.erase(id) > 0;
}

void TextureCache::onDecoded(const std::string& fullPath, Image* image) {
    std::vector<RequestId> ids;
    auto decoding = _decoding.find(fullPath);
    if (decoding != _decoding.end()) {
        // The waiting list is taken out before any callback runs, so a callback that asks for the
        // same file again cannot alter the list being walked.
        ids.swap(decoding->second);
        _decoding.erase(decoding);
    }
    RefPtr<Texture2D> texture = findTexture(fullPath);  // a synchronous load may have come first
    if (!texture && image) texture = storeImage(image, fullPath);
    if (!texture) log::error("TextureCache: asynchronous load of \"%s\" failed", fullPath.c_str());
    // Each id is checked just before its turn, because an earlier callback may have cancelled a
    // later request.
    for (RequestId id : ids)
        if (_requests.count(id)) deliver(id, texture.get());
}

void TextureCache::deliver(RequestId id, Texture2D* texture) {
    // The id must still be in _requests; both callers check. The request is moved out and erased
    // before its callback, which may therefore add or cancel requests freely. The local copy keeps
    // the ready texture alive until the callback returns.
    auto it = _requests.find(id);
    Request request = std::move(it->second);
    _requests.erase(it);
    if (texture) {
        if (request.completion) request.completion(texture);
    } else if (request.failure) {
        request.failure();
    } else if (request.completion) {
        request.completion(nullptr);
    }
}

Texture2D* TextureCache::addDecodedImage(Image* image, const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // A path that leads to no file serves as the key itself, so the picture is still cached.
    const std::string& key = fullPath.empty() ? path : fullPath;
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    return addImage(image, key);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) {
            it = _textures.erase(it);
            forgetRequestedNames();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // This reference keeps the texture alive until the removal has finished and released the lock.
    RefPtr<Texture2D> texture = findTexture(key);
    removeTexture(texture.get());
}

void TextureCache::removeAllTextures() {
    std::lock_guard<std::mutex> lock(_mutex);
    _textures.clear();
    forgetRequestedNames();
}

void TextureCache::removeUnusedTextures() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference. Workers retain a texture under the same lock,
        // so none can gain a reference between this test and the erase.
        if (it->second->getReferenceCount() == 1) {
            it = _textures.erase(it);
            forgetRequestedNames();
        } else {
            ++it;
        }
    }
}

}  // namespace engine
