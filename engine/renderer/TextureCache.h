#pragma once
// Textures by key: the full path of the file they were loaded from, or the key an image was
// added under.
//
// Loading is synchronous (addImage) or asynchronous (addImageAsync): a loader thread reads
// and decodes the file, and the GL texture is made on the main thread when the main-thread
// queue is drained (once per frame). Exactly one callback of a request runs, on the main
// thread and never inside addImageAsync itself: the completion with the texture, or on
// failure the failure callback (the completion with null when there is none). A request
// for a texture already cached is answered at the next drain too; until its callback ran,
// the request holds the texture, so removeUnusedTextures() cannot free it. cancelAsync()
// drops a request's callbacks. Requests for one file share one decode.
//
// The premultiplied-alpha switch of Image is read on the main thread when a load is
// requested and travels with the request to the decoder.
//
// Threads: everything is main-thread only except the lookups getTextureForKey() and
// findTexture(), which workers may call: the map is guarded by a lock, and findTexture()
// retains the texture under it. A worker never creates a texture: addImage() off the main
// thread only looks the file up in the cache.
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;

class TextureCache {
public:
    using RequestId = uint64_t;
    using Completion = std::function<void(Texture2D*)>;
    using Failure = std::function<void()>;

    // The process's cache (the director's purge drops its unused textures, its end stops
    // the loader). Made on the main thread, before any worker looks into it.
    static TextureCache* getInstance();

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of the file (key: its full path), loaded now when not cached; null when
    // the file is missing or does not decode.
    Texture2D* addImage(const std::string& path);
    // A texture made from the image, stored under the key (replacing what it held).
    Texture2D* addImage(Image* image, const std::string& key);
    // The texture of the file for a picture of it decoded elsewhere (on a worker, say): the
    // cached one when the file has one by now, else one made from the image and stored under
    // the file's full path, the key addImage(path) uses, so the file never gets two textures.
    Texture2D* addDecodedImage(Image* image, const std::string& path);
    RequestId addImageAsync(const std::string& path, Completion completion, Failure failure = nullptr);
    // True when the request was still waiting; its callbacks will not run.
    bool cancelAsync(RequestId id);
    size_t getPendingAsyncCount() const { return _requests.size(); }
    // The decodes queued for or running on the loader thread whose answers have not been
    // posted to the main thread yet. Main thread.
    size_t getUnpostedCount() const;

    // By key, or by the key's full path. Any thread; see findTexture for workers.
    Texture2D* getTextureForKey(const std::string& key) const;
    RefPtr<Texture2D> findTexture(const std::string& key) const;
    // The key the texture is stored under, "" when not cached.
    std::string getTextureFilePath(Texture2D* texture) const;
    size_t getTextureCount() const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops every texture only the cache holds.
    void removeUnusedTextures();

    // Stops the loader thread (requests still queued get no callback).
    void waitForQuit();
    // Forgets every request, none of whose callbacks will run, and stops the loader (the
    // next load starts it again): the director's reset calls it for the process's cache,
    // as the answers it empties from the main-thread queue would never come, and a decode
    // still waited for would hold every later request of its file.
    void dropRequests();

private:
    struct Loader;
    struct Request {
        std::string fullPath;
        Completion completion;
        Failure failure;
        RefPtr<Texture2D> ready;  // answered from the cache
    };

    Texture2D* storeImage(Image* image, const std::string& key);
    void onDecoded(const std::string& fullPath, Image* image);
    void answerLater(RequestId id);
    void deliver(RequestId id, Texture2D* texture);
    void startLoader();

    void forgetRequestedNames();

    mutable std::mutex _mutex;  // guards _textures
    std::map<std::string, RefPtr<Texture2D>> _textures;
    // Main thread: the texture addImage(path) answered, by the name asked for, so that a
    // sprite of a cached picture costs one lookup instead of the file lookup and the cache's.
    // Valid while the file lookups keep their generation; emptied whenever a texture leaves
    // the cache or a key gets another texture, so it never names a texture the cache let go.
    std::unordered_map<std::string, Texture2D*> _requestedNames;
    uint64_t _requestedNamesGeneration = 0;

    // Main thread only.
    std::shared_ptr<TextureCache*> _owner;  // this, until destruction
    std::shared_ptr<Loader> _loader;
    std::map<RequestId, Request> _requests;
    std::unordered_map<std::string, std::vector<RequestId>> _decoding;
    RequestId _nextRequestId = 1;
};

}  // namespace engine
